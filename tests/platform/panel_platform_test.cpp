// The panel's side of the platform seam, as built (with Linux's extras or
// POSIX alone): reading the status file as a hostile name, the signals and
// keys out of the one wait, and the change notices of a folder, including
// one removed while it is held open. What changes the process's signals or
// its standard input runs in a child of its own.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/folder_watch.h"
#include "platform/panel_signals.h"
#include "platform/panel_wait.h"
#include "platform/status_file_read.h"
#include "platform/terminal.h"
#include "support/screen_process.h"
#include "support/case_name.h"

namespace printdesk::platform {
namespace {

constexpr std::time_t kWritten = 1700000000;
constexpr std::size_t kLimit = 16;

enum class Plant {
  kFile,
  kFolder,
  kFifo,
  kDanglingLink,
  kNothing,
  kUnderAFile,
  kLinkIn,        // to a file of the same folder
  kLinkOut,       // to a file of another folder
  kLinkToFifo,
  kLinkToDevice,  // /dev/null, whose open would do nothing, but another's might
};

struct ReadCase {
  const char* name;
  Plant plant;
  std::string content;  // for a file
  FileReadKind kind;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// A folder for the status file and another outside it.
class ScreenFileFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("screen-platform");
    outside_ = make_temp_folder("screen-platform-outside");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    std::filesystem::remove_all(outside_);
  }
  std::filesystem::path folder_;
  std::filesystem::path outside_;
};

class ScreenFileReadTest : public ScreenFileFolders,
                           public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ScreenFileReadTest, TellsMissingUnreadableAndOk) {
  const ReadCase& c = GetParam();
  std::filesystem::path path = folder_ / "status";
  switch (c.plant) {
    case Plant::kFile:
      replace_file(folder_, "status", c.content, kWritten);
      break;
    case Plant::kFolder:
      std::filesystem::create_directory(path);
      break;
    case Plant::kFifo:
      // No writer ever comes: a reader that waited for one would hang.
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      break;
    case Plant::kDanglingLink:
      std::filesystem::create_symlink(folder_ / "gone", path);
      break;
    case Plant::kUnderAFile:
      replace_file(folder_, "plain", "text\n");
      path = folder_ / "plain" / "status";
      break;
    case Plant::kNothing:
      break;
    case Plant::kLinkIn:
      replace_file(folder_, "elsewhere", c.content, kWritten);
      std::filesystem::create_symlink("elsewhere", path);
      break;
    case Plant::kLinkOut:
      replace_file(outside_, "elsewhere", c.content, kWritten);
      std::filesystem::create_symlink(outside_ / "elsewhere", path);
      break;
    case Plant::kLinkToFifo:
      ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0644), 0);
      std::filesystem::create_symlink("pipe", path);
      break;
    case Plant::kLinkToDevice:
      std::filesystem::create_symlink("/dev/null", path);
      break;
  }
  FileRead read = read_small_file(path.string(), kLimit);
  EXPECT_EQ(read.kind, c.kind);
  if (c.kind == FileReadKind::kOk) {
    EXPECT_EQ(read.text, c.content);
    EXPECT_EQ(read.modified, kWritten);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ScreenFileReadTest,
    ::testing::Values(
        ReadCase{"AFile", Plant::kFile, "100\n300000\n", FileReadKind::kOk},
        ReadCase{"AnEmptyFile", Plant::kFile, "", FileReadKind::kOk},
        ReadCase{"AFileOfTheLimit", Plant::kFile, std::string(kLimit, 'x'), FileReadKind::kOk},
        ReadCase{"AFileOverTheLimit", Plant::kFile, std::string(kLimit + 1, 'x'),
                 FileReadKind::kUnreadable},
        ReadCase{"AFolder", Plant::kFolder, "", FileReadKind::kUnreadable},
        ReadCase{"AFifo", Plant::kFifo, "", FileReadKind::kUnreadable},
        ReadCase{"NothingThere", Plant::kNothing, "", FileReadKind::kMissing},
        ReadCase{"ADanglingLink", Plant::kDanglingLink, "", FileReadKind::kMissing},
        ReadCase{"UnderAFile", Plant::kUnderAFile, "", FileReadKind::kMissing},
        // printdesk renames its file into place, so a link there is another's.
        ReadCase{"ALinkInTheFolder", Plant::kLinkIn, "100\n300000\n", FileReadKind::kOk},
        ReadCase{"ALinkOutOfTheFolder", Plant::kLinkOut, "100\n300000\n",
                 FileReadKind::kUnreadable},
        ReadCase{"ALinkToAFifo", Plant::kLinkToFifo, "", FileReadKind::kUnreadable},
        ReadCase{"ALinkToADevice", Plant::kLinkToDevice, "", FileReadKind::kUnreadable}),
    case_name<ReadCase>);

struct UnopenedCase {
  const char* name;
  bool through_a_link;
};

void PrintTo(const UnopenedCase& c, std::ostream* os) { *os << c.name; }

class ScreenFileUnopenedTest : public ScreenFileFolders,
                               public ::testing::WithParamInterface<UnopenedCase> {};

// A FIFO in the status file's place, or a link to one, is refused without
// being opened, as a device would be (opening one may act on it): a writer
// stands blocked in its open of the FIFO, which any reader's open would let
// go, while the panel looks at the name again and again.
TEST_P(ScreenFileUnopenedTest, AFifoIsRefusedWithoutBeingOpened) {
  std::filesystem::path fifo = folder_ / (GetParam().through_a_link ? "pipe" : "status");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  if (GetParam().through_a_link) std::filesystem::create_symlink("pipe", folder_ / "status");
  std::promise<void> released;
  std::future<void> writer_released = released.get_future();
  std::thread writer([&fifo, &released] {
    int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    released.set_value();
    if (fd >= 0) ::close(fd);
  });
  bool opened = false;
  for (int look = 0; look < 10 && !opened; ++look) {
    EXPECT_EQ(read_small_file((folder_ / "status").string(), kLimit).kind,
              FileReadKind::kUnreadable);
    opened = writer_released.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready;
  }
  EXPECT_FALSE(opened) << "the FIFO was opened";
  // Lets the writer go, if no look did.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  if (reader >= 0) ::close(reader);
}

INSTANTIATE_TEST_SUITE_P(Names, ScreenFileUnopenedTest,
                         ::testing::Values(UnopenedCase{"AtTheName", false},
                                           UnopenedCase{"ThroughALink", true}),
                         case_name<UnopenedCase>);

// In a child: what went wrong, on standard error, and a failed exit.
[[noreturn]] void fail_child(const std::string& why) {
  std::string line = why + "\n";
  static_cast<void>(::write(STDERR_FILENO, line.data(), line.size()));
  std::_Exit(1);
}

const char* name_of(PanelSignal signal) {
  switch (signal) {
    case PanelSignal::kNone:
      return "none";
    case PanelSignal::kLeave:
      return "leave";
    case PanelSignal::kSuspend:
      return "suspend";
    case PanelSignal::kResize:
      return "resize";
  }
  return "?";
}

void signals_come_out_of_the_wait() {
  PanelSignals signals;
  if (!take_panel_signals(signals)) fail_child("the signals cannot be taken");
  FolderWatch unwatched;
  if (!wait_for_panel(signals, unwatched, false, 0).timed_out) fail_child("woken by nothing");

  struct {
    int signo;
    PanelSignal meaning;
  } sent[] = {{SIGWINCH, PanelSignal::kResize}, {SIGTSTP, PanelSignal::kSuspend},
              {SIGINT, PanelSignal::kLeave},    {SIGTERM, PanelSignal::kLeave},
              {SIGHUP, PanelSignal::kLeave},    {SIGQUIT, PanelSignal::kLeave}};
  for (const auto& one : sent) {
    std::string what = std::string(strsignal(one.signo)) + ": ";
    ::raise(one.signo);
    PanelWake wake = wait_for_panel(signals, unwatched, false, 5000);
    if (!wake.signal) fail_child(what + "the wait did not say so");
    PanelSignal taken = next_panel_signal(signals);
    if (taken != one.meaning) fail_child(what + "taken as " + name_of(taken));
    if (next_panel_signal(signals) != PanelSignal::kNone) fail_child(what + "taken twice");
  }

  // Two at once are both taken, in whichever order.
  ::raise(SIGWINCH);
  ::raise(SIGTERM);
  if (!wait_for_panel(signals, unwatched, false, 5000).signal) fail_child("two: no wake");
  PanelSignal first = next_panel_signal(signals);
  PanelSignal second = next_panel_signal(signals);
  bool both = (first == PanelSignal::kResize && second == PanelSignal::kLeave) ||
              (first == PanelSignal::kLeave && second == PanelSignal::kResize);
  if (!both) fail_child(std::string("two: ") + name_of(first) + ", " + name_of(second));

  // A write to an output whose reader went away fails instead of ending us.
  int ends[2];
  if (::pipe(ends) != 0) fail_child("no pipe");
  ::close(ends[0]);
  if (::write(ends[1], "x", 1) != -1 || errno != EPIPE) fail_child("a broken pipe was not told");
  std::_Exit(0);
}

TEST(ScreenWaitTest, SignalsComeOutOfTheWaitAsWhatTheyMean) {
  EXPECT_EXIT(signals_come_out_of_the_wait(), ::testing::ExitedWithCode(0), "");
}

void keys_come_out_of_the_wait() {
  int ends[2];
  if (::pipe(ends) != 0 || ::dup2(ends[0], STDIN_FILENO) < 0) fail_child("no pipe for keys");
  ::close(ends[0]);
  PanelSignals signals;  // not taken: the wait is for keys alone
  FolderWatch unwatched;
  if (!wait_for_panel(signals, unwatched, true, 0).timed_out) fail_child("woken by no key");
  // Keys are not waited for unless asked.
  if (::write(ends[1], "q\x0c", 2) != 2) fail_child("keys not sent");
  if (!wait_for_panel(signals, unwatched, false, 0).timed_out) fail_child("keys not asked for");

  PanelWake wake = wait_for_panel(signals, unwatched, true, 5000);
  std::string keys;
  if (!wake.keys || read_keys(&keys) != KeysRead::kSome) fail_child("no keys");
  if (keys != "q\x0c") fail_child("keys read as '" + keys + "'");
  ::close(ends[1]);
  wake = wait_for_panel(signals, unwatched, true, 5000);
  if (!wake.keys || read_keys(&keys) != KeysRead::kGone) fail_child("a hang-up not told");
  std::_Exit(0);
}

TEST(ScreenWaitTest, KeysComeOutOfTheWaitUntilTheTerminalIsGone) {
  EXPECT_EXIT(keys_come_out_of_the_wait(), ::testing::ExitedWithCode(0), "");
}

class ScreenFolderWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = make_temp_folder("screen-platform");
    folder_ = root_ / "desk";
    std::filesystem::create_directory(folder_);
    start_watch(watch_, folder_.string(), "status", false);
    if (!watching(watch_)) GTEST_SKIP() << "built without change notices: the panel looks instead";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Whether a notice came within the time, and what take_notices made of it.
  bool noticed(bool* relevant, int timeout_ms = 5000) {
    PanelWake wake = wait_for_panel(signals_, watch_, false, timeout_ms);
    *relevant = wake.notice && take_notices(watch_);
    return wake.notice;
  }

  std::filesystem::path root_;
  std::filesystem::path folder_;
  PanelSignals signals_;  // not taken
  FolderWatch watch_;
};

TEST_F(ScreenFolderWatchTest, TellsWritesOfTheFileFromOthers) {
  bool relevant = false;
  replace_file(folder_, "other", "x\n");
  ASSERT_TRUE(noticed(&relevant));
  EXPECT_FALSE(relevant);
  replace_file(folder_, "status", "x\n");
  ASSERT_TRUE(noticed(&relevant));
  EXPECT_TRUE(relevant);
  overwrite_file(folder_ / "status", "y\n");
  ASSERT_TRUE(noticed(&relevant));
  EXPECT_TRUE(relevant);
  std::filesystem::remove(folder_ / "status");
  ASSERT_TRUE(noticed(&relevant));
  EXPECT_TRUE(relevant);
  EXPECT_TRUE(watching(watch_));
}

TEST_F(ScreenFolderWatchTest, AFolderRemovedStopsTheWatchUntilItIsMadeAnew) {
  bool relevant = false;
  std::filesystem::remove(folder_);
  ASSERT_TRUE(noticed(&relevant));
  EXPECT_TRUE(relevant);
  EXPECT_FALSE(watching(watch_));
  EXPECT_FALSE(rewatch(watch_));

  std::filesystem::create_directory(folder_);
  EXPECT_TRUE(rewatch(watch_));
  replace_file(folder_, "status", "x\n");
  ASSERT_TRUE(noticed(&relevant));
  EXPECT_TRUE(relevant);
}

// Held open, a removed folder is announced only once it is let go; the look
// at its name finds it replaced.
TEST_F(ScreenFolderWatchTest, AFolderReplacedWhileHeldOpenIsGivenUpOnALook) {
  int held = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  check_watched_folder(watch_);
  EXPECT_TRUE(watching(watch_));
  std::filesystem::remove(folder_);
  std::filesystem::create_directory(folder_);
  check_watched_folder(watch_);
  EXPECT_FALSE(watching(watch_));
  ::close(held);
  EXPECT_TRUE(rewatch(watch_));
}

}  // namespace
}  // namespace printdesk::platform
