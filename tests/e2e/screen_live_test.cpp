// printdesk_screen's live display into a pipe, where each new snapshot is
// written plainly with an empty line after it: it follows the status file
// through rewrites, bad writes, removal and a folder made anew, and a
// stand-in printdesk's start and SIGKILL, with change notices and with
// --poll, and leaves on the signals meant for that. The test build with a
// tenth of each interval (printdesk_screen_scaled) runs them, but for the
// count of an idle panel's looks, which are the program's own.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/screen_folder_opens.h"
#include "support/screen_process.h"
#include "support/screen_programs.h"
#include "support/case_name.h"

namespace {

const std::string kIdle = "100\n300000\nuserA\n0\n0\nnotexist\n0\n";
const std::string kBusy = "97\n299310\nuserA\n1\n0\nuserB\n3\n";
const std::string kStopping = "94\n298620\nuserB\n1\n1\nnotexist\n0\n";

const std::string kIdlePanel =
    "paper  [####################]  100 / 100 sheets\n"
    "ink    [####################]  300000 / 300000  100%\n"
    "state  idle\nhead   userA\nnext   none\n";
const std::string kBusyPanel =
    "paper  [###################.]   97 / 100 sheets\n"
    "ink    [###################.]  299310 / 300000   99%\n"
    "state  printing\nhead   userA\nnext   userB (3 sheets)\n";
const std::string kStoppingPanel =
    "paper  [###################.]   94 / 100 sheets\n"
    "ink    [###################.]  298620 / 300000   99%\n"
    "state  stopping\nhead   userB\nnext   none\n";

// A panel of a printdesk that is gone: never printing or stopping now, but
// what it was doing, for whom, and when it stopped.
std::string gone(std::string panel, std::time_t written) {
  const std::string time = clock_time(written);
  const std::pair<std::string, std::string> states[] = {
      {"state  printing\n", "state  printdesk stopped while printing userA's job, at " + time + "\n"},
      {"state  stopping\n", "state  printdesk stopped while stopping userB's job, at " + time + "\n"},
  };
  for (const auto& [now, then] : states) {
    if (std::size_t at = panel.find(now); at != std::string::npos) panel.replace(at, now.size(), then);
  }
  return panel;
}

struct Mode {
  const char* name;
  std::vector<std::string> options;
  int looks_per_second;  // at the file, while nothing changes
};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

class ScreenLiveTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    root_ = make_temp_folder("screen-live");
    folder_ = root_ / "desk";
    std::filesystem::create_directory(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // folder: the argument naming the folder, none when empty; the program
  // runs in cwd.
  bool start(LiveRun& run, const std::string& folder, const std::filesystem::path& cwd,
             const std::string& screen = kScreen) {
    std::vector<std::string> args{screen};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    if (!folder.empty()) args.push_back(folder);
    return start_live(run, args, cwd);
  }
  bool start(LiveRun& run) { return start(run, folder_.string(), root_); }

  std::string waiting() const { return "waiting for printdesk in " + folder_.string() + "\n\n"; }
  std::string unreadable() const {
    return "unreadable status in " + folder_.string() +
           "\nprintdesk is not running in this folder\n\n";
  }
  std::string header() const { return "printdesk in " + folder_.string() + "\n"; }
  // A file that no running printdesk wrote: the last state of an ended run.
  std::string left(const std::string& panel, std::time_t written = kWritten) const {
    return header() + "printdesk is not running in this folder; last state as of " +
           clock_time(written) + "\n" + gone(panel, written) + "\n";
  }
  std::string live(const std::string& panel, std::time_t written = kWritten) const {
    return header() + "printdesk is running; status as of " + clock_time(written) + "\n" +
           panel + "\n";
  }
  std::string not_yet() const {
    return header() + "printdesk is running; no status written yet\n\n";
  }

  std::filesystem::path root_;
  std::filesystem::path folder_;
};

TEST_P(ScreenLiveTest, FollowsEveryKindOfWrite) {
  LiveRun run;
  ASSERT_TRUE(start(run));
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;

  replace_file(folder_, kStatus, kIdle, kWritten);
  ASSERT_TRUE(wait_for_output(run, left(kIdlePanel))) << run.out;
  replace_file(folder_, kStatus, kBusy, kWritten + 61);
  ASSERT_TRUE(wait_for_output(run, left(kBusyPanel, kWritten + 61))) << run.out;

  // Written in place rather than renamed over, half a file first.
  overwrite_file(folder_ / kStatus, "97\n2993");
  ASSERT_TRUE(wait_for_output(run, unreadable())) << run.out;
  overwrite_file(folder_ / kStatus, kStopping);
  std::time_t stopped = modified_at(folder_ / kStatus);
  ASSERT_TRUE(wait_for_output(run, left(kStoppingPanel, stopped))) << run.out;

  std::filesystem::remove(folder_ / kStatus);
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
  replace_file(folder_, kStatus, kIdle, kWritten);
  ASSERT_TRUE(wait_for_output(run, left(kIdlePanel))) << run.out;

  EXPECT_EQ(stop_live(run, SIGTERM), 0);
  // Nothing but the snapshots, each once, in the order of the writes.
  EXPECT_EQ(run.out, waiting() + left(kIdlePanel) + left(kBusyPanel, kWritten + 61) +
                         unreadable() + left(kStoppingPanel, stopped) + waiting() +
                         left(kIdlePanel));
}

TEST_P(ScreenLiveTest, ARewriteWithTheSameTextDrawsNothingNew) {
  LiveRun run;
  ASSERT_TRUE(start(run));
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
  replace_file(folder_, kStatus, kIdle, kWritten);
  ASSERT_TRUE(wait_for_output(run, left(kIdlePanel))) << run.out;
  replace_file(folder_, kStatus, kIdle, kWritten);
  replace_file(folder_, "unrelated.txt", kBusy);
  replace_file(folder_, kStatus, kBusy, kWritten);
  ASSERT_TRUE(wait_for_output(run, left(kBusyPanel))) << run.out;
  // The same text written later is news: the time it was written.
  replace_file(folder_, kStatus, kBusy, kWritten + 1);
  ASSERT_TRUE(wait_for_output(run, left(kBusyPanel, kWritten + 1))) << run.out;
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
  EXPECT_EQ(run.out,
            waiting() + left(kIdlePanel) + left(kBusyPanel) + left(kBusyPanel, kWritten + 1));
}

// printdesk's lock comes and goes with it, SIGKILL included, and the panel
// says so within a second either way, with and without a status file.
TEST_P(ScreenLiveTest, TellsWhetherPrintdeskRuns) {
  constexpr int kWithinMs = 1000;
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  ASSERT_TRUE(start(run));
  ASSERT_TRUE(wait_for_output(run, left(kBusyPanel))) << run.out;

  StandIn printdesk;
  ASSERT_TRUE(start_stand_in(printdesk, folder_));
  ASSERT_TRUE(wait_for_output(run, live(kBusyPanel), kWithinMs)) << run.out;
  kill_stand_in(printdesk);
  ASSERT_TRUE(wait_for_output(run, left(kBusyPanel), kWithinMs)) << run.out;

  std::filesystem::remove(folder_ / kStatus);
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
  StandIn again;
  ASSERT_TRUE(start_stand_in(again, folder_));
  ASSERT_TRUE(wait_for_output(run, not_yet(), kWithinMs)) << run.out;
  replace_file(folder_, kStatus, kIdle, kWritten);
  ASSERT_TRUE(wait_for_output(run, live(kIdlePanel))) << run.out;
  kill_stand_in(again);
  ASSERT_TRUE(wait_for_output(run, left(kIdlePanel), kWithinMs)) << run.out;

  EXPECT_EQ(stop_live(run, SIGTERM), 0);
  EXPECT_EQ(run.out, left(kBusyPanel) + live(kBusyPanel) + left(kBusyPanel) + waiting() +
                         not_yet() + live(kIdlePanel) + left(kIdlePanel));
}

// The panel's own reads of the file are announced to its own watch, and it
// looks at the lock every half second; none of it may set off another read
// or reopen the folder. Without change notices it looks every 100 ms. The
// program itself, on its own intervals.
TEST_P(ScreenLiveTest, AnIdlePanelLooksAtNothing) {
  if (!opens_observable()) GTEST_SKIP() << "this system does not tell a folder's opens";
  constexpr int kIdleMs = 500;
  replace_file(folder_, kStatus, kIdle, kWritten);
  StandIn printdesk;
  ASSERT_TRUE(start_stand_in(printdesk, folder_));
  LiveRun run;
  ASSERT_TRUE(start(run, folder_.string(), root_, kRealScreen));
  ASSERT_TRUE(wait_for_output(run, live(kIdlePanel))) << run.out;

  FolderOpens opens;
  ASSERT_TRUE(watch_opens(opens, folder_));
  int count = count_opens(opens, kIdleMs);
  // Looking on a timer, one more may fall within the count's ends; a panel
  // that waits for notices opens nothing at all.
  int looks = GetParam().looks_per_second;
  EXPECT_LE(count, looks * kIdleMs / 1000 + (looks > 0 ? 1 : 0));
  // Nothing new was drawn meanwhile, as any snapshot names printdesk.
  EXPECT_FALSE(wait_for_output(run, "printdesk", 50)) << run.out.substr(run.seen);
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

TEST_P(ScreenLiveTest, AFolderRemovedAndMadeAnewIsFollowed) {
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  ASSERT_TRUE(start(run));
  ASSERT_TRUE(wait_for_output(run, left(kBusyPanel))) << run.out;

  std::filesystem::remove_all(folder_);
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
  std::filesystem::create_directory(folder_);
  replace_file(folder_, kStatus, kIdle, kWritten);
  ASSERT_TRUE(wait_for_output(run, left(kIdlePanel))) << run.out;
  // And it is watched again, not only looked at once, its lock included.
  replace_file(folder_, kStatus, kStopping, kWritten);
  ASSERT_TRUE(wait_for_output(run, left(kStoppingPanel))) << run.out;
  StandIn printdesk;
  ASSERT_TRUE(start_stand_in(printdesk, folder_));
  ASSERT_TRUE(wait_for_output(run, live(kStoppingPanel), 1000)) << run.out;
  kill_stand_in(printdesk);
  ASSERT_TRUE(wait_for_output(run, left(kStoppingPanel), 1000)) << run.out;
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

// "." or no folder at all: the panel's own working folder, which it must
// find again when it is removed and made anew, as it does any other.
TEST_P(ScreenLiveTest, ItsWorkingFolderRemovedAndMadeAnewIsFollowed) {
  for (const std::string& given : {std::string(), std::string(".")}) {
    // Named by its full name however it was given.
    std::string shown = folder_.string();
    std::string body = "\nprintdesk is not running in this folder; last state as of " +
                       clock_time(kWritten) + "\n";
    replace_file(folder_, kStatus, kBusy, kWritten);
    LiveRun run;
    ASSERT_TRUE(start(run, given, folder_));
    ASSERT_TRUE(wait_for_output(run, "printdesk in " + shown + body + gone(kBusyPanel, kWritten)))
        << run.out;

    std::filesystem::remove(folder_ / kStatus);
    ASSERT_TRUE(wait_for_output(run, "waiting for printdesk in " + shown + "\n")) << run.out;
    // Removed empty, which opens nothing; while the panel works in it
    // nothing announces the removal.
    std::filesystem::remove(folder_);
    std::filesystem::create_directory(folder_);
    replace_file(folder_, kStatus, kIdle, kWritten);
    ASSERT_TRUE(wait_for_output(run, "printdesk in " + shown + body + kIdlePanel)) << run.out;
    EXPECT_EQ(stop_live(run, SIGTERM), 0) << "'" << given << "'";
  }
}

TEST_P(ScreenLiveTest, AFolderMovedAwayIsNoLongerShown) {
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  ASSERT_TRUE(start(run));
  ASSERT_TRUE(wait_for_output(run, left(kBusyPanel))) << run.out;

  std::filesystem::rename(folder_, root_ / "elsewhere");
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
  // A write in the moved folder is not the watched folder's.
  replace_file(root_ / "elsewhere", kStatus, kStopping, kWritten);
  std::filesystem::create_directory(folder_);
  replace_file(folder_, kStatus, kIdle, kWritten);
  ASSERT_TRUE(wait_for_output(run, left(kIdlePanel))) << run.out;
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
  EXPECT_EQ(run.out.find("stopping"), std::string::npos) << run.out;
}

// A resized terminal and a panel continued after Ctrl-Z are drawn anew
// though nothing changed, which into a pipe is the same snapshot once more.
TEST_P(ScreenLiveTest, DrawsAnewOnAResizeAndAfterASuspension) {
  LiveRun run;
  ASSERT_TRUE(start(run));
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
  ASSERT_EQ(::kill(run.child.pid, SIGWINCH), 0);
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;

  ASSERT_EQ(::kill(run.child.pid, SIGTSTP), 0);
  ASSERT_TRUE(wait_until_stopped(run)) << run.out;
  ASSERT_EQ(::kill(run.child.pid, SIGCONT), 0);
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
  // And it goes on following the file.
  replace_file(folder_, kStatus, kIdle, kWritten);
  ASSERT_TRUE(wait_for_output(run, left(kIdlePanel))) << run.out;
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
  EXPECT_EQ(run.out, waiting() + waiting() + waiting() + left(kIdlePanel));
}

TEST_P(ScreenLiveTest, LeavesOnEachSignalToLeave) {
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    LiveRun run;
    ASSERT_TRUE(start(run));
    ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
    EXPECT_EQ(stop_live(run, signo), 0) << strsignal(signo);
    EXPECT_EQ(run.out, waiting()) << strsignal(signo);
  }
}

// Where the panel was built without change notices it looks as --poll does.
constexpr int kLooksWithoutPoll = PRINTDESK_SCREEN_HAS_NOTICES ? 0 : 1000 / 100;

INSTANTIATE_TEST_SUITE_P(Watching, ScreenLiveTest,
                         ::testing::Values(Mode{"ChangeNotices", {}, kLooksWithoutPoll},
                                           Mode{"Polling", {"--poll"}, 1000 / 100}),
                         case_name<Mode>);

}  // namespace
