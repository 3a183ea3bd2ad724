/*
 * Reads requests in a loop until the input ends or a return request comes. Both commands are
 * tested before the user table, so a registered name cannot take their place.
 */
#include "basic/print_mode.h"

#include "console/output.h"
#include "basic/job_thread.h"
#include "console/print_requests.h"
#include "state/printer_state.h"

namespace printdesk {

bool basic_print_mode(UserSlots& slots, int& count) {
  for (;;) {
    if (!read_print_request()) return false;
    if (is_return_request(username, contentname)) return true;
    if (is_stop_request(username, contentname)) {
      request_stop();
    } else if (Check_User(slots, username, count) == 1) {
      start_job_thread(username, contentname, basic_print_start);
    } else {
      say_line("Not exist User");
    }
  }
}

}  // namespace printdesk
