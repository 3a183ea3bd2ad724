/*
 * Reads a request into the shared username and contentname, recognises the two control pairs, and
 * turns a stop request into Stop_Signal under the printer-state lock.
 */
#include "console/print_requests.h"

#include "console/input.h"
#include "console/output.h"
#include "platform/clock.h"
#include "state/printer_state.h"
#include "state/state_change.h"

namespace printdesk {

namespace {

constexpr int kPromptPauseMs = 500;

constexpr const char kPrintPrompt[] =
    "Input : UserName Input : CopyFile : \n"
    "(if you want to retrun main , input ~return main~)"
    "(if you want to stop print, input ~stop print~)";

}  // namespace

bool read_print_request() {
  platform::sleep_ms(kPromptPauseMs);
  say_line(kPrintPrompt);
  // Tokens skip newlines, so the file name may stand on a later line than the user name.
  if (!read_token(&username) || !read_token(&contentname)) return false;
  drop_rest_of_line();
  return true;
}

bool is_return_request(const std::string& user, const std::string& file) {
  return user == "return" && file == "main";
}

bool is_stop_request(const std::string& user, const std::string& file) {
  return user == "stop" && file == "print";
}

void request_stop() {
  bool stopping;
  bool changed;
  {
    MutexLock hold(printer_state_lock);
    stopping = printing == 1 || admission_measure_under_way;
    // Only the step from 0 to 1 counts as a change, so repeating the request before the signal is
    // cleared reports nothing new.
    changed = stopping && Stop_Signal == 0;
    if (stopping) Stop_Signal = 1;
  }
  // The results were copied to locals because say_line must run without the lock.
  if (changed) state_changed();
  if (!stopping) say_line("Not exist printing file.");
}

}  // namespace printdesk
