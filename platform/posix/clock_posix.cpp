#include <time.h>

#include "platform/clock.h"

namespace printdesk::platform {

bool local_time_at(std::time_t when, std::tm* out) {
  return ::localtime_r(&when, out) != nullptr;
}

}  // namespace printdesk::platform
