#include "support/print_storm.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "admin/refill.h"
#include "admin/user_table.h"
#include "console/input.h"
#include "console/print_control.h"
#include "platform/hooks.h"
#include "printing/job_launch.h"
#include "support/engine_fixture.h"
#include "support/fake_platform.h"

using namespace printdesk;
using platform::PausePoint;

namespace {

constexpr double kPaperStart = 20.0;
constexpr double kInkStart = 5000.0;

std::string source_text(int request) {
  std::string text;
  for (int line = 1; line <= 1 + request % 23; ++line) {
    text += "r" + std::to_string(request) + " l" + std::to_string(line) + "\n";
  }
  return text;
}

enum { kIdle, kStarting, kPrinting };

// At most this many yields at a page pause while the console has not come
// to its next prompt.
constexpr int kPagePauseYields = 64;

// What the harness's threads wait on instead of sleeping: a beat at every
// pause point the printer passes, every page pause and every prompt. A
// waiter looks at what it waits for again at each beat.
struct Pulse {
  std::mutex lock;
  std::condition_variable beaten;
  unsigned long long beats = 0;
  int guard_expiries = 0;  // waits that saw no beat for ten seconds

  void beat() {
    {
      std::lock_guard<std::mutex> hold(lock);
      ++beats;
    }
    beaten.notify_all();
  }
  // ready() is asked without the pulse's lock (it may take the printer's).
  template <class Ready>
  void wait_until(Ready ready) {
    for (;;) {
      unsigned long long seen;
      {
        std::lock_guard<std::mutex> hold(lock);
        seen = beats;
      }
      if (ready()) return;
      std::unique_lock<std::mutex> hold(lock);
      // The limit only guards against a change that came with no beat.
      if (!beaten.wait_for(hold, std::chrono::seconds(10), [&] { return beats != seen; })) {
        ++guard_expiries;
      }
    }
  }
};

// The storms' one pulse, never destroyed: a job thread beats it as it
// ends, which may be after the storm that started it has returned.
Pulse& storm_pulse() {
  static Pulse* const pulse = new Pulse;  // not even at exit
  return *pulse;
}

// Job threads that beat the pulse once they have ended, so that a waiter
// sees the printer's job threads all gone.
bool start_beating_thread(std::function<void()> body, std::thread::id* id) {
  return platform::system_hooks().start_thread(
      [body = std::move(body)] {
        body();
        storm_pulse().beat();
      },
      id);
}

int printer_activity(Printer& printer) {
  MutexLock hold(printer.lock);
  if (!printer.worker_running) return kIdle;
  return printer.printing == 1 ? kPrinting : kStarting;
}

// Lines the worker has come to in the job it prints.
std::atomic<int> lines_into_job{0};

// Whether a stop sent now meets a job with lines printed, or nothing prints
// and nothing is about to: the moment a storm's stop is sent at, so that its
// stops land in jobs whatever the threads' timing.
bool printing_or_settled(Printer& printer) {
  MutexLock hold(printer.lock);
  return (printer.printing == 1 && lines_into_job.load() >= 2) ||
         (!printer.worker_running && printer.job_threads_alive == 0);
}

// Which lines of the script are stop requests.
std::vector<bool> stop_lines(const std::string& script) {
  std::vector<bool> stops;
  for (std::size_t start = 0; start < script.size();) {
    std::size_t end = script.find('\n', start);
    stops.push_back(script.compare(start, end - start, "stop print") == 0);
    start = end + 1;
  }
  return stops;
}

// Checks what must hold at every moment.
bool state_is_sound(Printer& printer) {
  MutexLock hold(printer.lock);
  if (printer.arraysize < 0 || printer.arraysize > kQueueRows) return false;
  if (printer.Real_Ink_paper[0] < 0 || printer.Real_Ink_paper[1] < 0) return false;
  if (printer.Real_Ink_paper[0] > kPaperCapacity || printer.Real_Ink_paper[1] > kInkCapacity) {
    return false;
  }
  if (!printer.worker_running &&
      (printer.arraysize != 0 || printer.printing != 0 || printer.Stop_Signal != 0)) {
    return false;
  }
  return true;
}

// More sheets than the printer holds: always refused.
constexpr char kPosterName[] = "poster.txt";
constexpr int kPosterLines = 1001;

// Builds the console input: one request per line, now and then a stop.
// Most requests name a file of their own; some a missing file, some the
// poster.
std::string build_script(int requests, std::mt19937& random) {
  static const char* kUsers[] = {"userA", "userB", "userC"};
  std::string script;
  for (int i = 0; i < requests; ++i) {
    std::string user = kUsers[random() % 3];
    int kind = static_cast<int>(random() % 25);
    if (kind < 2) {
      script += user + " gone" + std::to_string(i) + ".txt\n";
    } else if (kind == 2) {
      script += user + " " + kPosterName + "\n";
    } else {
      script += user + " r" + std::to_string(i) + ".txt\n";
    }
    if (random() % 15 == 0) script += "stop print\n";
  }
  return script;
}

void account_outputs(int requests, StormResult* result, long long* sheets,
                     long long* characters) {
  std::vector<int> times_printed(requests, 0);
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (!is_output_name(name)) continue;
    std::string content = read_file(name);
    if (content.empty()) {
      ++result->skipped;
      continue;
    }
    std::istringstream lines(content);
    std::string line;
    std::string body;
    long long stamps = 0;
    while (std::getline(lines, line)) {
      if (is_stamp_line(line)) {
        ++stamps;
      } else {
        body += line + "\n";
        *characters += static_cast<long long>(line.size()) + 1;
      }
    }
    *sheets += stamps;
    int request = std::atoi(body.c_str() + 1);
    if (body[0] != 'r' || request < 0 || request >= requests) {
      ++result->wrong_output;
      continue;
    }
    if (++times_printed[request] > 1) ++result->duplicated;
    std::string source = source_text(request);
    long long body_lines = std::count(body.begin(), body.end(), '\n');
    if (body == source && stamps == (body_lines + 9) / 10) {
      ++result->printed;
    } else if (source.starts_with(body) && stamps == body_lines / 10) {
      ++result->stopped;
    } else {
      ++result->wrong_output;
    }
  }
}

}  // namespace

long long StormResult::lost() const {
  return std::llabs(static_cast<long long>(requests) - accounted()) + duplicated +
         wrong_output + static_cast<long long>(std::fabs(paper - paper_expected)) +
         static_cast<long long>(std::fabs(ink - ink_expected));
}

StormResult run_print_storm(Printer& printer, const StormOptions& options) {
  StormResult result;
  result.requests = options.requests;
  std::mt19937 random(options.seed);
  for (int i = 0; i < options.requests; ++i) {
    std::ofstream("r" + std::to_string(i) + ".txt") << source_text(i);
  }
  {
    std::ofstream poster(kPosterName);
    for (int line = 0; line < kPosterLines; ++line) poster << "poster\n";
  }
  std::string script = build_script(options.requests, random);
  const std::vector<bool> stops = stop_lines(script);
  {
    MutexLock hold(printer.lock);
    printer.Real_Ink_paper[0] = kPaperStart;
    printer.Real_Ink_paper[1] = kInkStart;
  }
  ProgramParts parts(printer, options.program);

  std::atomic<std::thread::id> console_thread{};
  std::atomic<std::thread::id> refill_thread{};
  std::atomic<bool> console_done{false};
  std::atomic<int> breaks{0};
  std::atomic<unsigned long long> prompts{0};
  Pulse& pulse = storm_pulse();
  {
    std::lock_guard<std::mutex> hold(pulse.lock);
    pulse.guard_expiries = 0;
  }
  fake::set_thread_starter(start_beating_thread);
  // What must hold is looked at whenever the printer passes a pause point
  // or pauses for a page, by the thread that passes it.
  fake::on_pause([&pulse, &breaks, &printer](PausePoint where) {
    if (where == PausePoint::kJobAdmitted) lines_into_job = 0;
    if (where == PausePoint::kWorkerBeforeLine) ++lines_into_job;
    if (!printer.lock.held_by_me() && !state_is_sound(printer)) ++breaks;
    pulse.beat();
  });
  unsigned pacing_seed = options.seed * 7919u;
  // A typing user mostly lets the printer finish before the next request,
  // sometimes types on once a job prints, and now and then sends requests at
  // once to fill the queue; a stop waits until a job prints or nothing will.
  // At a page pause the worker yields until the console has come to its
  // next prompt (a few yields at most); a refill's paced steps take no time
  // at all.
  fake::on_sleep([&](int ms) {
    static thread_local std::mt19937 pace(pacing_seed);
    if (std::this_thread::get_id() == refill_thread.load()) return;
    if (std::this_thread::get_id() != console_thread.load()) {
      if (!state_is_sound(printer)) ++breaks;
      pulse.beat();
      unsigned long long seen = prompts.load();
      for (int yields = 0; yields < kPagePauseYields && prompts.load() == seen; ++yields) {
        std::this_thread::yield();
      }
      return;
    }
    if (ms != 500) return;
    unsigned long long prompt = ++prompts;
    pulse.beat();
    // The prompt before line prompt - 1 of the script.
    if (prompt - 1 < stops.size() && stops[prompt - 1]) {
      pulse.wait_until([&printer] { return printing_or_settled(printer); });
      return;
    }
    if (prompt % 100 < 8) return;  // a burst: eight requests at once
    unsigned mode = pace() % 4;
    if (mode == 3) return;
    pulse.wait_until([mode, &printer] {
      int state = printer_activity(printer);
      return state == kIdle || (mode == 2 && state == kPrinting);
    });
  });
  if (options.fault_chance > 0) fake::set_random_faults(options.fault_chance, options.seed);

  testing::internal::CaptureStdout();
  double paper_refilled = 0;
  double ink_refilled = 0;
  // Refills come late, once a page has left the stock short, so some jobs
  // find it short first.
  std::thread refiller([&] {
    refill_thread = std::this_thread::get_id();
    for (;;) {
      double request[2] = {0, 0};
      pulse.wait_until([&] {
        if (console_done.load()) return true;
        MutexLock hold(printer.lock);
        double paper = printer.Real_Ink_paper[0];
        double ink = printer.Real_Ink_paper[1];
        // Only the refill raises the stock, so these stay within capacity.
        request[0] = paper < 3 ? 20.0 : 0.0;
        request[1] = paper >= 3 && ink < 300 ? 2777.0 : 0.0;
        return request[0] > 0 || request[1] > 0;
      });
      if (console_done.load()) break;
      double asked[2] = {request[0], request[1]};
      Refill_ink_paper(printer, request);
      paper_refilled += asked[0];
      ink_refilled += asked[1];
      ++result.refills;
    }
  });

  auto console = std::async(std::launch::async, [&] {
    console_thread = std::this_thread::get_id();
    seed_users(printer.users);
    fake::set_console_text(script);
    ConsoleInput in;
    print_mode(printer, in, parts.job_thread);
    wait_for_job_threads(printer);
  });
  result.finished = console.wait_for(std::chrono::seconds(options.watchdog_seconds)) ==
                    std::future_status::ready;
  if (!result.finished) {
    // The engine hangs; nothing can be trusted or cleaned up past this.
    std::fprintf(stderr, "print storm: no end after %d s\n", options.watchdog_seconds);
    std::abort();
  }
  console.get();
  console_done = true;
  pulse.beat();
  refiller.join();
  std::string out = testing::internal::GetCapturedStdout();
  fake::set_console_text(std::nullopt);
  fake::on_sleep(nullptr);
  fake::on_pause(nullptr);
  fake::set_thread_starter(nullptr);
  fake::set_random_faults(0.0, 0);
  result.guard_expiries = pulse.guard_expiries;

  result.invariant_breaks = breaks.load();
  result.faults = fake::faults_injected().total();
  result.overflowed = count_of(out, "OverFlow!\n");
  result.refused = count_of(out, "not enough...Request Admin\n");
  result.missing = count_of(out, "Not exist File!!.\n");
  result.stopped_measuring = count_of(out, "was being measured; nothing of it was printed\n");
  result.cannot_create = count_of(out, "Cannot create an output file");
  result.cannot_start = count_of(out, "Cannot start a print job");
  long long sheets = 0;
  long long characters = 0;
  account_outputs(options.requests, &result, &sheets, &characters);

  MutexLock hold(printer.lock);
  result.paper = printer.Real_Ink_paper[0];
  result.ink = printer.Real_Ink_paper[1];
  result.paper_expected = kPaperStart + paper_refilled - static_cast<double>(sheets);
  result.ink_expected = kInkStart + ink_refilled - static_cast<double>(characters);
  result.idle_at_end = printer.arraysize == 0 && !printer.worker_running &&
                       printer.printing == 0 && printer.Stop_Signal == 0 &&
                       printer.job_threads_alive == 0;
  // The status file's reporter goes with the storm.
  printer.report_state_change = nullptr;
  return result;
}

void report_storm(const char* name, const StormResult& r) {
  const char* path = std::getenv("RELIABILITY_OUT");
  if (path == nullptr || *path == '\0') return;
  std::ofstream out(path, std::ios::app);
  out << "stress " << name << " requests=" << r.requests
      << " printed=" << r.printed << " stopped=" << r.stopped
      << " skipped=" << r.skipped << " stopped_measuring=" << r.stopped_measuring
      << " refused=" << r.refused
      << " overflowed=" << r.overflowed << " missing=" << r.missing
      << " cannot_create=" << r.cannot_create << " cannot_start=" << r.cannot_start
      << " refills=" << r.refills << " faults=" << r.faults
      << " hangs=" << (r.finished ? 0 : 1) << " invariant_breaks=" << r.invariant_breaks
      << " lost=" << r.lost() << " guard_expiries=" << r.guard_expiries << "\n";
}
