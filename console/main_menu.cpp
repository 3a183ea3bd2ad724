/*
 * Runs the menu loop on the console thread, passing one ConsoleInput to each mode so that bytes
 * read ahead are not lost between them. Each mode returns false once the input has ended, which
 * leaves the loop and waits for the job threads. The exit choice returns without that wait.
 */
#include "console/main_menu.h"

#include <string>

#include "admin/admin_control.h"
#include "admin/user_table.h"
#include "console/input.h"
#include "console/print_control.h"
#include "printing/shutdown.h"
#include "state/say.h"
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
bool admin_mode(Printer& printer, ConsoleInput& in) EXCLUDES(printer.lock) {
  int staying = 1;
  while (staying != 0) {
    say_line(printer, kAdminMenu);
    std::string line;
    if (!read_line(in, &line)) return false;
    staying = Admin_Control(printer, line);
  }
  return true;
}

}  // namespace

void show_stock(Printer& printer) {
  double paper;
  double ink;
  {
    // Both figures are copied under one hold of the lock, so they belong to the same moment; the
    // lock is released before the text is said.
    MutexLock hold(printer.lock);
    paper = printer.ink_paper_data[0];
    ink = printer.ink_paper_data[1];
  }
  say_format(printer, "%d  %d\n", whole_units(paper), whole_units(ink));
}

int run_console(Printer& printer, const JobThreadBody& job_thread) {
  seed_users(printer.users);
  // Whatever an earlier run left to report is replaced by the state at start.
  state_changed(printer);

  ConsoleInput in;
  for (;;) {
    say_line(printer, kMainMenu);
    std::string choice;
    if (!read_token(in, &choice)) break;
    drop_rest_of_line(in);
    bool input_open = true;
    // The first character decides, so "12" opens the admin mode. A token that begins with a NUL
    // byte arrives empty; choice[0] is then '\0' and the menu is shown again.
    switch (choice[0]) {
      case '1':
        input_open = admin_mode(printer, in);
        break;
      case '2':
        input_open = print_mode(printer, in, job_thread);
        break;
      case '3':
        show_stock(printer);
        break;
      case '4':
        end_run_for_exit(printer);
        say_line(printer, "Goodbye.");
        return 0;
      default:
        break;
    }
    if (!input_open) break;
  }
  wait_for_job_threads(printer);
  return 0;
}

}  // namespace printdesk
