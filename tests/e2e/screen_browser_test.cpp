// The status page in a real browser: a headless Chromium opens it beside
// printdesk_screen --web (and beside streams that read nothing), shows the
// figures of the status file, follows a rewrite and printdesk's start
// without reloading, shows a name as its characters, and says so when the
// server goes away; turned away from a stream, it follows the state by
// asking for it. With printdesk's detailed status: the queue ranked with
// its forecasts, the printing job's page k of n, the last jobs, a refill
// and the last message, what prints and what waits first on a phone, and
// the seven lines alone when the details do not agree; beside a real
// printdesk, the progress page by page, a finished job among the last ones
// and, after kill -9, no printing state. Skipped where no Chromium is
// installed, except on CI (CI set), which must have one. The server is the
// test build with a tenth of each interval.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/details_sample.h"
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

// A list of jobs as the page shows it, a line for each: its mark (rank or
// time), user, file and what is said of it, between bars.
std::string jobs_of(const std::string& id) {
  return "Array.from(document.querySelectorAll('#" + id + " > li')).map((li) => "
         "[li.firstChild.textContent, li.querySelector('.who').textContent, "
         "(li.querySelector('.file') || {textContent: ''}).textContent, "
         "li.querySelector('.job-sub').textContent].join('|')).join('\\n')";
}

// What printdesk said and left in the folder, for a failure's message:
// whether the page or printdesk went wrong shows only here.
std::string desk_report(LiveRun& desk, const std::filesystem::path& folder) {
  wait_for_output(desk, "\x01", 300);  // takes what it wrote meanwhile
  int status = 0;
  bool ended = wait_child_process(desk.child, 0, &status);
  std::ifstream file(folder / kStatus);
  std::stringstream status_file;
  status_file << file.rdbuf();
  std::string how = !ended ? "runs"
                    : WIFSIGNALED(status)
                        ? "was ended by signal " + std::to_string(WTERMSIG(status))
                        : "ended with " + std::to_string(WEXITSTATUS(status));
  return "\nprintdesk " + how + "; it said:\n" + desk.out + "\nits status file:\n" +
         status_file.str() + "\n";
}

// The time of day kWritten + seconds names.
std::string at(int seconds) { return clock_time(kWritten + seconds); }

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

  // printdesk_screen --web for folder_ on a port of its own choosing,
  // started through first when given (a shell that sets a limit); the
  // port, or 0 when it did not come to say where it serves.
  int serve(LiveRun& server, std::vector<std::string> first = {}) {
    first.insert(first.end(), {kScreen, "--web", "127.0.0.1:0", folder_.string()});
    if (!start_live(server, first, root_) || !wait_for_output(server, " (Ctrl-C stops)\n")) {
      return 0;
    }
    return port_in(server.out);
  }
  // The browser started and showing the page of port under host's name.
  bool browse(HeadlessBrowser& browser, int port, const std::string& host = "127.0.0.1") {
    return start_browser(browser, chromium_, root_) &&
           open_page(browser, "http://" + host + ":" + std::to_string(port) + "/");
  }

  std::string chromium_;
  std::filesystem::path root_;
  std::filesystem::path folder_;
};

TEST_F(ScreenBrowserTest, ThePageFollowsTheStatusWithoutReloading) {
  replace_file(folder_, kStatus, "97\n299310\n<b>x</b>\n1\n0\nuserB\n3\n", kWritten);
  LiveRun server;
  int port = serve(server);
  ASSERT_GT(port, 0) << server.out;

  // Streams whose readers read nothing, as many as once took every place.
  std::vector<std::unique_ptr<EventStream>> silent;
  for (int i = 0; i < 8; ++i) {
    silent.push_back(std::make_unique<EventStream>());
    ASSERT_TRUE(open_events(*silent.back(), port, 4096));
  }

  HeadlessBrowser browser;
  ASSERT_TRUE(browse(browser, port)) << browser_log(browser);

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
  int port = serve(server, {"/bin/sh", "-c", "ulimit -n 64 && exec \"$0\" \"$@\""});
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
  ASSERT_TRUE(browse(browser, port, "localhost")) << browser_log(browser);
  ASSERT_EQ(evaluate_until(browser, text_of("paper-amount"), "97", 10000), "97")
      << browser_log(browser);
  replace_file(folder_, kStatus, "7\n299000\nuserA\n1\n1\nnotexist\n0\n", kWritten + 60);
  EXPECT_EQ(evaluate_until(browser, text_of("paper-amount"), "7", 3000), "7");
  EXPECT_EQ(evaluate(browser, text_of("state")),
            "printdesk stopped while stopping userA's job, at " + clock_time(kWritten + 60));
  EXPECT_EQ(evaluate(browser, shown_of("link")), "false");
  EXPECT_EQ(stop_live(server, SIGTERM), 0);
}

// The sample detailed status (support/details_sample.h) beside its seven
// lines, both written at kWritten, beside a running printdesk (a stand-in
// holding its lock), with names that are markup: everything in its place
// and every name as its characters. The layout puts what prints and what
// waits first on a phone, within its first screen, the stock beside them
// on a desktop. Then the seven lines disagree, and stand alone.
TEST_F(ScreenBrowserTest, ThePageShowsTheQueueTheProgressAndTheLastJobs) {
  SampleNames names;
  names.head = "<b>x</b>";
  names.next = "<img/src=x/onerror=alert(1)>";
  names.next_file = "<i>memo</i>.txt";
  replace_file(folder_, ".printdesk-status.json", sample_details(names), kWritten);
  replace_file(folder_, kStatus, "97\n299310\n" + names.head + "\n1\n0\n" + names.next + "\n1\n",
               kWritten);
  StandIn printdesk;
  ASSERT_TRUE(start_stand_in(printdesk, folder_));
  LiveRun server;
  int port = serve(server);
  ASSERT_GT(port, 0) << server.out;
  HeadlessBrowser browser;
  ASSERT_TRUE(browse(browser, port)) << browser_log(browser);
  ASSERT_TRUE(set_viewport(browser, 390, 844));
  ASSERT_EQ(evaluate_until(browser, "document.body.dataset.details", "yes", 10000), "yes")
      << browser_log(browser);

  EXPECT_EQ(evaluate(browser, text_of("state")), "printing");
  EXPECT_EQ(evaluate(browser, text_of("whom")), "for <b>x</b>");
  EXPECT_EQ(evaluate(browser, text_of("what")), "letter.txt \u2192 20261222101500.txt");
  EXPECT_EQ(evaluate(browser, text_of("page")), "page 2 of 3");
  EXPECT_EQ(evaluate(browser, text_of("progress-more")), "line 10 of 23, ends " + at(1));
  EXPECT_EQ(evaluate(browser, "document.getElementById('progress-bar').value + '/' + "
                              "document.getElementById('progress-bar').max"),
            "10/23");
  EXPECT_EQ(evaluate(browser, jobs_of("queue")),
            "1|" + names.next + "|" + names.next_file + "|1 sheet \u00b7 prints at " + at(1) +
                " \u00b7 stock lasts\n"
                "2|userC|report.txt|2 sheets \u00b7 prints " + at(1) + " to " + at(2) +
                " \u00b7 stock lasts\n"
                "3|userA|big.txt|30 sheets \u00b7 refused at " + at(2) +
                " \u00b7 short of 3 sheets: refill first");
  EXPECT_EQ(evaluate(browser, shown_of("queue-none")), "false");
  EXPECT_EQ(evaluate(browser, jobs_of("ended")),
            at(-5) + "|userB|gone.txt|no such file \u00b7 Not exist File!!.\n" + at(-10) +
                "|userC|old.txt|printed");
  EXPECT_EQ(evaluate(browser, shown_of("earlier")), "false");
  for (const char* shown : {"progress", "what", "ended-card", "refill-card", "said-card"}) {
    EXPECT_EQ(evaluate(browser, shown_of(shown)), "true") << shown;
  }
  EXPECT_EQ(evaluate(browser, text_of("refill")), "Refilling paper: 10 of 25 sheets");
  EXPECT_EQ(evaluate(browser, text_of("said-time") + " + ' ' + " + text_of("said") + " + ' (' + " +
                                  text_of("said-about") + " + ')'"),
            at(-5) + " Not exist File!!. (userB gone.txt)");
  EXPECT_EQ(evaluate(browser, text_of("paper-share") + " + ' ' + " + text_of("ink-share")),
            "97% 99%");
  // No element made of a name.
  EXPECT_EQ(evaluate(browser, "String(document.querySelectorAll('b, i, img').length)"), "0");

  // On a phone: what prints, then what waits, on the first screen; the
  // small gauges after them.
  const std::string order =
      "(() => { const box = (s) => document.querySelector(s).getBoundingClientRect();"
      " const now = box('#now'), waiting = box('.waiting'), gauges = box('.gauges');"
      " return [now.top < waiting.top, waiting.top < gauges.top, waiting.bottom <= innerHeight,"
      " gauges.height < innerHeight / 4].join(' '); })()";
  EXPECT_EQ(evaluate(browser, order), "true true true true");
  // On a desktop the stock stands beside them.
  ASSERT_TRUE(set_viewport(browser, 1280, 800));
  EXPECT_EQ(evaluate_until(browser,
                           "String(document.querySelector('.gauges').getBoundingClientRect().left "
                           "> document.getElementById('now').getBoundingClientRect().right)",
                           "true", 2000),
            "true");

  // The seven lines disagree: the details are no longer theirs.
  replace_file(folder_, kStatus, "97\n299310\n" + names.head + "\n1\n0\nuserB\n3\n", kWritten);
  EXPECT_EQ(evaluate_until(browser, "document.body.dataset.details", "no", 2000), "no");
  EXPECT_EQ(evaluate(browser, jobs_of("queue")), "1|userB||3 sheets");
  EXPECT_EQ(evaluate(browser, text_of("whom")), "for <b>x</b>");
  for (const char* gone : {"progress", "what", "ended-card", "refill-card", "said-card"}) {
    EXPECT_EQ(evaluate(browser, shown_of(gone)), "false") << gone;
  }
  EXPECT_EQ(stop_live(server, SIGTERM), 0);
}

// Beside a real printdesk, on the system's clock: three jobs queued behind
// a printing letter are listed in order with their forecasts, the letter's
// page advances page by page, the finished letter shows among the last
// jobs, and printdesk killed while the last job prints leaves no printing
// state: what it was printing and when it stopped, in the colour of a
// fault.
TEST_F(ScreenBrowserTest, BesidePrintdeskTheQueueAdvancesAndAKillIsNoPrinting) {
  replace_file(folder_, "letter.txt", numbered_words(45, "letter line"));  // 5 pages
  replace_file(folder_, "memo.txt", numbered_words(3, "memo line"));       // 1 page
  replace_file(folder_, "report.txt", numbered_words(15, "report line"));  // 2 pages
  replace_file(folder_, "notes.txt", numbered_words(45, "notes line"));    // 5 pages
  LiveRun server;
  int port = serve(server);
  ASSERT_GT(port, 0) << server.out;
  HeadlessBrowser browser;
  ASSERT_TRUE(browse(browser, port)) << browser_log(browser);
  ASSERT_TRUE(set_viewport(browser, 390, 844));

  LiveRun desk;
  ASSERT_TRUE(start_live(desk, {PRINTDESK_BINARY}, folder_, true));
  ASSERT_TRUE(send_input(desk, "2\nuserA letter.txt\nuserB memo.txt\nuserC report.txt\n"
                               "userA notes.txt\n"));
  const std::string ranked =
      "Array.from(document.querySelectorAll('#queue > li')).map((li) => "
      "[li.firstChild.textContent, li.querySelector('.who').textContent, "
      "li.querySelector('.file').textContent, "
      "/^\\d+ sheets? \u00b7 prints (at )?\\d\\d:\\d\\d:\\d\\d( to "
      "\\d\\d:\\d\\d:\\d\\d)? \u00b7 stock lasts$/.test("
      "li.querySelector('.job-sub').textContent)].join(' ')).join(', ')";
  const std::string three =
      "1 userB memo.txt true, 2 userC report.txt true, 3 userA notes.txt true";
  ASSERT_EQ(evaluate_until(browser, ranked, three, 8000), three)
      << evaluate(browser, "document.body.textContent") << desk_report(desk, folder_);
  EXPECT_EQ(evaluate(browser, text_of("state") + " + ' ' + " + text_of("whom")),
            "printing for userA");

  // Page by page: two steps seen as they come.
  std::string first = evaluate(browser, text_of("page"));
  ASSERT_EQ(first.rfind("page ", 0), 0u) << first;
  int page = first[5] - '0';
  for (int next = page + 1; next <= std::min(page + 2, 5); ++next) {
    std::string wanted = "page " + std::to_string(next) + " of 5";
    EXPECT_EQ(evaluate_until(browser, text_of("page"), wanted, 3000), wanted);
  }

  // The letter done: among the last jobs, printed.
  const std::string letter_printed =
      "String(/\\|userA\\|letter\\.txt\\|printed$/m.test(" + jobs_of("ended") + "))";
  EXPECT_EQ(evaluate_until(browser, letter_printed, "true", 4000), "true");
  EXPECT_EQ(evaluate(browser, shown_of("ended-card")), "true");

  // The notes printing their second page: printdesk killed.
  const std::string notes_page_two =
      text_of("what") + ".startsWith('notes.txt') && " + text_of("page") + " === 'page 2 of 5' ? 'yes' : 'no'";
  ASSERT_EQ(evaluate_until(browser, notes_page_two, "yes", 6000), "yes")
      << evaluate(browser, "document.body.textContent") << desk_report(desk, folder_);
  stop_live(desk, SIGKILL);
  ASSERT_EQ(evaluate_until(browser, "document.body.dataset.state", "stopped", 2000), "stopped");
  std::string when = clock_time(modified_at(folder_ / kStatus));
  std::string said = evaluate(browser, text_of("state"));
  const std::string was = "printdesk stopped while printing userA's notes.txt, page ";
  EXPECT_EQ(said.substr(0, was.size()), was) << said;
  EXPECT_EQ(said.substr(said.size() - (10 + when.size())), " of 5, at " + when) << said;
  EXPECT_EQ(evaluate(browser, "document.getElementById('state').className"),
            "value state-stopped");
  EXPECT_EQ(evaluate(browser, "String(document.querySelectorAll('.state-printing').length)"), "0");
  EXPECT_EQ(evaluate(browser, "String(document.body.textContent.includes('printing for'))"),
            "false");
  EXPECT_EQ(evaluate(browser, shown_of("progress")), "false");
  EXPECT_EQ(evaluate(browser, text_of("presence")),
            "printdesk is not running in this folder; last state as of " + when);
  EXPECT_EQ(stop_live(server, SIGTERM), 0);
}

}  // namespace
