// printdesk: the printer console that also keeps Screen_Interface.txt up to
// date for an outside display.
#include "console/command_line.h"
#include "console/printer_program.h"
#include "platform/process.h"
#include "printdesk/working_folder_claim.h"
#include "printdesk/job_thread.h"
#include "printdesk/status_file.h"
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
  status.keeps_details = true;
  run_printer_program(printer, [&printer, &status]() -> JobThreadBody {
    if (claim_folder() == platform::ClaimTaking::kTaken) {
      // The status file belongs to the printdesk that claimed the folder.
      say_error(printer,
                "Another printdesk runs in this folder: this one prints as usual but "
                "writes no status file\n");
    } else {
      printer.report_state_change = [&printer, &status] { Screen_Interface(printer, status); };
    }
    return [&status](Printer& on, const PrintRequest& request) {
      print_start(on, status, request);
    };
  });
}
