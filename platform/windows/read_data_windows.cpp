// A job's source is read whole on Windows: its text is read with CR LF as
// one newline (files_windows.cpp), so a hole of NULs is read as any run of
// bytes is. Sparse files are rare on Windows, where a file is sparse only
// when a program asks for it.
#include "platform/system_calls.h"

namespace printdesk::platform::system_calls {

long long read_file_data(FileHandle file, void* buffer, std::size_t size, long long* hole) {
  *hole = 0;
  return read_file(file, buffer, size);
}

}  // namespace printdesk::platform::system_calls
