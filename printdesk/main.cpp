// printdesk: the printer console that also keeps Screen_Interface.txt up to
// date for an outside display.
#include "console/command_line.h"
#include "console/printer_program.h"
#include "platform/console.h"
#include "platform/process.h"
#include "printdesk/working_folder_claim.h"
#include "printdesk/job_thread.h"
#include "printdesk/status_file.h"
#include "printdesk/status_leftovers.h"
#include "state/printer.h"
#include "state/say.h"

int main(int argc, char** argv) {
  using namespace printdesk;
  platform::prepare_standard_streams();
  platform::use_program_arguments(&argc, &argv);
  int answered = answer_command_line(argc, argv, {"printdesk", true});
  if (answered >= 0) return answered;
  // Both live until the process ends: main never returns from here on.
  Printer printer;
  StatusFile status;
  status.keeps_details = true;
  run_printer_program(
      printer,
      [&printer, &status]() -> JobThreadBody {
        platform::ClaimTaking claim = claim_folder();
        if (claim == platform::ClaimTaking::kTaken) {
          // The status file belongs to the printdesk that claimed the folder.
          say_error(printer,
                    "Another printdesk runs in this folder: this one prints as usual but "
                    "writes no status file\n");
        } else {
          // What an ended run left of a rewrite goes: with the claim, no other
          // printdesk can be writing here.
          if (claim == platform::ClaimTaking::kClaimed) remove_dead_status_temporaries();
          printer.report_state_change = [&printer, &status] {
            Screen_Interface(printer, status);
          };
        }
        return [&status](Printer& on, const PrintRequest& request) {
          print_start(on, status, request);
        };
      },
      // The run's last state is in the file before the process ends,
      // unless a reader holds it past a bounded wait.
      [&printer, &status] { finish_status_file(printer, status, kStatusFileExitWait); });
}
