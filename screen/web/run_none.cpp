// run_web where the build has no web page: without cpp-httplib, or where
// the configure left it out (PRINTDESK_WEB).
#include "platform/console.h"
#include "screen/web/run.h"

namespace printdesk {

int run_web(const std::string&, const std::string&, const WebAddress&, bool) {
  platform::write_err(
      "printdesk_screen: --web is not available in this build (it was built without "
      "cpp-httplib)\n");
  return 1;
}

}  // namespace printdesk
