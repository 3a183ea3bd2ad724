// Every interleaving of the console and two or three job threads (with a
// stop request, or a signal thread), up to a bound of preemptions, each
// lock and unlock of the printer-state lock and each pause point a
// scheduling point (support/interleavings.h). After each schedule: one
// worker at a time and always one while a job waits; every queued job
// printed, refused with its message or skipped by a stop, once; each
// waiting number the job's place in the queue; the stock down by what the
// outputs hold; the status file's last snapshot the final state; and after
// a signal, a report that names what it left and nothing written after it.
//
// Each scenario runs within one preemption (a worker's sleep lets the others
// go for free), one within two; PRINTDESK_INTERLEAVING_BOUND sets another
// bound for every scenario (make reliability runs 2).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "basic/job_thread.h"
#include "console/print_control.h"
#include "printing/job_launch.h"
#include "printing/job_queue.h"
#include "printdesk/job_thread.h"
#include "printing/shutdown.h"
#include "printdesk/status_file.h"
#include "state/printer.h"
#include "state/state_change.h"
#include "support/engine_fixture.h"
#include "support/engine_programs.h"
#include "support/interleavings.h"

using namespace printdesk;
using interleavings::Point;
using interleavings::PointKind;
using platform::PausePoint;

namespace {

constexpr int kMissing = 0;    // the job's file is not there
constexpr int kPoster = 1001;  // lines: 101 sheets, more than the printer holds

struct Job {
  const char* user;
  const char* file;
  int lines;
};

struct Scenario {
  const char* name;
  std::vector<Job> jobs;  // the console asks for them in this order
  bool stop = false;      // a "stop print" comes beside the requests
  bool signal = false;    // a signal comes beside the requests
  int bound = 1;          // preemptions
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

std::string job_text(const Job& job) {
  std::string text;
  for (int line = 1; line <= job.lines; ++line) {
    text += std::string(job.file) + " line " + std::to_string(line) + "\n";
  }
  return text;
}

bool admissible(const Job& job) { return job.lines != kMissing && job.lines != kPoster; }

// An output as lines, with "#" for each page stamp.
std::vector<std::string> shape_of(const std::string& content) {
  std::vector<std::string> lines;
  std::istringstream in(content);
  std::string line;
  while (std::getline(in, line)) lines.push_back(is_stamp_line(line) ? "#" : line);
  return lines;
}

std::vector<std::string> complete_shape(const Job& job) {
  std::vector<std::string> lines;
  for (int line = 1; line <= job.lines; ++line) {
    lines.push_back(std::string(job.file) + " line " + std::to_string(line));
    if (line % 10 == 0 || line == job.lines) lines.push_back("#");
  }
  return lines;
}

const Scenario* scenario = nullptr;
const EngineProgram* the_program = nullptr;
// The printer of a schedule and the program's parts around it, made afresh
// for each schedule in the same place, so the lock scheduled stays the same.
std::optional<Printer> under_test;
std::optional<ProgramParts> parts;

// The printer's marks as an observer sees them, every thread stopped (taken
// at every lock and unlock, so no names).
struct View {
  int size = 0;
  bool worker = false;
  int printing_flag = 0;
  int stop = 0;
  bool shutdown = false;
};

View view_now() {
  Printer& printer = *under_test;
  View view;
  view.size = printer.arraysize;
  view.worker = printer.worker_running;
  view.printing_flag = printer.printing;
  view.stop = printer.Stop_Signal;
  view.shutdown = printer.shutting_down;
  return view;
}

std::map<std::string, std::string> outputs_now() {
  std::map<std::string, std::string> outputs;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (is_output_name(name)) outputs[name] = read_file(name);
  }
  return outputs;
}

// What one schedule showed, kept by the observer.
struct Record {
  std::map<int, View> at_lock;  // each thread's view as it took the lock
  std::map<int, int> job_of;    // job thread -> the job it queued
  std::map<int, int> place;     // job thread -> jobs ahead of it then
  std::map<int, bool> worker;   // job thread -> it took the worker role
  int role = -1;                // the thread that holds the worker role
  bool stop_seen = false;
  std::string violation;
  bool reported = false;
  int queued_at_report = 0;
  std::string users_at_report[kQueueRows];
  std::string files_at_report[kQueueRows];
  std::map<std::string, std::string> outputs_at_report;
  std::string status_at_report;
  std::string report;
};

Record record;
int signal_thread = -1;

void violated(const std::string& what) {
  if (record.violation.empty()) record.violation = what;
}

int job_named(const std::string& user, const std::string& file) {
  for (int i = 0; i < static_cast<int>(scenario->jobs.size()); ++i) {
    if (user == scenario->jobs[i].user && file == scenario->jobs[i].file) return i;
  }
  return -1;
}

// What a thread's locked step changed, and what must hold whenever the lock
// is free.
void after_step(int thread) {
  Printer& printer = *under_test;
  const View& before = record.at_lock[thread];
  View now = view_now();
  std::string who = "thread " + std::to_string(thread);
  if (now.size == before.size + 1) {
    int job = job_named(printer.userarray[now.size - 1], printer.contentarray[now.size - 1]);
    if (record.job_of.count(thread) != 0) violated(who + " queued a second job");
    record.job_of[thread] = job;
    record.place[thread] = now.size - 1;
  }
  if (!before.worker && now.worker) {
    record.worker[thread] = true;
    record.role = thread;
  }
  if (before.worker && !now.worker) {
    if (now.size != 0) violated(who + " gave up the worker role with jobs queued");
    record.role = -1;
  }
  if (now.stop == 1) record.stop_seen = true;
  if (now.size < 0 || now.size > kQueueRows) violated("the queue holds " + std::to_string(now.size));
  if (printer.Real_Ink_paper[0] < 0 || printer.Real_Ink_paper[1] < 0) violated("the stock went below zero");
  if (!now.shutdown) {
    if (now.size > 0 && !now.worker) {
      violated("after a step of " + who + ", " + std::to_string(now.size) +
               " job(s) wait and no worker will print them");
    }
    if ((now.printing_flag != 0 || now.stop != 0) && !now.worker) {
      violated("after a step of " + who + ", printing or Stop_Signal is set with no worker");
    }
  }
  if (thread == signal_thread && now.shutdown) {
    // The signal's last step is the one its report comes from.
    record.reported = true;
    record.queued_at_report = now.size;
    for (int row = 0; row < kQueueRows; ++row) {
      record.users_at_report[row] = printer.userarray[row];
      record.files_at_report[row] = printer.contentarray[row];
    }
    record.outputs_at_report = outputs_now();
    record.status_at_report = read_file(kStatusFileName);
  }
}

void observe(const Point& point) {
  switch (point.kind) {
    case PointKind::kLocking:
    case PointKind::kSleep:
      break;
    case PointKind::kLocked:
      record.at_lock[point.thread] = view_now();
      break;
    case PointKind::kUnlocked:
      after_step(point.thread);
      break;
    case PointKind::kPause:
      if (point.pause == PausePoint::kWorkerStarts) {
        std::string who = "thread " + std::to_string(point.thread);
        if (record.role != point.thread) violated(who + " began a worker run without the role");
        if (record.place.count(point.thread) != 0 && record.place[point.thread] != 0) {
          violated(who + " became the worker with its job behind others");
        }
      }
      break;
  }
}

std::string status_text(int paper, int ink, const std::string& head) {
  return std::to_string(paper) + "\n" + std::to_string(ink) + "\n" + head + "\n0\n0\nnotexist\n0\n";
}

// The signal's report as it should read from what the signal found.
std::string expected_report() {
  const std::string* users = record.users_at_report;
  const std::string* files = record.files_at_report;
  std::string report;
  int first_unprinted = 0;
  if (record.queued_at_report > 0) {
    int head = job_named(users[0], files[0]);
    const Job& job = scenario->jobs[head];
    std::string name;
    bool complete = false;
    for (const auto& [output, content] : record.outputs_at_report) {
      std::vector<std::string> shape = shape_of(content);
      bool mine = content.empty() ? true : content.rfind(std::string(job.file) + " ", 0) == 0;
      if (!mine) continue;
      name = output;
      complete = shape == complete_shape(job);
    }
    if (!name.empty()) {
      first_unprinted = 1;
      if (!complete) {
        report += "Output file " + name + " is incomplete: a signal ended the printing of " +
                  job.file + " for " + job.user + "\n";
      }
    }
  }
  for (int row = first_unprinted; row < record.queued_at_report; ++row) {
    report += "Queued job " + files[row] + " for " + users[row] + " was not printed\n";
  }
  return report;
}

std::string check_run() {
  Printer& printer = *under_test;
  std::string out = testing::internal::GetCapturedStdout();
  if (!record.violation.empty()) return record.violation;
  const std::vector<Job>& jobs = scenario->jobs;

  // Each job queued once, by its own thread.
  std::vector<int> queued(jobs.size(), 0);
  for (const auto& [thread, job] : record.job_of) {
    if (job < 0) return "a queued job that nobody asked for";
    ++queued[job];
  }
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (queued[i] != 1) return std::string(jobs[i].file) + " was queued " + std::to_string(queued[i]) + " times";
  }

  // The outputs: each admissible job's at most once, whole unless a stop or
  // a signal cut it; empty ones only after a stop or for the signal's head.
  std::map<std::string, std::string> outputs = outputs_now();
  std::vector<int> complete(jobs.size(), 0);
  std::vector<int> partial(jobs.size(), 0);
  int empty = 0;
  long long sheets = 0;
  long long ink = 0;
  for (const auto& [name, content] : outputs) {
    std::vector<std::string> shape = shape_of(content);
    Charged charged = charged_for(content);
    sheets += charged.sheets;
    ink += charged.ink;
    if (content.empty()) {
      ++empty;
      continue;
    }
    int job = -1;
    for (int i = 0; i < static_cast<int>(jobs.size()); ++i) {
      if (content.rfind(std::string(jobs[i].file) + " ", 0) == 0) job = i;
    }
    if (job < 0 || !admissible(jobs[job])) return "output " + name + " is no job's: " + content;
    std::vector<std::string> whole = complete_shape(jobs[job]);
    if (shape == whole) {
      ++complete[job];
    } else if (shape.size() < whole.size() && std::equal(shape.begin(), shape.end(), whole.begin())) {
      ++partial[job];
    } else {
      return "output " + name + " is not its job's text: " + content;
    }
  }
  bool cut = record.stop_seen || scenario->signal;
  int admitted = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (complete[i] + partial[i] > 1) return std::string(jobs[i].file) + " was printed twice";
    if (!cut && admissible(jobs[i]) && complete[i] != 1) {
      return std::string(jobs[i].file) + " was not printed whole, and nothing stopped it";
    }
    if (!cut && partial[i] != 0) return std::string(jobs[i].file) + " was cut short";
    if (admissible(jobs[i])) ++admitted;
  }
  int printed = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) printed += complete[i] + partial[i];
  if (scenario->signal && (printed + empty > admitted || empty > 1)) {
    return std::to_string(printed + empty) + " outputs for " + std::to_string(admitted) +
           " admissible jobs (" + std::to_string(empty) + " empty) after a signal";
  }
  if (printer.Real_Ink_paper[0] != kPaperCapacity - static_cast<double>(sheets) ||
      printer.Real_Ink_paper[1] != kInkCapacity - static_cast<double>(ink)) {
    return "the stock (" + std::to_string(printer.Real_Ink_paper[0]) + ", " +
           std::to_string(printer.Real_Ink_paper[1]) + ") is not what the outputs took (" +
           std::to_string(sheets) + ", " + std::to_string(ink) + ")";
  }

  // What the users were told: each waiting job its place, a missing file
  // and a refused job their messages, and nothing else.
  std::vector<std::string> waiting_told;
  std::vector<std::string> waiting_expected;
  std::istringstream lines(out);
  std::string line;
  int missing_told = 0;
  int refused_told = 0;
  int idle_stops = 0;
  int stopped_in_measure = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("Waiting Number is ", 0) == 0) {
      waiting_told.push_back(line);
    } else if (line == "Not exist File!!.") {
      ++missing_told;
    } else if (line == "Paper is not enough...Request Admin") {
      ++refused_told;
    } else if (line == "Not exist printing file.") {
      ++idle_stops;
    } else if (line.rfind("The stop came while ", 0) == 0 &&
               line.find(" was being measured; nothing of it was printed") != std::string::npos) {
      if (!record.stop_seen) return "a job was told a stop ended it, and none came: " + line;
      ++stopped_in_measure;
    } else if (!line.empty()) {
      return "unexpected message: " + line;
    }
  }
  for (const auto& [thread, job] : record.job_of) {
    if (!record.worker[thread]) {
      waiting_expected.push_back("Waiting Number is " + std::to_string(record.place[thread]));
    }
  }
  std::sort(waiting_told.begin(), waiting_told.end());
  std::sort(waiting_expected.begin(), waiting_expected.end());
  if (waiting_told != waiting_expected) {
    std::string told;
    for (const std::string& w : waiting_told) told += "[" + w + "]";
    std::string expected;
    for (const std::string& w : waiting_expected) expected += "[" + w + "]";
    return "waiting numbers told " + told + ", places " + expected;
  }
  // A job the stop found under its admission measure has no output.
  if (!scenario->signal && printed + empty + stopped_in_measure != admitted) {
    return std::to_string(printed + empty) + " outputs and " +
           std::to_string(stopped_in_measure) + " jobs stopped while measured, for " +
           std::to_string(admitted) + " admissible jobs";
  }
  int missing = 0;
  int posters = 0;
  for (const Job& job : jobs) {
    missing += job.lines == kMissing;
    posters += job.lines == kPoster;
  }
  if (!scenario->signal && (missing_told != missing || refused_told != posters)) {
    return "told " + std::to_string(missing_told) + " missing and " +
           std::to_string(refused_told) + " refused";
  }
  if (scenario->stop && idle_stops + (record.stop_seen ? 1 : 0) != 1) {
    return "the stop request was neither taken nor answered";
  }

  std::string status = the_program->writes_status ? read_file(kStatusFileName) : "";
  std::vector<std::string> writes = fake::status_writes();
  if (scenario->signal) {
    if (!record.reported) return "the signal made no report";
    std::string wanted = expected_report();
    if (record.report != wanted) return "the signal reported\n" + record.report + "instead of\n" + wanted;
    if (outputs != record.outputs_at_report) return "an output was written after the signal's report";
    if (status != record.status_at_report) return "the status file was written after the signal's report";
  } else {
    if (printer.arraysize != 0 || printer.worker_running || printer.printing != 0 || printer.Stop_Signal != 0 ||
        printer.job_threads_alive != 0) {
      return "the printer is not idle at the end";
    }
    if (the_program->writes_status) {
      std::string wanted = status_text(static_cast<int>(printer.Real_Ink_paper[0]),
                                       static_cast<int>(printer.Real_Ink_paper[1]), printer.userarray[0]);
      if (writes.empty() || writes.back() != wanted) {
        return "the status file's last snapshot\n" + (writes.empty() ? "(none)\n" : writes.back()) +
               "is not the final state\n" + wanted;
      }
      if (status != wanted) return "the status file does not hold its last snapshot";
    }
  }
  if (!the_program->writes_status && (!writes.empty() || file_exists(kStatusFileName))) {
    return "printdesk_basic wrote a status file";
  }
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name.rfind(".Screen_Interface", 0) == 0) return "a status temporary was left: " + name;
  }
  if (fake::calls_under_lock() != 0) return "a file call or sleep was made holding the lock";
  return "";
}

void reset_run() {
  fake::set_time(fake::kStartTime);
  fake::clear_sleeps();
  fake::record_status_writes();
  parts.reset();
  under_test.emplace();
  parts.emplace(*under_test, *the_program);
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (is_output_name(name) || name.find("Screen_Interface") != std::string::npos) {
      left.push_back(entry.path());
    }
  }
  for (const auto& path : left) std::filesystem::remove(path);
  record = Record{};
  testing::internal::CaptureStdout();
}

void console() {
  Printer& printer = *under_test;
  for (const Job& job : scenario->jobs) {
    start_job_thread(printer, PrintRequest{job.user, job.file}, parts->job_thread);
  }
}

// The console's "stop print", as a thread of its own, so that it comes
// before, between or after the requests, at a page pause (where the worker
// sleeps) for no preemption and at any other step of their printing for one.
void stop_print() {
  Print_Control(*under_test, PrintRequest{"stop", "print"}, parts->job_thread);
}

void signal_arrives() {
  Printer& printer = *under_test;
  // Long enough never to run out while the scheduler runs the writes out.
  record.report = stop_for_signal(printer, std::chrono::seconds(30));
}

int bound_for(const Scenario& s) {
  const char* wanted = std::getenv("PRINTDESK_INTERLEAVING_BOUND");
  return wanted != nullptr && *wanted != '\0' ? std::atoi(wanted) : s.bound;
}

const Scenario kScenarios[] = {
    {"TwoRequests", {{"userA", "a.txt", 2}, {"userB", "b.txt", 1}}},
    {"ThreeRequests",
     {{"userA", "a.txt", 1}, {"userB", "gone.txt", kMissing}, {"userC", "c.txt", 1}}},
    {"RefusedAndWaiting", {{"userA", "poster.txt", kPoster}, {"userB", "b.txt", 1}}},
    {"Stop", {{"userA", "a.txt", 11}, {"userB", "b.txt", 1}}, true},
    {"Signal", {{"userA", "a.txt", 11}, {"userB", "b.txt", 1}}, false, true},
};

class InterleavingTest
    : public EngineTest,
      public testing::WithParamInterface<std::tuple<Scenario, EngineProgram>> {
 protected:
  // Thousands of runs, each writing and renaming files: in memory where the
  // system has a folder there.
  std::filesystem::path folder_base() const override {
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored)) return "/dev/shm";
    return {};
  }
};

TEST_P(InterleavingTest, EveryScheduleKeepsEveryJobAndTellsEachItsPlace) {
  const Scenario& s = std::get<0>(GetParam());
  const EngineProgram& p = std::get<1>(GetParam());
  scenario = &s;
  the_program = &p;
  for (const Job& job : s.jobs) {
    if (job.lines != kMissing) write_file(job.file, job_text(job));
  }
  interleavings::Run run;
  run.reset = reset_run;
  run.threads.push_back(console);
  if (s.stop) run.threads.push_back(stop_print);
  signal_thread = -1;
  if (s.signal) {
    signal_thread = static_cast<int>(run.threads.size());
    run.threads.push_back(signal_arrives);
  }
  run.observe = observe;
  run.check = check_run;
  interleavings::Options options;
  under_test.emplace();
  fake::watch_lock(&under_test->lock);
  options.scheduled_mutex = &under_test->lock;
  options.preemption_bound = bound_for(s);
  interleavings::Result result = interleavings::explore(run, options);
  EXPECT_EQ(result.failure, "") << "after " << result.schedules << " schedules; choices "
                                << result.schedule;
  if (result.failure.empty()) {
    EXPECT_TRUE(result.exhausted);
  }
  parts.reset();
  RecordProperty("schedules", std::to_string(result.schedules));
  std::printf("%s %s: %lld schedules within %d preemptions\n", p.name, s.name,
              result.schedules, options.preemption_bound);
}

std::string name_of(const testing::TestParamInfo<std::tuple<Scenario, EngineProgram>>& info) {
  std::string name = std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Runs, InterleavingTest,
                         testing::Combine(testing::ValuesIn(kScenarios), testing::ValuesIn(kEnginePrograms)),
                         name_of);

// Two preemptions where a schedule is cheapest.
const Scenario kDeeper = {"TwoRequestsTwoPreemptions", {{"userA", "a.txt", 2}, {"userB", "b.txt", 1}},
                          false, false, 2};
INSTANTIATE_TEST_SUITE_P(Deeper, InterleavingTest,
                         testing::Combine(testing::Values(kDeeper), testing::Values(kEnginePrograms[1])),
                         name_of);

// The scheduler itself on a toy: a counter raised by two threads in two
// locked steps each (read, then write) loses an update only when one thread
// is preempted between its steps; no schedule without a preemption does.
Mutex toy_lock;
int toy_counter = 0;

void raise_in_two_steps() {
  int seen;
  {
    MutexLock hold(toy_lock);
    seen = toy_counter;
  }
  MutexLock hold(toy_lock);
  toy_counter = seen + 1;
}

TEST(InterleavingExplorer, FindsALostUpdateOnlyWithAPreemption) {
  interleavings::Run run;
  run.reset = [] { toy_counter = 0; };
  run.threads = {raise_in_two_steps, raise_in_two_steps};
  run.check = [] { return toy_counter == 2 ? "" : "lost update: " + std::to_string(toy_counter); };
  interleavings::Options options;
  options.scheduled_mutex = &toy_lock;
  options.preemption_bound = 0;
  interleavings::Result none = interleavings::explore(run, options);
  EXPECT_EQ(none.failure, "");
  EXPECT_TRUE(none.exhausted);
  options.preemption_bound = 1;
  interleavings::Result one = interleavings::explore(run, options);
  EXPECT_EQ(one.failure, "lost update: 1");
  EXPECT_GT(one.schedules, 1);
}

}  // namespace
