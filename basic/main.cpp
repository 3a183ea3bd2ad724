// printdesk_basic: the printer console without the status file.
#include "basic/job_thread.h"
#include "console/command_line.h"
#include "console/main_menu.h"
#include "messages/console_writer.h"
#include "messages/message_charset.h"
#include "platform/process.h"
#include "printing/shutdown.h"
#include "state/printer.h"

int main(int argc, char** argv) {
  using namespace printdesk;
  platform::prepare_standard_streams();
  int answered = answer_command_line(argc, argv, {"printdesk_basic", false});
  if (answered >= 0) return answered;
  // Lives until the process ends: main never returns from here on.
  Printer printer;
  start_signal_thread(printer);
  start_console_writer(printer.console);
  printer.console.charset = choose_message_charset();
  int exit_status = run_console(printer, basic_print_start);
  flush_console(printer.console);
  // The exit choice ends the process at once, even while a job prints.
  platform::end_process(exit_status);
}
