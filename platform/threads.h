// Starting a detached thread, through the seam's hooks (platform/hooks.h):
// another table may run the body inline or refuse the start.
#pragma once

#include <functional>
#include <thread>

namespace printdesk::platform {

// Runs body on a new detached thread and tells its id; false (and body
// dropped) when no thread could be started.
bool start_thread(std::function<void()> body, std::thread::id* id);

}  // namespace printdesk::platform
