// The status page in a real browser: a headless Chromium opens it beside
// printdesk_screen --web (and beside streams that read nothing), shows the
// figures of the status file, follows a rewrite and printdesk's start
// without reloading, shows a name as its characters, and says so when the
// server goes away; turned away from a stream, it follows the state by
// asking for it. Skipped where no Chromium is installed, except on CI (CI
// set), which must have one. The server is the test build with a tenth of
// each interval.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/headless_browser.h"
#include "support/screen_process.h"
#include "support/screen_programs.h"
#include "support/web_client.h"

namespace {

std::string text_of(const std::string& id) {
  return "document.getElementById('" + id + "').textContent";
}

std::string shown_of(const std::string& id) {
  return "String(!document.getElementById('" + id + "').hidden)";
}

class ScreenBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = find_chromium();
    if (chromium_.empty()) {
      const char* ci = std::getenv("CI");
      if (ci != nullptr && ci[0] != '\0') {
        FAIL() << "no chromium on PATH on CI: .ci/run installs the package chromium";
      }
      GTEST_SKIP() << "no chromium on PATH (apt-get install chromium): the page is not tried "
                      "in a browser";
    }
    root_ = make_temp_folder("screen-browser");
    folder_ = root_ / "desk";
    std::filesystem::create_directory(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string chromium_;
  std::filesystem::path root_;
  std::filesystem::path folder_;
};

TEST_F(ScreenBrowserTest, ThePageFollowsTheStatusWithoutReloading) {
  replace_file(folder_, kStatus, "97\n299310\n<b>x</b>\n1\n0\nuserB\n3\n", kWritten);
  LiveRun server;
  ASSERT_TRUE(start_live(server, {kScreen, "--web", "127.0.0.1:0", folder_.string()}, root_));
  ASSERT_TRUE(wait_for_output(server, " (Ctrl-C stops)\n")) << server.out;
  int port = port_in(server.out);
  ASSERT_GT(port, 0) << server.out;

  // Streams whose readers read nothing, as many as once took every place.
  std::vector<std::unique_ptr<EventStream>> silent;
  for (int i = 0; i < 8; ++i) {
    silent.push_back(std::make_unique<EventStream>());
    ASSERT_TRUE(open_events(*silent.back(), port, 4096));
  }

  HeadlessBrowser browser;
  ASSERT_TRUE(start_browser(browser, chromium_, root_));
  ASSERT_TRUE(open_page(browser, "http://127.0.0.1:" + std::to_string(port) + "/"))
      << browser_log(browser);

  ASSERT_EQ(evaluate_until(browser, text_of("paper-amount"), "97", 10000), "97")
      << browser_log(browser);
  EXPECT_EQ(evaluate(browser, text_of("paper-figures")), "97 / 100 sheets");
  EXPECT_EQ(evaluate(browser, text_of("paper-share")), "97%");
  EXPECT_EQ(evaluate(browser, text_of("ink-figures")), "299310 / 300000");
  EXPECT_EQ(evaluate(browser, text_of("ink-share")), "99%");
  // No printdesk holds the folder: the flag it left is no present state.
  EXPECT_EQ(evaluate(browser, text_of("state")),
            "printdesk stopped while printing <b>x</b>'s job, at " + clock_time(kWritten));
  EXPECT_EQ(evaluate(browser, "document.body.dataset.state"), "stopped");
  EXPECT_EQ(evaluate(browser, text_of("queue")), "1userB3 sheets \u00b7 not printed");
  EXPECT_EQ(evaluate(browser, text_of("heading")), "printdesk in " + folder_.string());
  EXPECT_EQ(evaluate(browser, text_of("presence")),
            "printdesk is not running in this folder; last state as of " + clock_time(kWritten));
  EXPECT_EQ(evaluate(browser, shown_of("paper-low")), "false");
  EXPECT_EQ(evaluate(browser, shown_of("link")), "false");
  // The name as its characters, no element made of it.
  EXPECT_EQ(evaluate(browser, "String(document.querySelectorAll('b').length)"), "0");
  EXPECT_EQ(evaluate(browser, "String(document.getElementById('paper-level')"
                              ".getAttribute('stroke-dasharray'))"),
            "97.00 100");

  // A mark on this page's window: a reload would lose it.
  EXPECT_EQ(evaluate(browser, "window.kept = 'this page'"), "this page");
  replace_file(folder_, kStatus, "7\n299000\nuserA\n1\n1\nnotexist\n0\n", kWritten + 60);
  EXPECT_EQ(evaluate_until(browser, text_of("paper-amount"), "7", 2000), "7");
  EXPECT_EQ(evaluate(browser, shown_of("paper-low")), "true");
  EXPECT_EQ(evaluate(browser, text_of("state")),
            "printdesk stopped while stopping userA's job, at " + clock_time(kWritten + 60));
  EXPECT_EQ(evaluate(browser, shown_of("queue-none")), "true");
  EXPECT_EQ(evaluate(browser, "String(window.kept)"), "this page");

  StandIn printdesk;
  ASSERT_TRUE(start_stand_in(printdesk, folder_));
  std::string running = "printdesk is running; status as of " + clock_time(kWritten + 60);
  EXPECT_EQ(evaluate_until(browser, text_of("presence"), running, 2000), running);
  EXPECT_EQ(evaluate(browser, text_of("state")), "stopping");
  EXPECT_EQ(evaluate(browser, text_of("whom")), "for userA");

  // The server gone: the page says so, and keeps the last state.
  EXPECT_EQ(stop_live(server, SIGTERM), 0);
  EXPECT_EQ(evaluate_until(browser, shown_of("link"), "true", 5000), "true");
  EXPECT_NE(evaluate(browser, text_of("link")).find("No connection to printdesk_screen"),
            std::string::npos);
  EXPECT_EQ(evaluate(browser, text_of("paper-amount")), "7");
  EXPECT_EQ(evaluate(browser, "String(window.kept)"), "this page");
}

// Every stream place taken (24, with the descriptors 64 leave): the page,
// opened by the name localhost, is told 503 for its stream and follows
// the state by asking for /status.json meanwhile, with no word of a lost
// connection.
TEST_F(ScreenBrowserTest, TurnedAwayFromAStreamThePageAsks) {
  replace_file(folder_, kStatus, "97\n299310\nuserA\n1\n0\nuserB\n3\n", kWritten);
  LiveRun server;
  ASSERT_TRUE(start_live(server, {"/bin/sh", "-c", "ulimit -n 64 && exec \"$0\" \"$@\"", kScreen,
                                  "--web", "127.0.0.1:0", folder_.string()},
                         root_));
  ASSERT_TRUE(wait_for_output(server, " (Ctrl-C stops)\n")) << server.out;
  int port = port_in(server.out);
  ASSERT_GT(port, 0) << server.out;
  std::vector<std::unique_ptr<EventStream>> streams;
  for (bool refused = false; !refused && streams.size() < 100;) {
    streams.push_back(std::make_unique<EventStream>());
    ASSERT_TRUE(open_events(*streams.back(), port));
    ASSERT_TRUE(wait_for_event_text(*streams.back(), "\r\n\r\n"));
    refused = streams.back()->text.rfind("HTTP/1.1 503 ", 0) == 0;
  }
  streams.pop_back();

  HeadlessBrowser browser;
  ASSERT_TRUE(start_browser(browser, chromium_, root_));
  ASSERT_TRUE(open_page(browser, "http://localhost:" + std::to_string(port) + "/"))
      << browser_log(browser);
  ASSERT_EQ(evaluate_until(browser, text_of("paper-amount"), "97", 10000), "97")
      << browser_log(browser);
  replace_file(folder_, kStatus, "7\n299000\nuserA\n1\n1\nnotexist\n0\n", kWritten + 60);
  EXPECT_EQ(evaluate_until(browser, text_of("paper-amount"), "7", 3000), "7");
  EXPECT_EQ(evaluate(browser, text_of("state")),
            "printdesk stopped while stopping userA's job, at " + clock_time(kWritten + 60));
  EXPECT_EQ(evaluate(browser, shown_of("link")), "false");
  EXPECT_EQ(stop_live(server, SIGTERM), 0);
}

}  // namespace
