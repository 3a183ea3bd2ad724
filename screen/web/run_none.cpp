// run_web where the build has no web page: a Windows build, or one where
// the configure left it out (PRINTDESK_WEB).
#include "platform/console.h"
#include "screen/web/run.h"

namespace printdesk {

int run_web(const std::string&, const std::string&, const WebAddress&,
            const std::vector<std::string>&, bool) {
  platform::write_err("printdesk_screen: --web is not available in this build\n");
  return 1;
}

}  // namespace printdesk
