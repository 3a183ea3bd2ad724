#include "screen/web/run.h"

#include "platform/console.h"
#include "platform/panel_signals.h"
#include "platform/panel_wait.h"
#include "screen/shown_text.h"
#include "screen/status_read.h"
#include "screen/watch.h"
#include "screen/web/board.h"
#include "screen/web/json.h"
#include "screen/web/server.h"

namespace printdesk {
namespace {

void publish(WebBoard& board, const FolderFollow& follow, const std::string& shown) {
  publish_state(board, state_json(read_status(follow.watch.folder), follow.printdesk, shown));
}

}  // namespace

int run_web(const std::string& folder, const std::string& shown, const WebAddress& address,
            bool poll_only) {
  // Before any thread starts: the server's threads then leave the signals
  // to the wait below.
  platform::PanelSignals signals;
  if (!platform::take_panel_signals(signals)) return 1;

  FolderFollow follow;
  start_follow(follow, folder, poll_only);
  WebBoard board;
  publish(board, follow, shown);

  WebServer server;
  std::string error;
  if (!start_web_server(server, board, address, &error)) {
    platform::write_err("printdesk_screen: " + error + "\n");
    return 1;
  }
  platform::write_out("printdesk_screen: the status of " + printable(shown) + " at " +
                      "http://" + address_text(address, web_server_port(server)) + "/" +
                      " (Ctrl-C stops)\n");

  for (;;) {
    platform::PanelWake wake = platform::wait_for_panel(signals, follow.watch.notices, false,
                                                        follow_timeout_ms(follow));
    if (wake.failed) return 1;
    if (wake.signal) {
      for (platform::PanelSignal signal; (signal = platform::next_panel_signal(signals)) !=
                                         platform::PanelSignal::kNone;) {
        if (signal == platform::PanelSignal::kLeave) return 0;  // the server stops on the way out
        if (signal == platform::PanelSignal::kSuspend) platform::suspend_self();
      }
    }
    if (follow_wake(follow, wake.timed_out, wake.notice)) publish(board, follow, shown);
  }
}

}  // namespace printdesk
