// printdesk: the printer console that also keeps Screen_Interface.txt up to
// date for an outside display.

#include "admin/message_charset.h"
#include "console/command_line.h"
#include "console/main_menu.h"
#include "console/output.h"
#include "console/print_control.h"
#include "platform/console.h"
#include "platform/process.h"
#include "printing/folder_claim.h"
#include "printing/shutdown.h"
#include "printing/status_file.h"
#include "state/state_change.h"

int main(int argc, char** argv) {
  using namespace printdesk;
  platform::prepare_standard_streams();
  platform::use_program_arguments(&argc, &argv);
  int answered = answer_command_line(argc, argv, {"printdesk", true});
  if (answered >= 0) return answered;
  start_signal_thread();
  start_console_writer();
  choose_message_charset();
  if (claim_folder() == FolderClaim::kTaken) {
    // The status file belongs to the printdesk that claimed the folder.
    say_error("Another printdesk runs in this folder: this one prints as usual but "
              "writes no status file\n");
  } else {
    report_state_change = Screen_Interface;
  }
  int status = run_console(print_mode);
  flush_console();
  // The exit choice ends the process at once, even while a job prints.
  platform::end_process(status);
}
