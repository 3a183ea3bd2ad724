/*
 * Seeds one user table and runs the main menu over it, passing the table and its count by
 * reference to the admin mode and the program's print mode, so both work on the same users. Each
 * mode returns false once the input has ended, which leaves the loop and waits for the job
 * threads. The exit choice returns from inside the loop and skips that wait.
 */
#include "console/main_menu.h"

#include <string>

#include "admin/admin_control.h"
#include "console/input.h"
#include "console/output.h"
#include "printing/job_launch.h"
#include "printing/shutdown.h"
#include "state/printer_state.h"
#include "state/state_change.h"

namespace printdesk {

namespace {

constexpr const char kMainMenu[] =
    "1. Enter by Admin\n2. Enter by User for Print\n3. Check Ink & Paper\n"
    "4. Exit Programm";

constexpr const char kAdminMenu[] =
    "\nSelect Function\n"
    "1.Open UserList  //Admin Show UserList ***\n"
    "2.Remove User  //Admin Del ***\n"
    "3.Register User  //Admin Reg ***\n"
    "4.Refill ink paper  //Admin A4 *** or Admin ink ***\n"
    "5.Exit";

// Returns false when the input has ended.
bool admin_mode(UserSlots& slots, int& count) {
  int staying = 1;
  while (staying != 0) {
    say_line(kAdminMenu);
    std::string line;
    if (!read_line(&line)) return false;
    // A result of 0 leaves for the main menu; any other value shows the admin menu again.
    staying = Admin_Control(line, slots, ink_paper_data, count);
  }
  return true;
}

}  // namespace

void show_stock() {
  double paper;
  double ink;
  {
    // One hold covers both reads, so the pair belongs to one moment; it ends before say_format,
    // which must not run under this lock.
    MutexLock hold(printer_state_lock);
    paper = ink_paper_data[0];
    ink = ink_paper_data[1];
  }
  say_format("%d  %d\n", whole_units(paper), whole_units(ink));
}

int run_console(PrintMode print_mode) {
  UserSlots slots;
  int count = 0;
  seed_users(slots, count);
  // Whatever an earlier run left to report is replaced by the state at start.
  state_changed();

  for (;;) {
    say_line(kMainMenu);
    std::string choice;
    if (!read_token(&choice)) break;
    drop_rest_of_line();
    bool input_open = true;
    // Only the first character counts, so "12" also picks choice 1.
    switch (choice[0]) {
      case '1':
        input_open = admin_mode(slots, count);
        break;
      case '2':
        input_open = print_mode(slots, count);
        break;
      case '3':
        show_stock();
        break;
      case '4':
        end_run_for_exit();
        say_line("Goodbye.");
        return 0;
      default:
        break;
    }
    if (!input_open) break;
  }
  wait_for_job_threads();
  return 0;
}

}  // namespace printdesk
