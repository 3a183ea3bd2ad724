// printdesk_basic: the printer console without the status file.
#include "basic/job_thread.h"
#include "console/command_line.h"
#include "console/printer_program.h"
#include "platform/process.h"
#include "state/printer.h"

int main(int argc, char** argv) {
  using namespace printdesk;
  platform::prepare_standard_streams();
  int answered = answer_command_line(argc, argv, {"printdesk_basic", false});
  if (answered >= 0) return answered;
  // Lives until the process ends: main never returns from here on.
  Printer printer;
  run_printer_program(printer, [] { return JobThreadBody(basic_print_start); });
}
