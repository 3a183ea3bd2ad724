// printdesk_screen --once, the real binary in a temporary folder: the exact
// snapshot for each kind of status file, with and without a printdesk
// running there, the command line's answers, and beside a real printdesk:
// its queue, progress and forecasts from the detailed status, the forecasts
// against what then happened, and what a printdesk killed mid-job leaves.
#include <algorithm>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "screen/details_read.h"
#include "support/screen_folder_opens.h"
#include "support/screen_process.h"
#include "support/screen_programs.h"
#include "support/case_name.h"

namespace {

class ScreenOnceTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = make_temp_folder("screen-once"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // folder_ is both the argument and the working folder of the run. extra_env takes NAME=value
  // entries, as in the NO_COLOR= of the snapshot test.
  FinishedRun once(const std::vector<std::string>& extra_env = {}) {
    return run_to_end({kRealScreen, "--once", folder_.string()}, folder_, extra_env);
  }
  std::string header() const { return "printdesk in " + folder_.string() + "\n"; }
  // Holds for a file stamped kWritten in a folder whose lock nobody has; a test with another write
  // time has to build the line itself.
  std::string ended() const {
    return "printdesk is not running in this folder; last state as of " +
           clock_time(kWritten) + "\n";
  }
  // There is no time in this answer, so a test that expects it may write its file without a fixed
  // stamp.
  std::string unreadable() const {
    return "unreadable status in " + folder_.string() +
           "\nprintdesk is not running in this folder\n";
  }

  std::filesystem::path folder_;
};

// One status file and the lines the panel makes of it. The file is seven lines in a fixed order:
// paper, ink, head user, printing flag, stop flag, next user, that user's sheets. So 97, 299310,
// userA, 1, 0, userB, 3 is userA's job printing with three sheets for userB waiting.
struct Snapshot {
  const char* name;
  // The word notexist as next user stands for an empty queue and shows as "none". The name decides
  // this, not the count: userB with 0 sheets is still listed as a waiting job.
  const char* file;
  const char* panel;  // after the header lines; "%T" for the file's time
};

// googletest finds this by the argument's type and prints the row's name in its messages instead
// of the bytes of the struct.
void PrintTo(const Snapshot& s, std::ostream* os) { *os << s.name; }

// WithParamInterface adds GetParam() without a second ::testing::Test base, so the folder and
// once() stay those of ScreenOnceTest.
class ScreenSnapshotTest : public ScreenOnceTest,
                           public ::testing::WithParamInterface<Snapshot> {};

// Nothing holds the folder's lock here, so ended() is the presence line for all rows, and a flag
// of 1 shows as what the gone printdesk was doing rather than as something going on.
TEST_P(ScreenSnapshotTest, PrintsThePanelAndSucceeds) {
  replace_file(folder_, "Screen_Interface.txt", GetParam().file, kWritten);
  // A colour asked for must not reach plain output.
  FinishedRun run = once({"NO_COLOR="});
  std::string panel = GetParam().panel;
  // Idle rows have no mark, and replace() at npos would throw, hence the test. One replacement is
  // enough, as no row's panel has more than one "%T".
  if (std::size_t at = panel.find("%T"); at != std::string::npos) {
    panel.replace(at, 2, clock_time(kWritten));
  }
  // Compared whole, so a stray colour sequence or an extra line fails as surely as a wrong number.
  EXPECT_EQ(run.out, header() + ended() + panel);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_status, 0);
}

// The bars have 20 cells, filled to the nearest one, but the last is kept for a full stock: 9
// sheets make 1.8 and show 2, while 299999 of 300000 makes 19.99 and shows 19. The percentage is
// cut, not rounded, so 200000 gives 66% and 29999 gives 9%. "low" appears below a tenth: at 9
// sheets but not at 10, at 29999 ink but not at 30000. A stop flag wins over the printing flag,
// and is reported even when the printing flag is 0.
INSTANTIATE_TEST_SUITE_P(
    Files, ScreenSnapshotTest,
    ::testing::Values(
        Snapshot{"IdleAfterTheFirstJob", "100\n300000\nuserA\n0\n0\nnotexist\n0\n",
                 "paper  [####################]  100 / 100 sheets\n"
                 "ink    [####################]  300000 / 300000  100%\n"
                 "state  idle\n"
                 "head   userA\n"
                 "next   none\n"},
        Snapshot{"PrintingWithAJobWaiting", "97\n299310\nuserA\n1\n0\nuserB\n3\n",
                 "paper  [###################.]   97 / 100 sheets\n"
                 "ink    [###################.]  299310 / 300000   99%\n"
                 "state  printdesk stopped while printing userA's job, at %T\n"
                 "head   userA\n"
                 "next   userB (3 sheets)\n"},
        Snapshot{"StoppingWinsOverPrinting", "50\n150000\nuserC\n1\n1\nuserA\n1\n",
                 "paper  [##########..........]   50 / 100 sheets\n"
                 "ink    [##########..........]  150000 / 300000   50%\n"
                 "state  printdesk stopped while stopping userC's job, at %T\n"
                 "head   userC\n"
                 "next   userA (1 sheet)\n"},
        Snapshot{"StopRequestedBetweenJobs", "60\n200000\nuserB\n0\n1\nnotexist\n0\n",
                 "paper  [############........]   60 / 100 sheets\n"
                 "ink    [#############.......]  200000 / 300000   66%\n"
                 "state  printdesk stopped while stopping userB's job, at %T\n"
                 "head   userB\n"
                 "next   none\n"},
        Snapshot{"WaitingJobWhoseFileIsGone", "100\n300000\nuserA\n0\n0\nuserB\n0\n",
                 "paper  [####################]  100 / 100 sheets\n"
                 "ink    [####################]  300000 / 300000  100%\n"
                 "state  idle\n"
                 "head   userA\n"
                 "next   userB (0 sheets)\n"},
        Snapshot{"JustUnderATenthIsLow", "9\n29999\nuserA\n1\n0\nnotexist\n0\n",
                 "paper  [##..................]    9 / 100 sheets  low\n"
                 "ink    [##..................]   29999 / 300000    9%  low\n"
                 "state  printdesk stopped while printing userA's job, at %T\n"
                 "head   userA\n"
                 "next   none\n"},
        Snapshot{"ATenthIsNotLow", "10\n30000\nuserA\n0\n0\nnotexist\n0\n",
                 "paper  [##..................]   10 / 100 sheets\n"
                 "ink    [##..................]   30000 / 300000   10%\n"
                 "state  idle\n"
                 "head   userA\n"
                 "next   none\n"},
        Snapshot{"EmptyAndAlmostFull", "0\n299999\nuserA\n0\n0\nnotexist\n0\n",
                 "paper  [....................]    0 / 100 sheets  low\n"
                 "ink    [###################.]  299999 / 300000   99%\n"
                 "state  idle\n"
                 "head   userA\n"
                 "next   none\n"},
        // As printdesk writes it on Windows, into a folder shared with Linux.
        Snapshot{"WindowsLineEnds",
                 "97\r\n299310\r\nuserA\r\n1\r\n0\r\nuserB\r\n3\r\n",
                 "paper  [###################.]   97 / 100 sheets\n"
                 "ink    [###################.]  299310 / 300000   99%\n"
                 "state  printdesk stopped while printing userA's job, at %T\n"
                 "head   userA\n"
                 "next   userB (3 sheets)\n"},
        Snapshot{"BeforeTheFirstJob", "100\n300000\n\n0\n0\nnotexist\n0\n",
                 "paper  [####################]  100 / 100 sheets\n"
                 "ink    [####################]  300000 / 300000  100%\n"
                 "state  idle\n"
                 "head   none\n"
                 "next   none\n"},
        Snapshot{"LongNamesWhole",
                 "100\n300000\nquarterly-report-owner-with-a-long-name\n0\n0\n"
                 "another-user-whose-name-goes-on-and-on\n12\n",
                 "paper  [####################]  100 / 100 sheets\n"
                 "ink    [####################]  300000 / 300000  100%\n"
                 "state  idle\n"
                 "head   quarterly-report-owner-with-a-long-name\n"
                 "next   another-user-whose-name-goes-on-and-on (12 sheets)\n"},
        Snapshot{"ControlBytesInANameAreNotPassedOn",
                 "100\n300000\nevil\x1b[2Jname\n0\n0\nnotexist\n0\n",
                 "paper  [####################]  100 / 100 sheets\n"
                 "ink    [####################]  300000 / 300000  100%\n"
                 "state  idle\n"
                 "head   evil?[2Jname\n"
                 "next   none\n"}),
    case_name<Snapshot>);

// A status text that breaks the form of the file. Most rows change one thing in an otherwise good
// file, so a failing row's name tells which rule was let through.
struct BadFile {
  const char* name;
  const char* file;
};

void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

class ScreenBadFileTest : public ScreenOnceTest, public ::testing::WithParamInterface<BadFile> {};

// All rows want the same answer, whichever line is at fault: the reader takes a file whole or not
// at all.
TEST_P(ScreenBadFileTest, IsUnreadableAndFails) {
  replace_file(folder_, "Screen_Interface.txt", GetParam().file);
  FinishedRun run = once();
  // An exact match also proves that no value from the good lines of a half-bad file reaches the
  // panel.
  EXPECT_EQ(run.out, unreadable());
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_status, 1);
}

// The rows together fix the form: exactly seven lines, the last one ended too, by LF or CR LF;
// paper 0 to 100 and ink 0 to 300000 in bare digits; flags 0 or 1; no blanks in names. The next
// user must not be empty, though the head user may be, as before the first job.
// 99999999999999999999 does not fit in 64 bits and 3000000000 is above 2147483647, the largest
// signed 32-bit number, so both ask for a range check and not just a digit check.
INSTANTIATE_TEST_SUITE_P(
    Files, ScreenBadFileTest,
    ::testing::Values(
        BadFile{"Empty", ""},
        BadFile{"PartialWrite", "100\n3000"},
        BadFile{"NoFinalNewline", "100\n300000\nuserA\n0\n0\nnotexist\n0"},
        BadFile{"NoFinalLineEndButACr", "100\r\n300000\r\nuserA\r\n0\r\n0\r\nnotexist\r\n0\r"},
        BadFile{"ACrAloneInAName", "100\n300000\nuser\rA\n0\n0\nnotexist\n0\n"},
        BadFile{"SixLines", "100\n300000\nuserA\n0\n0\nnotexist\n"},
        BadFile{"EightLines", "100\n300000\nuserA\n0\n0\nnotexist\n0\n0\n"},
        BadFile{"PaperNotANumber", "lots\n300000\nuserA\n0\n0\nnotexist\n0\n"},
        BadFile{"PaperWithTrailingText", "100x\n300000\nuserA\n0\n0\nnotexist\n0\n"},
        BadFile{"PaperWithABlank", " 100\n300000\nuserA\n0\n0\nnotexist\n0\n"},
        BadFile{"PaperWithAPlus", "+100\n300000\nuserA\n0\n0\nnotexist\n0\n"},
        BadFile{"PaperAFraction", "99.5\n300000\nuserA\n0\n0\nnotexist\n0\n"},
        BadFile{"PaperEmpty", "\n300000\nuserA\n0\n0\nnotexist\n0\n"},
        BadFile{"PaperOverCapacity", "101\n300000\nuserA\n0\n0\nnotexist\n0\n"},
        BadFile{"PaperNegative", "-1\n300000\nuserA\n0\n0\nnotexist\n0\n"},
        BadFile{"InkOverCapacity", "100\n300001\nuserA\n0\n0\nnotexist\n0\n"},
        BadFile{"InkNegative", "100\n-5\nuserA\n0\n0\nnotexist\n0\n"},
        BadFile{"InkOverflowing", "100\n99999999999999999999\nuserA\n0\n0\nnotexist\n0\n"},
        BadFile{"PrintingFlagTwo", "100\n300000\nuserA\n2\n0\nnotexist\n0\n"},
        BadFile{"PrintingFlagWord", "100\n300000\nuserA\nyes\n0\nnotexist\n0\n"},
        BadFile{"StopFlagTwo", "100\n300000\nuserA\n0\n2\nnotexist\n0\n"},
        BadFile{"StopFlagMissing", "100\n300000\nuserA\n0\n\nnotexist\n0\n"},
        BadFile{"NextUserEmpty", "100\n300000\nuserA\n0\n0\n\n0\n"},
        BadFile{"SheetsNegative", "100\n300000\nuserA\n1\n0\nuserB\n-3\n"},
        BadFile{"SheetsNotANumber", "100\n300000\nuserA\n1\n0\nuserB\nthree\n"},
        BadFile{"SheetsTooMany", "100\n300000\nuserA\n1\n0\nuserB\n3000000000\n"},
        BadFile{"BlankInTheHeadName", "100\n300000\nuser A\n0\n0\nnotexist\n0\n"},
        BadFile{"BlankInTheNextName", "100\n300000\nuserA\n1\n0\nuser\tB\n3\n"}),
    case_name<BadFile>);

// A folder with or without a status file and with or without a holder of printdesk's lock, and the
// whole answer wanted for the pair.
struct Liveness {
  const char* name;
  bool running;
  const char* file;  // nullptr for none
  // The whole output: "%F" for the folder, "%T" for the file's time.
  std::string out;
  // Follows the file alone: 0 when a status could be read, 1 when it is absent or unreadable,
  // whether or not printdesk runs.
  int exit_status;
};

void PrintTo(const Liveness& l, std::ostream* os) { *os << l.name; }

class ScreenLivenessTest : public ScreenOnceTest,
                           public ::testing::WithParamInterface<Liveness> {};

// Puts a text in place of each occurrence of a mark. Marks are two characters long, which is the 2
// given to replace(). The search begins at the front again after a replacement, so the text put in
// must not contain the mark itself.
std::string filled(std::string text, const std::string& mark, const std::string& with) {
  for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 2, with);
  return text;
}

// Whether something holds printdesk's lock on the folder changes what is
// said, never the exit status.
TEST_P(ScreenLivenessTest, SaysWhetherPrintdeskRuns) {
  const Liveness& c = GetParam();
  // A null file leaves the folder empty, which is a different case from an empty file: the one is
  // waited for, the other is unreadable.
  if (c.file != nullptr) replace_file(folder_, "Screen_Interface.txt", c.file, kWritten);
  // Declared outside the if so that its lifetime covers the run of once() below; in a row without
  // printdesk it is not started.
  StandIn printdesk;
  if (c.running) {
    ASSERT_TRUE(start_stand_in(printdesk, folder_));
  }
  FinishedRun run = once();
  // The folder's name goes in first and the time second, so the name must not contain "%T".
  EXPECT_EQ(run.out, filled(filled(c.out, "%F", folder_.string()), "%T", clock_time(kWritten)));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_status, c.exit_status);
}

// Also serves ScreenRealPrintdeskTest as the file an earlier run left behind.
constexpr const char kGoodFile[] = "97\n299310\nuserA\n1\n0\nuserB\n3\n";
// Objects at this level are initialised in the order they are written, and the panels below are
// joined from these pieces, so the pieces have to stay above them.
const std::string kGoodStock =
    "paper  [###################.]   97 / 100 sheets\n"
    "ink    [###################.]  299310 / 300000   99%\n";
const std::string kGoodQueue = "head   userA\nnext   userB (3 sheets)\n";
const std::string kGoodPanel = kGoodStock + "state  printing\n" + kGoodQueue;
// Left by a printdesk that is gone: not printing now, but stopped then.
const std::string kGoodPanelLeft =
    kGoodStock + "state  printdesk stopped while printing userA's job, at %T\n" + kGoodQueue;

// The first two rows share one file and differ in the lock: held, the state line says "printing";
// free, it says what was interrupted and when. The two remaining pairs, no file or a bad file with
// no printdesk running, are covered by MissingFileIsWaitedForAndFails and ScreenBadFileTest.
INSTANTIATE_TEST_SUITE_P(
    Files, ScreenLivenessTest,
    ::testing::Values(
        Liveness{"Running", true, kGoodFile,
                 "printdesk in %F\nprintdesk is running; status as of %T\n" + kGoodPanel, 0},
        Liveness{"LeftByAnEndedRun", false, kGoodFile,
                 "printdesk in %F\nprintdesk is not running in this folder; last state as of %T\n" +
                     kGoodPanelLeft,
                 0},
        Liveness{"RunningWithoutAFileYet", true, nullptr,
                 "printdesk in %F\nprintdesk is running; no status written yet\n", 1},
        Liveness{"UnreadableWhileRunning", true, "97\n2993",
                 "unreadable status in %F\nprintdesk is running\n", 1}),
    case_name<Liveness>);

// Which printdesk program to run and how to end it. The program also decides what is expected, as
// the test works out from it whether the folder will be claimed.
struct Ending {
  const char* name;
  const char* program;
  int signo;  // 0: the exit choice
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class ScreenRealPrintdeskTest : public ScreenOnceTest,
                                public ::testing::WithParamInterface<Ending> {
 protected:
  // The first two lines of --once.
  std::string presence() {
    FinishedRun run = once();
    // The second search starts just after the first newline, and the final + 1 keeps the second
    // one. With "ab\ncd\nef" the newlines are at 2 and 5, so six characters, "ab\ncd\n", come
    // back. An answer of a single line, such as the one for a missing file, gives an empty string,
    // because npos + 1 is 0, and so it matches none of the texts expected here.
    std::size_t second = run.out.find('\n');
    return run.out.substr(0, run.out.find('\n', second + 1) + 1);
  }
};

// The real printdesk holds its claim for its whole life, however it ends;
// printdesk_basic, which writes no status file, is never taken for it. Their
// builds on the scaled clock, whose print prompt comes at once.
TEST_P(ScreenRealPrintdeskTest, OnceTellsARunFromWhatItLeft) {
  const Ending& c = GetParam();
  const std::filesystem::path status = folder_ / "Screen_Interface.txt";
  // The job's file has to be in place before the program starts, since the input below names it.
  replace_file(folder_, "letter.txt", "one line\n");
  // Made a std::string because == on two char pointers would compare addresses, not text.
  bool claims = std::string(c.program) == PRINTDESK_SCALED_BINARY;
  // A file an earlier run left; printdesk_basic leaves it as it is.
  if (!claims) replace_file(folder_, "Screen_Interface.txt", kGoodFile, kWritten);

  LiveRun desk;
  ASSERT_TRUE(start_live(desk, {c.program}, folder_, true));
  ASSERT_TRUE(send_input(desk, "2\nuserA letter.txt\n"));
  // The prompt shows that the program is past its start and at work in the folder, so the answers
  // below are not about a program still loading.
  ASSERT_TRUE(wait_for_output(desk, "Input : UserName")) << desk.out;
  if (claims) {
    // The job's status write shows under a panel that knows printdesk runs.
    std::string said;
    // Asks up to 100 times with 20 ms between, so for at least two seconds if nothing comes. The
    // loop leaves on any answer other than "no status written yet", so a wrong one is reported at
    // once and not waited out.
    for (int tries = 0; tries < 100; ++tries) {
      said = presence();
      if (said != header() + "printdesk is running; no status written yet\n") break;
      ::usleep(20000);
    }
    // Cut before the time, as the moment of printdesk's write is not known to the test.
    const std::string running = header() + "printdesk is running; status as of ";
    EXPECT_EQ(said.substr(0, running.size()), running) << said;
  } else {
    // printdesk_basic is running at this moment, yet the panel must still describe the earlier
    // run's file with its old time.
    EXPECT_EQ(presence(), header() + ended());
  }

  // The exit choice goes back to the main menu first and then picks 4, and the program must end
  // with status 0.
  if (c.signo == 0) {
    ASSERT_TRUE(send_input(desk, "return main\n4\n"));
    EXPECT_EQ(wait_for_end(desk), 0);
  } else {
    // The result is not compared: a process ended by SIGKILL has no exit status of its own
    // choosing.
    stop_live(desk, c.signo);
  }
  // modified_at() below needs the file to exist.
  ASSERT_TRUE(std::filesystem::exists(status));
  if (!claims) {
    // The unchanged time shows that printdesk_basic did not write the file, even with the same
    // text.
    EXPECT_EQ(modified_at(status), kWritten);
  }
  // The time is read from the file because printdesk has rewritten it since the start. This look
  // comes after the program's end, when the lock must be free again.
  EXPECT_EQ(presence(), header() + "printdesk is not running in this folder; last state as of " +
                            clock_time(modified_at(status)) + "\n");
}

// The first two rows must end in the same answer: the system drops a flock lock when the process
// holding it ends, so a killed printdesk leaves no claim behind, just as one that left by its
// menu.
INSTANTIATE_TEST_SUITE_P(
    Endings, ScreenRealPrintdeskTest,
    ::testing::Values(Ending{"ExitChoice", PRINTDESK_SCALED_BINARY, 0},
                      Ending{"KilledWithSigkill", PRINTDESK_SCALED_BINARY, SIGKILL},
                      Ending{"BasicRunsUnclaimed", PRINTDESK_BASIC_SCALED_BINARY, 0}),
    case_name<Ending>);

// A panel asks with a shared lock, woken by printdesk's own opening of the
// folder, so printdesk may find the lock taken for a moment as it starts; it
// must still claim the folder. The program itself: it tries again for a
// tenth of a second of real time, which the scaled clock would shorten.
TEST_F(ScreenOnceTest, APanelAskingAsPrintdeskStartsDoesNotCostItsClaim) {
  // The lock below has to be let go just after printdesk's first try, and without news of the open
  // that moment could not be found.
  if (!opens_observable()) GTEST_SKIP() << "this system does not tell when printdesk opens its folder";
  // The lock is taken on the folder itself, not on a file in it. O_CLOEXEC keeps the printdesk
  // started below from inheriting this descriptor and with it a share in the locked open file.
  int asking = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(asking, 0);
  // A shared lock stands beside other shared ones but keeps out an exclusive one, so while it is
  // held printdesk cannot claim the folder.
  ASSERT_EQ(::flock(asking, LOCK_SH), 0);
  FolderOpens opens;
  // Set after the test's own open and before printdesk starts, so the open that is waited for is
  // printdesk's.
  ASSERT_TRUE(watch_opens(opens, folder_));

  // From here the order matters: start, see the open, hold the lock about 20 ms more so that the
  // first try meets it, then let go well within the tenth of a second for which printdesk keeps
  // trying.
  LiveRun desk;
  ASSERT_TRUE(start_live(desk, {PRINTDESK_BINARY}, folder_, true));
  // printdesk's open of its folder, just before it tries the lock.
  ASSERT_TRUE(wait_for_open(opens, 5000));
  ::usleep(20000);
  ::flock(asking, LOCK_UN);
  ::close(asking);

  // Once the menu is shown the start is over, so the claim has either been made or been given up.
  ASSERT_TRUE(wait_for_output(desk, "4. Exit Programm")) << desk.out;
  FinishedRun run = once();
  // Ends at the semicolon, since whether a status has been written yet does not matter to the
  // claim.
  const std::string running = header() + "printdesk is running; ";
  EXPECT_EQ(run.out.substr(0, running.size()), running) << run.out;
  ASSERT_TRUE(send_input(desk, "4\n"));
  EXPECT_EQ(wait_for_end(desk), 0);
}

// The folder exists and just the file is missing, so this is a normal answer on standard output,
// unlike a missing folder, though the status is 1 in both.
TEST_F(ScreenOnceTest, MissingFileIsWaitedForAndFails) {
  FinishedRun run = once();
  EXPECT_EQ(run.out, "waiting for printdesk in " + folder_.string() + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_status, 1);
}

TEST_F(ScreenOnceTest, ThingsThatAreNotAFileAreUnreadable) {
  std::filesystem::path status = folder_ / "Screen_Interface.txt";
  // A folder under the status file's name exists, so it must not be taken for a missing file and
  // waited for.
  std::filesystem::create_directory(status);
  FinishedRun as_folder = once();
  EXPECT_EQ(as_folder.out, unreadable());
  EXPECT_EQ(as_folder.exit_status, 1);

  // mkfifo() refuses a name that exists, so the folder has to go first.
  std::filesystem::remove(status);
  ASSERT_EQ(::mkfifo(status.c_str(), 0644), 0);
  // No writer will ever come: a reader that waited for one would time out.
  FinishedRun as_fifo = once();
  EXPECT_FALSE(as_fifo.timed_out);
  EXPECT_EQ(as_fifo.out, unreadable());
  EXPECT_EQ(as_fifo.exit_status, 1);
}

TEST_F(ScreenOnceTest, WithoutAFolderTheCurrentOneIsShownByItsFullName) {
  // Written without a stamp, as just the first line of the output is compared below.
  replace_file(folder_, "Screen_Interface.txt", "100\n300000\nuserA\n0\n0\nnotexist\n0\n");
  FinishedRun run = run_to_end({kRealScreen, "--once"}, folder_);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), header());
  EXPECT_EQ(run.exit_status, 0);

  // However it is given, by its full name.
  for (const std::string& given : {std::string("."), std::string("./"),
                                   "../" + folder_.filename().string() + "/."}) {
    // Run inside the folder, so all three forms lead back to it. For a folder named x the last is
    // "../x/.", and the header must show neither the dots nor a trailing slash.
    FinishedRun relative = run_to_end({kRealScreen, "--once", given}, folder_);
    EXPECT_EQ(relative.out.substr(0, relative.out.find('\n') + 1), header()) << given;
    EXPECT_EQ(relative.exit_status, 0) << given;
  }
}

// A folder that cannot be watched is an error on standard error with nothing on standard output,
// and the message tells a missing folder from a path that is something else.
TEST_F(ScreenOnceTest, AFolderThatIsNotThereIsAnError) {
  std::string gone = (folder_ / "gone").string();
  FinishedRun missing = run_to_end({kRealScreen, "--once", gone}, folder_);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "printdesk_screen: cannot watch " + gone + ": No such file or directory\n");
  EXPECT_EQ(missing.exit_status, 1);

  replace_file(folder_, "plain.txt", "not a folder\n");
  std::string file = (folder_ / "plain.txt").string();
  // Given without --once, so the check must come before the live display starts; a panel that
  // began to wait here would not end by itself.
  FinishedRun not_folder = run_to_end({kRealScreen, file}, folder_);
  EXPECT_EQ(not_folder.out, "");
  EXPECT_EQ(not_folder.err, "printdesk_screen: cannot watch " + file + ": not a folder\n");
  EXPECT_EQ(not_folder.exit_status, 1);
}

// Arguments after the program's name and the answer to them. Standard output is compared by its
// start, so a row need not repeat the whole help text, while standard error is compared in full.
struct CommandLine {
  const char* name;
  std::vector<std::string> args;
  // 0 for help and version, 2 for a command line that is not understood, 1 for a well-formed one
  // whose folder cannot be watched.
  int exit_status;
  const char* out_start;  // what stdout begins with
  const char* err;        // stderr exactly
  // A case the program gets wrong today: the row says what it should do,
  // and is skipped, naming the defect, while it still fails.
  const char* defect = nullptr;
};

void PrintTo(const CommandLine& c, std::ostream* os) { *os << c.name; }

class ScreenCommandLineTest : public ScreenOnceTest,
                              public ::testing::WithParamInterface<CommandLine> {};

// Kept apart from the test so that the same checks can run either directly or with their failures
// caught.
void check_answer(const CommandLine& c, const FinishedRun& run) {
  EXPECT_EQ(run.out.substr(0, std::string(c.out_start).size()), c.out_start);
  // An empty start matches any output, so a row that wants none needs this second check.
  if (std::string(c.out_start).empty()) {
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(run.exit_status, c.exit_status);
}

TEST_P(ScreenCommandLineTest, Answers) {
  std::vector<std::string> args{kRealScreen};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  FinishedRun run = run_to_end(args, folder_);
  if (GetParam().defect == nullptr) {
    check_answer(GetParam(), run);
    return;
  }
  testing::TestPartResultArray failures;
  {
    // Catches the failures of this thread for as long as it lives. The inner block ends it before
    // the verdict below, which would otherwise be caught as well.
    testing::ScopedFakeTestPartResultReporter intercept(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    check_answer(GetParam(), run);
  }
  // A marked row whose checks all hold is made to fail, so a mark cannot stay on after the
  // behaviour has come right.
  if (failures.size() == 0) {
    ADD_FAILURE() << "the defect is mended (" << GetParam().defect << "): drop the row's mark";
  } else {
    GTEST_SKIP() << "known defect: " << GetParam().defect;
  }
}

// The three programs answer what they do not take in the same shape: the
// complaint naming the argument, the hint to --help, status 2, nothing on
// standard output.
TEST_F(ScreenOnceTest, AllThreeProgramsAnswerAnUnknownOptionAlike) {
  struct Program {
    std::string binary;
    std::string name;
  };
  // The name is what the program calls itself in its messages, not its file's name: the build on
  // the scaled clock must still answer as printdesk_basic.
  const Program programs[] = {{kRealScreen, "printdesk_screen"},
                              {PRINTDESK_BINARY, "printdesk"},
                              {PRINTDESK_BASIC_SCALED_BINARY, "printdesk_basic"}};
  for (const Program& p : programs) {
    // The escape byte at the end must come back as "?", so that an argument cannot send control
    // sequences to the terminal through the complaint.
    FinishedRun run = run_to_end({p.binary, "--bogus\x1b"}, folder_);
    EXPECT_EQ(run.exit_status, 2) << p.name;
    EXPECT_EQ(run.out, "") << p.name;
    std::string hint = "Try '" + p.name + " --help' for more information.\n";
    EXPECT_TRUE(run.err.starts_with(p.name + ": ")) << run.err;
    EXPECT_NE(run.err.find("'--bogus?'"), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n" + hint)) << run.err;
    // With the start and end checked above, two newlines leave room for exactly one line of
    // complaint and one of hint.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, ScreenCommandLineTest,
    ::testing::Values(
        CommandLine{"Help", {"--help"}, 0, "Usage: printdesk_screen [--once] [--poll] [FOLDER]\n", ""},
        CommandLine{"ShortHelp", {"-h"}, 0, "Usage: printdesk_screen", ""},
        CommandLine{"HelpWinsOverTheRest", {"--once", "--help", "x"}, 0, "Usage:", ""},
        CommandLine{"Version", {"--version"}, 0, "printdesk_screen " PRINTDESK_VERSION "\n", ""},
        CommandLine{"UnknownOption", {"--colour"}, 2, "",
                    "printdesk_screen: unknown option '--colour'\n"
                    "Try 'printdesk_screen --help' for more information.\n"},
        CommandLine{"UnknownShortOption", {"-x", "--once"}, 2, "",
                    "printdesk_screen: unknown option '-x'\n"
                    "Try 'printdesk_screen --help' for more information.\n"},
        CommandLine{"UnknownOptionAfterKnownOnes", {"--once", "--poll", "--colour=red"}, 2, "",
                    "printdesk_screen: unknown option '--colour=red'\n"
                    "Try 'printdesk_screen --help' for more information.\n"},
        CommandLine{"ControlBytesOfAnOption", {"--x\x1b[2J\x7f\t"}, 2, "",
                    "printdesk_screen: unknown option '--x?[2J?" "?'\n"
                    "Try 'printdesk_screen --help' for more information.\n"},
        CommandLine{"TwoFolders", {"--once", "a", "b"}, 2, "",
                    "printdesk_screen: only one folder can be watched, got 'b' too\n"
                    "Try 'printdesk_screen --help' for more information.\n"},
        CommandLine{"EmptyFolderName", {"--once", ""}, 2, "",
                    "printdesk_screen: the folder name is empty\n"
                    "Try 'printdesk_screen --help' for more information.\n"},
        CommandLine{"FolderAfterDoubleDash", {"--once", "--", "--help"}, 1, "",
                    "printdesk_screen: cannot watch --help: No such file or directory\n"}),
    case_name<CommandLine>);

// Splits at the newlines and leaves them out; an empty line stays as an empty string, so
// "a\n\nb\n" gives "a", "" and "b". The text must end with a newline, as the panel's output does,
// since start moves on from the one just found.
std::vector<std::string> panel_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Beside printdesk itself, on the system's clock: the pace of its pages is
// what the forecasts are about.
class ScreenBesidePrintdeskTest : public ScreenOnceTest {
 protected:
  // The base's SetUp() comes first because it makes the folder these files go into. A page takes
  // ten lines, the last one perhaps fewer: 45 make 5 pages and 3 make 1. The 1010 of huge.txt make
  // 101, one more than the 100 sheets the printer can hold.
  void SetUp() override {
    ScreenOnceTest::SetUp();
    replace_file(folder_, "letter.txt", numbered_words(45, "letter line"));  // 5 pages
    replace_file(folder_, "memo.txt", numbered_words(3, "memo line"));       // 1 page
    replace_file(folder_, "report.txt", numbered_words(15, "report line"));  // 2 pages
    replace_file(folder_, "huge.txt", numbered_words(1010, "huge line"));    // 101 pages
  }
  // The detailed status as printdesk last wrote it, once it says what;
  // nothing when it did not within timeout_ms.
  std::optional<printdesk::DetailedStatus> details_when(
      const std::function<bool(const printdesk::DetailedStatus&)>& what, int timeout_ms) {
    // A steady clock, so a change of the system's time cannot shorten or stretch the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      // Goes through the panel's own reader rather than its printed text, which gives forecasts in
      // milliseconds. A look comes about every 10 ms, so what is asked for should last longer than
      // that.
      printdesk::PanelReading reading = printdesk::read_panel_status(folder_.string());
      // A reading without details, as before printdesk's first write, counts as "not yet" and not
      // as a failure.
      if (reading.details && what(*reading.details)) return reading.details;
      ::usleep(10000);
    }
    return std::nullopt;
  }
};

// Three jobs queued behind a printing letter: the panel lists them in order
// with their users and files, the letter's page k of n, when each waiting
// job is expected to print and whether the stock lasts for it; once they
// are done, each in the last jobs with its outcome, and every expected time
// within a second of when the job really started and ended.
TEST_F(ScreenBesidePrintdeskTest, ListsTheQueueWithItsForecastsAndTheyComeTrue) {
  LiveRun desk;
  ASSERT_TRUE(start_live(desk, {PRINTDESK_BINARY}, folder_, true));
  ASSERT_TRUE(send_input(desk, "2\nuserA letter.txt\nuserB memo.txt\nuserC report.txt\n"
                               "userA huge.txt\n"));
  // Waits until three jobs are queued, the need of the third is known and the letter is not on its
  // last page, which leaves time to run the panel while it still prints.
  std::optional<printdesk::DetailedStatus> foretold =
      details_when([](const printdesk::DetailedStatus& d) {
        return d.queue.size() == 3 && d.queue[2].need.known && d.printing.page < d.printing.pages;
      }, 8000);
  ASSERT_TRUE(foretold.has_value()) << desk.out;
  FinishedRun shown = once();
  std::vector<std::string> lines = panel_lines(shown.out);
  // The lines are picked by number below: 0 and 1 are the header and presence, 2 and 3 the stock,
  // 4 the state, 5 and 6 the job printing, 7 to 9 the queue.
  ASSERT_GE(lines.size(), 10u) << shown.out;
  EXPECT_EQ(lines[4], "state  printing") << shown.out;
  const std::string head = "head   userA letter.txt -> 2";  // its output, named by the year
  EXPECT_EQ(lines[5].substr(0, head.size()), head) << shown.out;
  // The page may move on between the wait above and this look, so the total of 5 is checked and
  // the current page is not.
  EXPECT_NE(lines[6].find("] page "), std::string::npos) << shown.out;
  EXPECT_NE(lines[6].find(" of 5, line "), std::string::npos) << shown.out;
  // Stops before the expected time, which depends on when the test runs; the forecasts themselves
  // are compared further down.
  const std::string memo = "next   1. userB memo.txt, 1 sheet, prints ";
  const std::string report = "       2. userC report.txt, 2 sheets, prints ";
  // The shortage counts the jobs ahead: 100 sheets less 5, 1 and 2 leave 92, and 101 less 92 is 9.
  const std::string huge =
      "       3. userA huge.txt, 101 sheets, refused: short of 9 sheets, refill first";
  EXPECT_EQ(lines[7].substr(0, memo.size()), memo) << shown.out;
  EXPECT_EQ(lines[8].substr(0, report.size()), report) << shown.out;
  EXPECT_NE(lines[8].find(" to "), std::string::npos) << shown.out;
  EXPECT_EQ(lines[9], huge) << shown.out;

  // The run's last write: the four jobs done, the flags cleared.
  std::optional<printdesk::DetailedStatus> done =
      details_when([](const printdesk::DetailedStatus& d) {
        return d.ended.size() == 4 && !d.seven.printing;
      }, 10000);
  // Stops here when the wait ran out, as the optional is read without a check from now on.
  ASSERT_TRUE(done.has_value()) << desk.out;
  // Latest first: the huge job, the report, the memo, the letter.
  ASSERT_EQ(done->ended[0].file, "huge.txt");
  EXPECT_EQ(done->ended[0].outcome, "refused_paper");
  // The queue is in printing order and the ended jobs are latest first, so place p is found at 2 -
  // p: the memo from 0 to 2, the report from 1 to 1, the huge job from 2 to 0. The refused job is
  // timed too.
  for (std::size_t place = 0; place < 3; ++place) {
    const printdesk::DetailQueued& job = foretold->queue[place];
    const printdesk::DetailEnded& real = done->ended[2 - place];
    ASSERT_EQ(real.file, job.file);
    // Times are in milliseconds, and a job may be up to a second early or late.
    EXPECT_LE(std::llabs(real.taken.ms - job.forecast.starts.ms), 1000) << job.file;
    EXPECT_LE(std::llabs(real.ended.ms - job.forecast.ends.ms), 1000) << job.file;
  }
  // The letter was printing, not queued, when the forecast was taken, so its expected end comes
  // from the printing part. It ended first and therefore stands last.
  EXPECT_LE(std::llabs(done->ended[3].ended.ms - foretold->printing.ends.ms), 1000);

  // The lines are searched for without their beginning, where the time of each job's end cannot be
  // known beforehand.
  FinishedRun after = once();
  EXPECT_NE(after.out.find(" userA huge.txt refused: paper\n"), std::string::npos) << after.out;
  EXPECT_NE(after.out.find(" userC report.txt printed\n"), std::string::npos) << after.out;
  EXPECT_NE(after.out.find(" userB memo.txt printed\n"), std::string::npos) << after.out;
  EXPECT_NE(after.out.find(" userA letter.txt printed\n"), std::string::npos) << after.out;
  EXPECT_NE(after.out.find("said   "), std::string::npos) << after.out;
  EXPECT_NE(after.out.find(" Paper is not enough...Request Admin\n"), std::string::npos)
      << after.out;
  ASSERT_TRUE(send_input(desk, "return main\n4\n"));
  EXPECT_EQ(wait_for_end(desk), 0);
}

// printdesk killed mid-job leaves its last state: the panel says so, and
// says what it was printing and how far it had come, never that it prints.
TEST_F(ScreenBesidePrintdeskTest, AfterKillNineThePanelDoesNotShowPrinting) {
  LiveRun desk;
  ASSERT_TRUE(start_live(desk, {PRINTDESK_BINARY}, folder_, true));
  ASSERT_TRUE(send_input(desk, "2\nuserA letter.txt\n"));
  // Page 2 of 5 is surely inside the job: it has begun, and pages are left to print.
  std::optional<printdesk::DetailedStatus> printing =
      details_when([](const printdesk::DetailedStatus& d) { return d.printing.page == 2; }, 5000);
  ASSERT_TRUE(printing.has_value()) << desk.out;
  // SIGKILL cannot be caught, so printdesk has no chance to write a closing state and the file
  // keeps the printing one.
  stop_live(desk, SIGKILL);
  const std::filesystem::path status = folder_ / "Screen_Interface.txt";
  // Read after the kill, when no later write can change it.
  std::string when = clock_time(modified_at(status));
  FinishedRun shown = once();
  // A readable file left behind counts as success, even though its printdesk died.
  EXPECT_EQ(shown.exit_status, 0);
  std::vector<std::string> lines = panel_lines(shown.out);
  ASSERT_GE(lines.size(), 6u) << shown.out;
  EXPECT_EQ(lines[1], "printdesk is not running in this folder; last state as of " + when);
  // The detailed status lets the panel name the file and the page, where the seven lines alone
  // give just "userA's job".
  EXPECT_EQ(lines[4], "state  printdesk stopped while printing userA's letter.txt, page 2 of 5, at " +
                          when)
      << shown.out;
  // The search includes the word "state" and its two blanks, so the "while printing" of the
  // expected line does not match it.
  EXPECT_EQ(shown.out.find("state  printing"), std::string::npos) << shown.out;
  EXPECT_EQ(shown.out.find("ends "), std::string::npos) << "no forecast of a printer gone";
}

}  // namespace
