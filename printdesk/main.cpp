// printdesk: the printer console that also keeps Screen_Interface.txt up to
// date for an outside display.
#include "console/command_line.h"
#include "console/main_menu.h"
#include "messages/console_writer.h"
#include "messages/message_charset.h"
#include "platform/process.h"
#include "printdesk/folder_claim.h"
#include "printdesk/job_thread.h"
#include "printdesk/status_file.h"
#include "printing/shutdown.h"
#include "state/printer.h"
#include "state/say.h"

int main(int argc, char** argv) {
  using namespace printdesk;
  platform::prepare_standard_streams();
  int answered = answer_command_line(argc, argv, {"printdesk", true});
  if (answered >= 0) return answered;
  // Both live until the process ends: main never returns from here on.
  Printer printer;
  StatusFile status;
  start_signal_thread(printer);
  start_console_writer(printer.console);
  printer.console.charset = choose_message_charset();
  if (claim_folder() == platform::ClaimTaking::kTaken) {
    // The status file belongs to the printdesk that claimed the folder.
    say_error(printer,
              "Another printdesk runs in this folder: this one prints as usual but "
              "writes no status file\n");
  } else {
    printer.report_state_change = [&printer, &status] { Screen_Interface(printer, status); };
  }
  int exit_status = run_console(printer, [&status](Printer& on, const PrintRequest& request) {
    print_start(on, status, request);
  });
  // The run's last state is in the file before the process ends, unless a
  // reader holds it past a bounded wait.
  finish_status_file(printer, status, kStatusFileExitWait);
  flush_console(printer.console);
  // The exit choice ends the process at once, even while a job prints.
  platform::end_process(exit_status);
}
