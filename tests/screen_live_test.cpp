// printdesk_screen's live display into a pipe, where each new snapshot is
// written plainly with an empty line after it: it follows the status file
// through rewrites, bad writes, removal and a folder made anew, with change
// notices and with --poll, and leaves on the signals meant for that.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screen_process.h"

namespace {

// Gives gtest the last part of the test's name. gtest takes only letters, digits and underscores
// there, and the names must differ within one suite.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

const std::string kScreen = PRINTDESK_SCREEN_BINARY;
constexpr const char kStatus[] = "Screen_Interface.txt";

// Seven lines: paper, ink, head user, printing flag, stop flag, next user and that user's sheets.
// A next user of "notexist" is drawn as "none".
const std::string kIdle = "100\n300000\nuserA\n0\n0\nnotexist\n0\n";
const std::string kBusy = "97\n299310\nuserA\n1\n0\nuserB\n3\n";
const std::string kStopping = "94\n298620\nuserB\n1\n1\nnotexist\n0\n";

struct Mode {
  const char* name;
  std::vector<std::string> options;
};

// gtest finds this by argument lookup, so a failed case reports the mode's name rather than the
// bytes of the struct.
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

class ScreenLiveTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    // The watched folder is a child of root_, so a test can remove or rename it and TearDown still
    // clears whatever was left beside it.
    root_ = make_temp_folder("screen-live");
    folder_ = root_ / "desk";
    std::filesystem::create_directory(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  bool start(LiveRun& run) {
    std::vector<std::string> args{kScreen};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    // The folder comes last, after the options: with polling the words are the binary, "--poll"
    // and the folder.
    args.push_back(folder_.string());
    return start_live(run, args, root_);
  }

  std::string waiting() const { return "waiting for printdesk in " + folder_.string() + "\n\n"; }
  std::string unreadable() const {
    return "unreadable status in " + folder_.string() + "\n\n";
  }
  std::string idle() const {
    return "printdesk in " + folder_.string() +
           "\npaper  [####################]  100 / 100 sheets\n"
           "ink    [####################]  300000 / 300000  100%\n"
           "state  idle\nhead   userA\nnext   none\n\n";
  }
  // 299310 of 300000 is 99.77 percent, written as 99, and 19.95 of 20 cells, drawn as 19, so this
  // nearly full stock does not look full.
  std::string busy() const {
    return "printdesk in " + folder_.string() +
           "\npaper  [###################.]   97 / 100 sheets\n"
           "ink    [###################.]  299310 / 300000   99%\n"
           "state  printing\nhead   userA\nnext   userB (3 sheets)\n\n";
  }
  // kStopping has both flags at 1, and the stop flag decides the word for the state. 94 sheets are
  // 18.8 cells, drawn as 19.
  std::string stopping() const {
    return "printdesk in " + folder_.string() +
           "\npaper  [###################.]   94 / 100 sheets\n"
           "ink    [###################.]  298620 / 300000   99%\n"
           "state  stopping\nhead   userB\nnext   none\n\n";
  }

  std::filesystem::path root_;
  std::filesystem::path folder_;
};

// Each write waits until the snapshot of the one before has come. Two quick writes could otherwise
// be seen as one, and the comparison of the whole output at the end would miss a snapshot.
TEST_P(ScreenLiveTest, FollowsEveryKindOfWrite) {
  LiveRun run;
  ASSERT_TRUE(start(run));
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;

  replace_file(folder_, kStatus, kIdle);
  ASSERT_TRUE(wait_for_output(run, idle())) << run.out;
  replace_file(folder_, kStatus, kBusy);
  ASSERT_TRUE(wait_for_output(run, busy())) << run.out;

  // Written in place rather than renamed over, half a file first.
  overwrite_file(folder_ / kStatus, "97\n2993");
  ASSERT_TRUE(wait_for_output(run, unreadable())) << run.out;
  overwrite_file(folder_ / kStatus, kStopping);
  ASSERT_TRUE(wait_for_output(run, stopping())) << run.out;

  std::filesystem::remove(folder_ / kStatus);
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
  replace_file(folder_, kStatus, kIdle);
  ASSERT_TRUE(wait_for_output(run, idle())) << run.out;

  EXPECT_EQ(stop_live(run, SIGTERM), 0);
  // Nothing but the snapshots, each once, in the order of the writes.
  EXPECT_EQ(run.out, waiting() + idle() + busy() + unreadable() + stopping() + waiting() + idle());
}

TEST_P(ScreenLiveTest, ARewriteWithTheSameTextDrawsNothingNew) {
  LiveRun run;
  ASSERT_TRUE(start(run));
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
  replace_file(folder_, kStatus, kIdle);
  ASSERT_TRUE(wait_for_output(run, idle())) << run.out;
  // These two writes should draw nothing, and nothing cannot be waited for. The kBusy write after
  // them serves as the marker: once its snapshot is there, the comparison shows whether anything
  // was drawn between idle and busy.
  replace_file(folder_, kStatus, kIdle);
  replace_file(folder_, "unrelated.txt", kBusy);
  replace_file(folder_, kStatus, kBusy);
  ASSERT_TRUE(wait_for_output(run, busy())) << run.out;
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
  EXPECT_EQ(run.out, waiting() + idle() + busy());
}

TEST_P(ScreenLiveTest, AFolderRemovedAndMadeAnewIsFollowed) {
  // The status is in place before the program starts, so the first snapshot is already busy().
  replace_file(folder_, kStatus, kBusy);
  LiveRun run;
  ASSERT_TRUE(start(run));
  ASSERT_TRUE(wait_for_output(run, busy())) << run.out;

  std::filesystem::remove_all(folder_);
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
  std::filesystem::create_directory(folder_);
  replace_file(folder_, kStatus, kIdle);
  ASSERT_TRUE(wait_for_output(run, idle())) << run.out;
  // And it is watched again, not only looked at once.
  replace_file(folder_, kStatus, kStopping);
  ASSERT_TRUE(wait_for_output(run, stopping())) << run.out;
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

TEST_P(ScreenLiveTest, AFolderMovedAwayIsNoLongerShown) {
  replace_file(folder_, kStatus, kBusy);
  LiveRun run;
  ASSERT_TRUE(start(run));
  ASSERT_TRUE(wait_for_output(run, busy())) << run.out;

  // A rename keeps the folder and its status file alive under the other name, so the display has
  // to notice that the watched path is gone, not that a file was deleted.
  std::filesystem::rename(folder_, root_ / "elsewhere");
  ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
  // A write in the moved folder is not the watched folder's.
  replace_file(root_ / "elsewhere", kStatus, kStopping);
  std::filesystem::create_directory(folder_);
  replace_file(folder_, kStatus, kIdle);
  ASSERT_TRUE(wait_for_output(run, idle())) << run.out;
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
  // The write to the moved folder came before the idle one, so had it been followed, its state
  // would stand in the output by now.
  EXPECT_EQ(run.out.find("stopping"), std::string::npos) << run.out;
}

TEST_P(ScreenLiveTest, LeavesOnEachSignalToLeave) {
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    LiveRun run;
    ASSERT_TRUE(start(run));
    // The first snapshot proves that the program is up before the signal is sent. No status file
    // is ever written here, so waiting() is the whole output.
    ASSERT_TRUE(wait_for_output(run, waiting())) << run.out;
    EXPECT_EQ(stop_live(run, signo), 0) << strsignal(signo);
    EXPECT_EQ(run.out, waiting()) << strsignal(signo);
  }
}

// Runs each test above once per mode, under names such as
// Watching/ScreenLiveTest.LeavesOnEachSignalToLeave/Polling.
INSTANTIATE_TEST_SUITE_P(Watching, ScreenLiveTest,
                         ::testing::Values(Mode{"ChangeNotices", {}}, Mode{"Polling", {"--poll"}}),
                         case_name<Mode>);

}  // namespace
