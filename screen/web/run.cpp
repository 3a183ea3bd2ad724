#include "screen/web/run.h"

#include <algorithm>
#include <vector>

#include "platform/console.h"
#include "platform/panel_clock.h"
#include "platform/panel_signals.h"
#include "platform/panel_wait.h"
#include "platform/web_socket.h"
#include "screen/details_read.h"
#include "screen/shown_text.h"
#include "screen/status_read.h"
#include "screen/watch.h"
#include "screen/web/board.h"
#include "screen/web/host_names.h"
#include "screen/web/json.h"
#include "screen/web/server.h"

namespace printdesk {
namespace {

// The folder as the page follows it. A file found unreadable is read again
// every kPollMs: what made it so may pass by itself (the process out of
// descriptors for a moment) with no change notice to tell.
struct PageFollow {
  FolderFollow follow;
  std::string shown;
  long long again_ms = -1;  // on the steady clock; -1: not due
};

// Reads the status file and the detailed status beside it and publishes
// what they hold, unless it could not be told: a file unreadable, or
// details not had, while no descriptor could be had is no news about the
// files, and they are read again soon instead.
void publish(WebBoard& board, WebServer& server, PageFollow& page) {
  PanelReading reading = read_panel_status(page.follow.watch.folder);
  bool unreadable = reading.status.kind == StatusKind::kUnreadable;
  bool without_details = reading.status.kind == StatusKind::kOk && !reading.details;
  bool spare = !(unreadable || without_details) || platform::descriptor_to_spare();
  page.again_ms = unreadable || !spare
                      ? platform::steady_ms() + platform::panel_interval_ms(kPollMs)
                      : -1;
  if (!spare) return;
  const DetailedStatus* details = reading.details ? &*reading.details : nullptr;
  if (publish_state(board, state_json(reading.status, details, page.follow.printdesk,
                                      page.shown))) {
    announce_state(server);
  }
}

int wait_limit(const PageFollow& page) {
  int limit = follow_timeout_ms(page.follow);
  if (page.again_ms < 0) return limit;
  long long left = std::max(0LL, page.again_ms - platform::steady_ms());
  return static_cast<int>(std::min<long long>(limit, left));
}

bool host_names(const std::vector<std::string>& given, std::vector<std::string>* names) {
  for (const std::string& name : given) {
    std::string form = host_name_form(name);
    if (form.empty()) {
      platform::write_err("printdesk_screen: --web-host wants a host name or an address, got '" +
                          printable(name) + "'\n");
      return false;
    }
    names->push_back(form);
  }
  return true;
}

}  // namespace

int run_web(const std::string& folder, const std::string& shown, const WebAddress& address,
            const std::vector<std::string>& web_hosts, bool poll_only) {
  std::vector<std::string> names;
  if (!host_names(web_hosts, &names)) return 2;
  // Before any thread starts: the server's thread then leaves the signals
  // to the wait below.
  platform::PanelSignals signals;
  if (!platform::take_panel_signals(signals)) return 1;

  // The first state is on the board before the server answers anyone.
  WebBoard board;
  WebServer server;
  PageFollow page;
  page.shown = shown;
  start_follow(page.follow, folder, poll_only);
  publish(board, server, page);
  std::string error;
  if (!start_web_server(server, board, address, names, &error)) {
    platform::write_err("printdesk_screen: " + error + "\n");
    return 1;
  }
  platform::write_out("printdesk_screen: the status of " + printable(shown) + " at " +
                      "http://" + address_text(address, web_server_port(server)) + "/" +
                      " (Ctrl-C stops)\n");

  for (;;) {
    platform::PanelWake wake = platform::wait_for_panel(signals, page.follow.watch.notices,
                                                        false, wait_limit(page));
    if (wake.failed) return 1;
    if (wake.signal) {
      for (platform::PanelSignal signal; (signal = platform::next_panel_signal(signals)) !=
                                         platform::PanelSignal::kNone;) {
        if (signal == platform::PanelSignal::kLeave) return 0;  // the server stops on the way out
        if (signal == platform::PanelSignal::kSuspend) platform::suspend_self();
      }
    }
    bool look = follow_wake(page.follow, wake.timed_out, wake.notice);
    if (page.again_ms >= 0 && platform::steady_ms() >= page.again_ms) look = true;
    if (look) publish(board, server, page);
  }
}

}  // namespace printdesk
