#include "console/print_requests.h"

#include <cstdio>

#include "console/input.h"
#include "platform/platform.h"
#include "state/printer_state.h"
#include "state/state_change.h"

namespace {

constexpr int kPromptPauseMs = 500;

constexpr const char kPrintPrompt[] =
    "Input : UserName Input : CopyFile : \n"
    "(if you want to retrun main , input ~return main~)"
    "(if you want to stop print, input ~stop print~)";

}  // namespace

bool read_print_request() {
  platform::sleep_ms(kPromptPauseMs);
  std::puts(kPrintPrompt);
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
    stopping = printing == 1;
    changed = stopping && Stop_Signal == 0;
    if (stopping) Stop_Signal = 1;
  }
  if (changed) state_changed();
  if (!stopping) std::puts("Not exist printing file.");
}
