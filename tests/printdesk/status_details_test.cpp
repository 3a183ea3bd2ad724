// printdesk's detailed status beside Screen_Interface.txt: written at every
// rewrite from the same snapshot (the two never disagree on the stock, the
// flags or the users), what it tells at each step of a session (the queue,
// the printing job, the jobs ended with their outcome, a refill, the last
// message, each waiting job's forecast against what then happened), whole
// for a reader at every moment, safe and bounded whatever the names, and
// its failures told once. Read back with the panel's own reader.
#include "printdesk/status_details.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "admin/refill.h"
#include "basic/job_thread.h"
#include "console/print_control.h"
#include "printdesk/status_file.h"
#include "printing/job_queue.h"
#include "screen/details_read.h"
#include "screen/json_read.h"
#include "screen/status_read.h"
#include "state/details_notes.h"
#include "state/state_change.h"
#include "state/status_details_format.h"
#include "support/engine_fixture.h"
#include "support/line_ends.h"
#include "support/lock_watch.h"

using namespace printdesk;

namespace {

// One rewrite: the seven lines and the details put in place with them.
struct Written {
  PrinterStatus seven;
  DetailedStatus details;
};

std::string seven_text(const PrinterStatus& s) {
  return std::to_string(s.paper) + " " + std::to_string(s.ink) + " [" + s.head_user + "] " +
         std::to_string(s.printing) + std::to_string(s.stopping) + " [" + s.next_user + "] " +
         std::to_string(s.next_sheets);
}

// Every rewrite recorded, each pair read back as a display reads it; fails
// the test when a file is not whole or the two disagree.
std::vector<Written> recorded_rewrites() {
  std::vector<std::string> lines = fake::status_writes();
  std::vector<std::string> details = fake::status_details_writes();
  EXPECT_EQ(details.size(), lines.size()) << "each rewrite writes both";
  std::vector<Written> all;
  for (std::size_t i = 0; i < std::min(lines.size(), details.size()); ++i) {
    std::optional<PrinterStatus> seven = parse_status(file_as_written(lines[i]));
    std::optional<DetailedStatus> detailed = parse_details(details[i]);
    EXPECT_TRUE(seven.has_value()) << lines[i];
    EXPECT_TRUE(detailed.has_value()) << details[i];
    if (!seven || !detailed) continue;
    EXPECT_EQ(seven_text(detailed->seven), seven_text(*seven)) << "rewrite " << i << "\n" << details[i];
    all.push_back(Written{*seven, *detailed});
  }
  return all;
}

std::string queue_line(const DetailedStatus& d) {
  std::string text;
  for (const DetailQueued& job : d.queue) {
    text += std::to_string(job.place) + "." + job.user + ":" + job.file + "(" +
            (job.need.known ? std::to_string(job.need.sheets) : "?") + ")" + job.forecast.verdict +
            " ";
  }
  return text;
}

std::string ended_line(const DetailedStatus& d) {
  std::string text;
  for (const DetailEnded& job : d.ended) {
    text += job.user + ":" + job.file + " " + job.outcome;
    if (!job.message.empty()) text += " \"" + job.message + "\"";
    text += "; ";
  }
  return text;
}

// The first rewrite at or after `from` that satisfies what.
const Written* first_rewrite(const std::vector<Written>& all, std::size_t from,
                     const std::function<bool(const Written&)>& what, std::size_t* at = nullptr) {
  for (std::size_t i = from; i < all.size(); ++i) {
    if (what(all[i])) {
      if (at != nullptr) *at = i;
      return &all[i];
    }
  }
  return nullptr;
}

class StatusDetailsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    write_file("letter.txt", numbered_lines(23));  // 3 pages
    write_file("memo.txt", numbered_lines(3));     // 1 page
    write_file("report.txt", numbered_lines(15));  // 2 pages
    write_file("notes.txt", numbered_lines(12));   // 2 pages
    fake::record_status_writes();
  }

  const JobThreadBody& job() { return program(kEnginePrograms[0]).job_thread; }
  // Every job thread runs on this thread: the first prints the whole queue.
  void ask(const char* user, const char* file) { job()(printer, PrintRequest{user, file}); }
  void stop() { Print_Control(printer, PrintRequest{"stop", "print"}, job()); }
  // Once, at the first page's pause (on the worker, holding no lock).
  void at_first_pause(std::function<void()> act) {
    auto pending = std::make_shared<std::function<void()>>(std::move(act));
    fake::on_sleep([pending](int ms) {
      if (ms != 1000 || !*pending) return;
      std::function<void()> now = std::move(*pending);
      *pending = nullptr;
      now();
    });
  }
  void set_stock(double paper, double ink) {
    MutexLock hold(printer.lock);
    printer.Real_Ink_paper[0] = paper;
    printer.Real_Ink_paper[1] = ink;
  }
  void session(const std::function<void()>& act) {
    start_capture();
    act();
    said_ = captured();
  }
  std::string said_;
};

// Four jobs queued behind a printing letter and a fifth turned away: the
// queue in order with each job's need and forecast, then each job's end,
// and every forecast start and end against when the job really was taken
// and ended (the fake clock moves only by the pauses, so they are exact).
TEST_F(StatusDetailsTest, AQueueOfFiveForetoldAndDone) {
  session([this] {
    at_first_pause([this] {
      ask("userB", "memo.txt");
      ask("userC", "report.txt");
      ask("userA", "notes.txt");
      ask("userB", "gone.txt");
      ask("userC", "memo.txt");  // a sixth: no room
    });
    ask("userA", "letter.txt");
  });
  std::vector<Written> all = recorded_rewrites();
  ASSERT_FALSE(all.empty());

  // Queued first, before the worker took it; then admitted and printing.
  EXPECT_EQ(all[0].details.printing.stage, "queued");
  const Written* admitted = first_rewrite(all, 0, [](const Written& w) {
    return w.details.printing.stage == "printing";
  });
  ASSERT_NE(admitted, nullptr);
  EXPECT_EQ(admitted->details.printing.output, "20261222101500.txt");
  EXPECT_EQ(admitted->details.printing.pages, 3);
  EXPECT_EQ(admitted->details.printing.page, 1);
  EXPECT_EQ(admitted->details.printing.need.ink, 175);

  std::size_t full_at = 0;
  const Written* full = first_rewrite(all, 0, [](const Written& w) {
    return !w.details.ended.empty() && w.details.ended[0].outcome == "queue_full";
  }, &full_at);
  ASSERT_NE(full, nullptr);
  const DetailedStatus& d = full->details;
  EXPECT_EQ(queue_line(d),
            "1.userB:memo.txt(1)prints 2.userC:report.txt(2)prints 3.userA:notes.txt(2)prints "
            "4.userB:gone.txt(?)file_missing ");
  ASSERT_EQ(d.queue.size(), 4u);
  EXPECT_FALSE(d.queue[3].found);
  EXPECT_EQ(ended_line(d), "userC:memo.txt queue_full \"OverFlow!\"; ");
  EXPECT_EQ(d.printing.user, "userA");
  EXPECT_EQ(d.printing.page, 2);  // the first page printed, the second next
  EXPECT_EQ(d.printing.line, 10);
  EXPECT_EQ(d.printing.sheets_used, 1);
  EXPECT_EQ(d.printing.ink_used, 71);

  // Nothing changes the pace from here on: each forecast is what happens.
  const DetailedStatus& last = all.back().details;
  ASSERT_EQ(last.ended.size(), 6u) << ended_line(last);
  EXPECT_EQ(ended_line(last),
            "userB:gone.txt file_missing \"Not exist File!!.\"; userA:notes.txt printed; "
            "userC:report.txt printed; userB:memo.txt printed; userA:letter.txt printed; "
            "userC:memo.txt queue_full \"OverFlow!\"; ");
  for (std::size_t place = 0; place < d.queue.size(); ++place) {
    const DetailQueued& foretold = d.queue[place];
    const DetailEnded& done = last.ended[d.queue.size() - 1 - place];
    ASSERT_EQ(done.file, foretold.file);
    EXPECT_EQ(done.taken.ms, foretold.forecast.starts.ms) << foretold.file;
    EXPECT_EQ(done.ended.ms, foretold.forecast.ends.ms) << foretold.file;
  }
  EXPECT_EQ(last.ended[4].ended.ms, d.printing.ends.ms) << "the letter's end";
  EXPECT_EQ(last.message.text, "Not exist File!!.");
  EXPECT_EQ(last.message.file, "gone.txt");
  EXPECT_FALSE(last.printing.present);
  EXPECT_TRUE(last.queue.empty());
}

// A stop: from then on every waiting job is foretold to be skipped, and each
// ends stopped.
TEST_F(StatusDetailsTest, AfterAStopNothingWaitingPrints) {
  session([this] {
    at_first_pause([this] {
      ask("userB", "memo.txt");
      ask("userC", "report.txt");
      stop();
    });
    ask("userA", "letter.txt");
  });
  std::vector<Written> all = recorded_rewrites();
  const Written* stopping = first_rewrite(all, 0, [](const Written& w) { return w.seven.stopping; });
  ASSERT_NE(stopping, nullptr);
  EXPECT_EQ(queue_line(stopping->details), "1.userB:memo.txt(1)stopped 2.userC:report.txt(2)stopped ");
  EXPECT_EQ(stopping->details.printing.forecast.verdict, "stopped");
  EXPECT_EQ(ended_line(all.back().details),
            "userC:report.txt stopped; userB:memo.txt stopped; userA:letter.txt stopped; ");
}

// Refusals and a missing file, each with what was said of it, the latest
// being the last message.
TEST_F(StatusDetailsTest, EachEndIsToldWithItsOutcomeAndMessage) {
  struct Case {
    double paper;
    double ink;
    const char* file;
    const char* ended;
  };
  const Case cases[] = {
      {100, 10, "memo.txt", "userA:memo.txt refused_ink \"Ink is not enough...Request Admin\"; "},
      {0, 300000, "memo.txt",
       "userA:memo.txt refused_paper \"Paper is not enough...Request Admin\"; "},
      {0, 10, "memo.txt",
       "userA:memo.txt refused_ink_and_paper \"Ink & Paper are not enough...Request Admin\"; "},
      {100, 300000, "gone.txt", "userA:gone.txt file_missing \"Not exist File!!.\"; "},
      {100, 300000, "memo.txt", "userA:memo.txt printed; "},
  };
  for (const Case& c : cases) {
    fresh_printer();
    fake::record_status_writes();
    set_stock(c.paper, c.ink);
    session([this, &c] { ask("userA", c.file); });
    std::vector<Written> all = recorded_rewrites();
    ASSERT_FALSE(all.empty());
    const DetailedStatus& last = all.back().details;
    EXPECT_EQ(ended_line(last), c.ended) << c.ended;
    ASSERT_EQ(last.ended.size(), 1u);
    if (last.ended[0].message.empty()) {
      EXPECT_FALSE(last.message.present);
    } else {
      EXPECT_EQ(last.message.text, last.ended[0].message);
      EXPECT_EQ(last.message.user, "userA");
      EXPECT_EQ(last.message.file, c.file);
    }
  }
}

// A job foretold to be refused for paper, as the letter ahead of it will
// leave the stock, is refused when its turn comes; and one foretold to
// print behind it does.
TEST_F(StatusDetailsTest, AJobForetoldToBeRefusedForPaperIsRefused) {
  set_stock(4, 300000);
  session([this] {
    at_first_pause([this] {
      ask("userB", "report.txt");
      ask("userC", "memo.txt");
    });
    ask("userA", "letter.txt");
  });
  std::vector<Written> all = recorded_rewrites();
  const Written* both = first_rewrite(all, 0, [](const Written& w) {
    return w.details.queue.size() == 2 && w.details.queue[1].need.known;
  });
  ASSERT_NE(both, nullptr);
  const DetailQueued& report = both->details.queue[0];
  EXPECT_EQ(report.forecast.verdict, "refused");
  EXPECT_EQ(report.forecast.short_sheets, 1);  // 4 - 3 for the letter = 1, needs 2
  EXPECT_EQ(report.forecast.short_ink, 0);
  EXPECT_EQ(both->details.queue[1].forecast.verdict, "prints");
  EXPECT_EQ(ended_line(all.back().details),
            "userC:memo.txt printed; "
            "userB:report.txt refused_paper \"Paper is not enough...Request Admin\"; "
            "userA:letter.txt printed; ");
  ASSERT_EQ(all.back().details.ended.size(), 3u);
  EXPECT_EQ(all.back().details.ended[0].taken.ms, both->details.queue[1].forecast.starts.ms);
}

// A refill while the letter prints is shown step by step, and it moves the
// forecast: the notes, short of paper before it, print once it is in.
TEST_F(StatusDetailsTest, ARefillWhilePrintingIsShownAndMovesTheForecast) {
  set_stock(5, 300000);
  session([this] {
    at_first_pause([this] {
      ask("userB", "report.txt");
      ask("userC", "notes.txt");
      double request[2] = {25, 0};
      Refill_ink_paper(printer, request);
    });
    ask("userA", "letter.txt");
  });
  std::vector<Written> all = recorded_rewrites();
  std::size_t before_at = 0;
  const Written* before = first_rewrite(all, 0, [](const Written& w) {
    return w.details.queue.size() == 2 && w.details.queue[1].need.known;
  }, &before_at);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->details.queue[1].forecast.verdict, "refused");
  EXPECT_EQ(before->details.queue[1].forecast.short_sheets, 2);
  EXPECT_FALSE(before->details.refill.present);

  std::vector<long long> added;
  std::size_t step_at = 0;
  for (std::size_t i = before_at; i < all.size(); ++i) {
    const DetailRefill& refill = all[i].details.refill;
    if (!refill.present) continue;
    if (added.empty()) step_at = i;
    EXPECT_TRUE(refill.paper);
    EXPECT_EQ(refill.asked, 25);
    added.push_back(refill.added);
  }
  // The last step ends the refill: its rewrite shows none under way.
  EXPECT_EQ(added, (std::vector<long long>{10, 20}));
  ASSERT_GT(step_at, 0u);
  EXPECT_EQ(all[step_at].details.queue[1].forecast.verdict, "prints");
  EXPECT_EQ(ended_line(all.back().details),
            "userC:notes.txt printed; userB:report.txt printed; userA:letter.txt printed; ");
}

// One snapshot for both: a change that comes while the first file of a
// rewrite is put in place is in neither, and in both of the next rewrite.
TEST_F(StatusDetailsTest, BothFilesOfARewriteShowOneSnapshot) {
  using platform::PausePoint;
  program(kEnginePrograms[0]);  // printdesk's wiring: both files
  fake::hold_at(PausePoint::kStatusBeforeRename);
  std::thread first_rewrite([this] { state_changed(printer); });
  ASSERT_TRUE(fake::wait_until_held(PausePoint::kStatusBeforeRename));
  set_stock(42, 4242);
  fake::release(PausePoint::kStatusBeforeRename);
  first_rewrite.join();
  state_changed(printer);
  std::vector<Written> all = recorded_rewrites();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].seven.paper, 100);
  EXPECT_EQ(all[0].details.seven.ink, 300000);
  EXPECT_EQ(all[1].seven.paper, 42);
  EXPECT_EQ(all[1].details.seven.ink, 4242);
}

// The file as a display reads it, past the platform seam; false when it is
// not there. On Windows an open that meets the file being replaced fails for
// that moment, and a display opens it again.
bool read_details_as_display(std::string* text) {
  std::ifstream in(kStatusDetailsFileName, std::ios::binary);
#ifdef _WIN32
  for (int tries = 1; !in && tries < 100; ++tries) {
    std::this_thread::yield();
    in.clear();
    in.open(kStatusDetailsFileName, std::ios::binary);
  }
#endif
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Reads the detailed status again and again while it is rewritten: every
// read finds one whole file, and the ink it shows (which the writers only
// raise) never goes back.
TEST_F(StatusDetailsTest, AReaderNeverFindsItHalfWritten) {
  constexpr int kWriters = 4;
  constexpr int kRewrites = 50;
  program(kEnginePrograms[0]);
  set_stock(100, 0);
  state_changed(printer);
  std::mutex reading;
  int reads = 0;
  int not_whole = 0;
  int went_back = 0;
  long long newest = -1;
  std::string first_bad;
  auto read = [&] {
    std::lock_guard<std::mutex> hold(reading);
    ++reads;
    std::string text;
    if (!read_details_as_display(&text)) {
      ++not_whole;
      return;
    }
    std::optional<DetailedStatus> details = parse_details(text);
    if (!details) {
      if (not_whole++ == 0) first_bad = text;
      return;
    }
    if (details->seven.ink < newest) ++went_back;
    newest = std::max<long long>(newest, details->seven.ink);
  };
  fake::set_short_writes(64);
  fake::on_write([&read](const std::string&) { read(); });
  std::atomic<bool> writing{true};
  std::thread display([&] {
    while (writing.load()) {
      read();
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  static int last_ink;  // guarded by the printer's lock
  last_ink = 0;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([this] {
      for (int i = 0; i < kRewrites; ++i) {
        {
          MutexLock hold(printer.lock);
          printer.Real_Ink_paper[1] = ++last_ink;
        }
        state_changed(printer);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  writing = false;
  display.join();
  fake::on_write(nullptr);
  // A rewrite the display kept from its place is in place once it lets go.
  finish_status_file(printer, program(kEnginePrograms[0]).status_file, std::chrono::seconds(10));
  EXPECT_GE(reads, kWriters * kRewrites);
  EXPECT_EQ(not_whole, 0) << first_bad;
  EXPECT_EQ(went_back, 0);
  std::optional<DetailedStatus> last = parse_details(read_file(kStatusDetailsFileName));
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->seven.ink, kWriters * kRewrites);
}

// Names from outside reach the file as JSON a reader can take: controls
// escaped, quotes and backslashes too, bytes that are no part of a character
// as U+FFFD, a long name cut at a character, and the whole within its bound
// however bad every name is.
TEST_F(StatusDetailsTest, NamesAreMadeSafeAndTheFileStaysBounded) {
  program(kEnginePrograms[0]);
  const std::string nasty = std::string("a\"b\\c\x01\x1b[2J\x7f", 10) + "\xff\xc3" + "d\xe6\x97\xa5";
  const std::string long_name(4096, '\x01');
  const std::string wide = "\xea\xb9\x80" + std::string(300, 'x');  // a Hangul syllable first
  {
    MutexLock hold(printer.lock);
    push_Queue(printer, PrintRequest{"userA", "letter.txt"});
    push_Queue(printer, PrintRequest{"userB", nasty});
    push_Queue(printer, PrintRequest{"userC", long_name});
    push_Queue(printer, PrintRequest{"userA", wide});
    for (int i = 0; i < kEndedJobsKept + 5; ++i) {
      note_queue_full(printer, long_name, long_name, std::string(4096, '\x02'), i);
    }
  }
  state_changed(printer);
  std::string text = read_file(kStatusDetailsFileName);
  EXPECT_LE(text.size(), kStatusDetailsMostBytes);
  std::optional<DetailedStatus> details = parse_details(text);
  ASSERT_TRUE(details.has_value()) << text.substr(0, 2000);
  ASSERT_EQ(details->queue.size(), 3u);
  EXPECT_EQ(details->queue[0].file, std::string("a\"b\\c\x01\x1b[2J\x7f", 10) +
                                        "\xef\xbf\xbd\xef\xbf\xbd" + "d\xe6\x97\xa5");
  EXPECT_EQ(details->queue[1].file, std::string(kLongestDetailsName, '\x01'));
  // Cut at a character: the syllable's three bytes and 252 of the rest.
  EXPECT_EQ(details->queue[2].file, "\xea\xb9\x80" + std::string(252, 'x'));
  ASSERT_EQ(details->ended.size(), static_cast<std::size_t>(kEndedJobsKept));
  EXPECT_EQ(details->ended[0].ended.ms, kEndedJobsKept + 4);  // the latest first
  EXPECT_EQ(details->ended[0].message, std::string(kLongestDetailsMessage, '\x02'));
  // No raw control byte anywhere in the text itself.
  EXPECT_EQ(std::count_if(text.begin(), text.end(),
                          [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; }),
            0);
}

// A detailed status that cannot be put in place is told once, with its
// cause, and taken away, so no display shows an old one as the present; the
// seven lines go on. Once it can be written again, that is told once too.
TEST_F(StatusDetailsTest, AFailureIsToldOnceAndLeavesNoOldFile) {
  program(kEnginePrograms[0]);
  state_changed(printer);
  ASSERT_TRUE(file_exists(kStatusDetailsFileName));
  fake::fail_rename_to(kStatusDetailsFileName, EACCES);
  testing::internal::CaptureStderr();
  set_stock(90, 300000);
  for (int i = 0; i < 3; ++i) state_changed(printer);
  EXPECT_FALSE(file_exists(kStatusDetailsFileName));
  EXPECT_EQ(read_file(kStatusFileName), status_lines(90, 300000, "", 0, 0, "notexist", 0));
  fake::clear_file_faults();
  state_changed(printer);
  state_changed(printer);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("The status file ") + kStatusDetailsFileName +
                " cannot be written (Permission denied); printing goes on without it\n"
                "The status file " + kStatusDetailsFileName + " is written again\n");
  EXPECT_TRUE(file_exists(kStatusDetailsFileName));
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == kStatusFileName || name == kStatusDetailsFileName || name.ends_with(".txt"))
        << name << " left behind";
  }
}

TEST_F(StatusDetailsTest, PrintdeskBasicWritesNeitherFile) {
  program(kEnginePrograms[1]);
  session([this] {
    at_first_pause([this] {
      program(kEnginePrograms[1]).job_thread(printer, PrintRequest{"userB", "memo.txt"});
    });
    program(kEnginePrograms[1]).job_thread(printer, PrintRequest{"userA", "letter.txt"});
  });
  EXPECT_EQ(output_files().size(), 2u);
  EXPECT_FALSE(file_exists(kStatusFileName));
  EXPECT_FALSE(file_exists(kStatusDetailsFileName));
  EXPECT_TRUE(fake::status_details_writes().empty());
}

}  // namespace
