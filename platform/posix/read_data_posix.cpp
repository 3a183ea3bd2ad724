// Where holes cannot be told apart, every byte is read.
#include "platform/system_calls.h"

namespace printdesk::platform::system_calls {

long long read_file_data(FileHandle file, void* buffer, std::size_t size, long long* hole) {
  *hole = 0;
  return read_file(file, buffer, size);
}

}  // namespace printdesk::platform::system_calls
