/*
 * Runs print mode as a loop that reads one request into username and contentname and passes it to
 * Print_Control. The loop ends when that sets print_num, or when the input ends.
 */
#include "console/print_control.h"

#include "console/output.h"
#include "console/print_requests.h"
#include "printing/job_thread.h"
#include "state/printer_state.h"

namespace printdesk {

int print_num = 0;

void Print_Control(const std::string& user, const std::string& file,
                   const UserSlots& slots, const int& count) {
  // Control requests are matched before the user lookup, so "return main" never starts a job, even
  // for a user called return.
  if (is_return_request(user, file)) {
    print_num = 1;
  } else if (is_stop_request(user, file)) {
    request_stop();
  } else if (Check_User(slots, user, count) == 1) {
    start_job_thread(user, file, print_start);
  } else {
    say_line("Not exist User");
  }
}

bool print_mode(UserSlots& slots, int& count) {
  // An earlier "return main" left this at 1, which would end the loop at once.
  print_num = 0;
  while (print_num == 0) {
    if (!read_print_request()) return false;
    Print_Control(username, contentname, slots, count);
  }
  return true;
}

}  // namespace printdesk
