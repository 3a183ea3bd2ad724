/*
 * Takes the calling thread through the program's whole life; the status run_console returns is
 * kept across the last steps and becomes the process's own.
 */
#include "console/printer_program.h"

#include "console/main_menu.h"
#include "messages/console_writer.h"
#include "messages/message_charset.h"
#include "platform/process.h"
#include "printing/shutdown.h"

namespace printdesk {

void run_printer_program(Printer& printer, const std::function<JobThreadBody()>& prepare,
                         const std::function<void()>& finish) {
  start_signal_thread(printer);
  start_console_writer(printer.console);
  printer.console.charset = choose_message_charset();
  JobThreadBody job_thread = prepare();
  int exit_status = run_console(printer, job_thread);
  if (finish) finish();
  // Comes after finish, so a text said there is still written.
  flush_console(printer.console);
  platform::end_process(exit_status);
}

}  // namespace printdesk
