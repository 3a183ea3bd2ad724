// printdesk_basic: the printer console without the status file.
#include <cstdio>
#include <cstdlib>

#include "admin/user_table.h"
#include "basic/job_thread.h"
#include "console/main_menu.h"
#include "console/print_requests.h"
#include "state/printer_state.h"

namespace {

// Runs until "return main"; false when the input has ended.
bool basic_print_mode(UserSlots& slots, int& count) {
  for (;;) {
    if (!read_print_request()) return false;
    if (is_return_request(username, contentname)) return true;
    if (is_stop_request(username, contentname)) {
      request_stop();
    } else if (Check_User(slots, username, count) == 1) {
      start_job_thread(username, contentname, basic_print_start);
    } else {
      std::puts("Not exist User");
    }
  }
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int status = run_console(basic_print_mode);
  std::fflush(stdout);
  std::_Exit(status);
}
