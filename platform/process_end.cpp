// The end of the process after its last report, on every platform: a thread
// of the machine's own (not the seam's, whose table may run a body inline)
// keeps the time, and whichever comes first, the report written or the time
// up, ends the process with the same status.
#include <chrono>
#include <thread>

#include "platform/console.h"
#include "platform/process.h"
#include "platform/system_calls.h"

namespace printdesk::platform {

void end_process_after_report(int status, std::string_view report,
                              std::chrono::milliseconds longest) {
  if (report.empty()) end_process(status);
  bool timed = system_calls::start_thread(
      [status, longest] {
        std::this_thread::sleep_for(longest);
        end_process(status);
      },
      nullptr);
  if (timed) write_err(report);
  end_process(status);
}

}  // namespace printdesk::platform
