/*
 * Turns a change between failing and working rewrites into one line of text; the caller's flag
 * keeps the last state, so a repeated failure yields "".
 */
#include "printdesk/status_news.h"

#include "platform/files.h"

namespace printdesk {

std::string failing_news(bool* failing, const char* file, bool now_failing, int failure) {
  if (now_failing == *failing) return "";
  *failing = now_failing;
  if (now_failing) {
    return std::string("The status file ") + file + " cannot be written (" +
           platform::error_text(failure) + "); printing goes on without it\n";
  }
  return std::string("The status file ") + file + " is written again\n";
}

}  // namespace printdesk
