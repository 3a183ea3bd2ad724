// printdesk_basic: the printer console without the status file.
#include <cstdio>
#include <cstdlib>

#include "basic/print_mode.h"
#include "console/main_menu.h"
#include "platform/broken_pipe.h"

int main() {
  platform::ignore_broken_pipe();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int status = run_console(basic_print_mode);
  // The exit choice ends the process at once, even while a job prints.
  std::fflush(stdout);
  std::_Exit(status);
}
