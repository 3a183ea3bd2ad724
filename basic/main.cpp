// printdesk_basic: the printer console without the status file.

#include "admin/message_charset.h"
#include "basic/print_mode.h"
#include "console/command_line.h"
#include "console/main_menu.h"
#include "console/output.h"
#include "platform/console.h"
#include "platform/process.h"
#include "printing/shutdown.h"

int main(int argc, char** argv) {
  using namespace printdesk;
  platform::prepare_standard_streams();
  platform::use_program_arguments(&argc, &argv);
  int answered = answer_command_line(argc, argv, {"printdesk_basic", false});
  if (answered >= 0) return answered;
  start_signal_thread();
  start_console_writer();
  choose_message_charset();
  int status = run_console(basic_print_mode);
  flush_console();
  // The exit choice ends the process at once, even while a job prints.
  platform::end_process(status);
}
