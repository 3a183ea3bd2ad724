// Starting a detached thread: std::thread's, let go of at once.
#include <system_error>
#include <thread>

#include "platform/system_calls.h"

namespace printdesk::platform::system_calls {

bool start_thread(std::function<void()> body, std::thread::id* id) {
  try {
    std::thread worker(std::move(body));
    if (id != nullptr) *id = worker.get_id();
    worker.detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace printdesk::platform::system_calls
