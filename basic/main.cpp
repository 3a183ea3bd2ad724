// printdesk_basic: the printer console without the status file.
#include <cstdio>
#include <cstdlib>

#include "admin/message_charset.h"
#include "basic/print_mode.h"
#include "console/command_line.h"
#include "console/main_menu.h"
#include "platform/broken_pipe.h"
#include "printing/shutdown.h"

int main(int argc, char** argv) {
  platform::ignore_broken_pipe();
  int answered = answer_command_line(argc, argv, {"printdesk_basic", false});
  if (answered >= 0) return answered;
  start_signal_thread();
  choose_message_charset();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int status = run_console(basic_print_mode);
  // The exit choice ends the process at once, even while a job prints.
  std::fflush(stdout);
  std::_Exit(status);
}
