/*
 * Reads print requests in a loop and sends each one down one of four paths: leave the mode, stop a
 * job, start a job thread, or refuse an unknown user. The loop and Print_Control communicate
 * through print_num, which stays 0 while the mode goes on. Stopping merely sets Stop_Signal under
 * the printer lock.
 */
#include "console/print_control.h"

#include "admin/user_table.h"
#include "platform/clock.h"
#include "state/say.h"
#include "state/state_change.h"

namespace printdesk {
namespace {

constexpr int kPromptPauseMs = 500;

constexpr const char kPrintPrompt[] =
    "Input : UserName Input : CopyFile : \n"
    "(if you want to retrun main , input ~return main~)"
    "(if you want to stop print, input ~stop print~)";

// Pauses 500 ms, writes the prompt and reads a user name and a file name,
// dropping the rest of the line. False when the input has ended.
bool read_print_request(Printer& printer, ConsoleInput& in, PrintRequest* request)
    EXCLUDES(printer.lock) {
  platform::sleep_ms(kPromptPauseMs);
  say_line(printer, kPrintPrompt);
  // read_token skips newlines, so the two names may come on separate lines: "userA", Enter,
  // "letter.txt" makes one request.
  if (!read_token(in, &request->username) || !read_token(in, &request->contentname)) {
    return false;
  }
  drop_rest_of_line(in);
  return true;
}

bool is_return_request(const PrintRequest& request) {
  return request.username == "return" && request.contentname == "main";
}

bool is_stop_request(const PrintRequest& request) {
  return request.username == "stop" && request.contentname == "print";
}

// "stop print": stops the printing job, or says that nothing prints.
void request_stop(Printer& printer) EXCLUDES(printer.lock) {
  bool stopping;
  bool changed;
  {
    // The test and the setting of Stop_Signal share one hold of the lock, so the job state cannot
    // change between them. A second "stop print" finds the signal already 1, leaves changed false
    // and reports nothing new.
    MutexLock hold(printer.lock);
    stopping = printer.printing == 1 || printer.admission_measure_under_way;
    changed = stopping && printer.Stop_Signal == 0;
    if (stopping) printer.Stop_Signal = 1;
  }
  if (changed) state_changed(printer);
  if (!stopping) say_line(printer, "Not exist printing file.");
}

}  // namespace

void Print_Control(Printer& printer, const PrintRequest& request,
                   const JobThreadBody& job_thread) {
  // The control requests are matched before the user table is asked, so a user registered as
  // "return" cannot print a file named "main".
  if (is_return_request(request)) {
    printer.print_num = 1;
  } else if (is_stop_request(request)) {
    request_stop(printer);
  } else if (Check_User(printer.users, request.username) == 1) {
    start_job_thread(printer, request, job_thread);
  } else {
    say_line(printer, "Not exist User");
  }
}

bool print_mode(Printer& printer, ConsoleInput& in, const JobThreadBody& job_thread) {
  // An earlier "return main" leaves print_num at 1; without this reset the loop would end before
  // its first prompt.
  printer.print_num = 0;
  while (printer.print_num == 0) {
    PrintRequest request;
    if (!read_print_request(printer, in, &request)) return false;
    Print_Control(printer, request, job_thread);
  }
  return true;
}

}  // namespace printdesk
