#include "micro_bench.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "admin/user_table.h"
#include "bench_files.h"
#include "quiet_stdout.h"
#include "printing/job_queue.h"
#include "printing/line_reader.h"
#include "printing/measure.h"
#include "printing/print_engine.h"
#include "state/printer.h"
#include "support/printed_measure.h"

using namespace printdesk;

namespace {

// The limit: read the file in reads of a whole measure's size and find
// every newline with memchr, nothing else.
long long raw_newlines(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::vector<char> buffer(kWholeMeasureReadBytes);
  long long newlines = 0;
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const char* from = buffer.data();
    const char* end = from + got;
    while (const void* found = std::memchr(from, '\n', static_cast<std::size_t>(end - from))) {
      ++newlines;
      from = static_cast<const char*>(found) + 1;
    }
  }
  ::close(fd);
  return newlines;
}

// The whole admission of a job the printer must refuse (no paper): opening
// the file, every measuring pass and the comparison with the stock, through
// the worker's own run. Its refusal message is sent to /dev/null.
void admit_and_refuse(const std::string& name) {
  Printer printer;
  printer.Real_Ink_paper[0] = 0.0;
  push_Queue(printer, PrintRequest{"userA", name});
  printer.worker_running = true;
  print(printer);
}

// Timed in the CPU time of the thread that reads, its system time (the
// reads' copies) included: on a machine shared with other work, time spent
// waiting for a processor would only add noise to the ratios between them.
template <typename Body>
void register_file_benchmark(const std::string& name, const std::string& file, Body body) {
  benchmark::RegisterBenchmark(name.c_str(), [file, body](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(body(file));
  })->Unit(benchmark::kMillisecond)->Repetitions(3);
}

#ifdef NDEBUG
constexpr const char kBuildNote[] =
    "(the Google Benchmark library is a debug build; the code measured is optimised)";
#else
constexpr const char kBuildNote[] =
    "***WARNING*** this bench is a debug build: its figures mean little (make bench builds Release)";
#endif

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;

  // Colour codes only for a terminal: in a CI log they are noise.
  CollectingReporter() : ConsoleReporter(isatty(STDERR_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  // The library as Debian and Ubuntu package it is compiled without NDEBUG
  // and warns that it "was built as DEBUG", which reads as if the code
  // measured were. That line becomes a plain note; the rest stays.
  bool ReportContext(const Context& context) override {
    std::ostringstream context_text;
    SetErrorStream(&context_text);
    bool fine = ConsoleReporter::ReportContext(context);
    SetErrorStream(&std::cerr);
    std::istringstream lines(context_text.str());
    for (std::string line; std::getline(lines, line);) {
      if (line.find("Library was built as DEBUG") != std::string::npos) {
        line = kBuildNote;
      }
      std::cerr << line << '\n';
    }
    return fine;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      double each = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      std::string name = run.run_name.function_name;
      auto known = seconds.find(name);
      if (known == seconds.end() || each < known->second) seconds[name] = each;
    }
  }
};

}  // namespace

std::string measured_file(const char* shape, int mib) {
  return std::string(shape) + "-" + std::to_string(mib) + ".txt";
}

void register_measure_benchmarks(const MeasureSizes& sizes) {
  for (int mib : {sizes.small_mib, sizes.middle_mib, sizes.large_mib}) {
    std::string file = measured_file("typical", mib);
    make_text_file(file, static_cast<long long>(mib) << 20, TextShape::kTypicalLines);
    register_file_benchmark("Count_Char/" + file, file, Count_Char);
  }
  std::string oneline = measured_file("oneline", sizes.large_mib);
  make_text_file(oneline, static_cast<long long>(sizes.large_mib) << 20, TextShape::kOneLine);
  register_file_benchmark("Count_Char/" + oneline, oneline, Count_Char);
  for (const std::string& file : {measured_file("typical", sizes.large_mib), oneline}) {
    register_file_benchmark("raw/" + file, file, raw_newlines);
    // The print pass's own reading, every line copied out (for comparison).
    register_file_benchmark("reader/" + file, file, measure_as_printed);
    register_file_benchmark("Count_Low/" + file, file, Count_Low);
    register_file_benchmark("Count_needpaper/" + file, file, Count_needpaper);
    register_file_benchmark("admission/" + file, file, [](const std::string& name) {
      admit_and_refuse(name);
      return 0;
    });
  }
}

void register_lookup_benchmarks() {
  benchmark::RegisterBenchmark("Check_User/last of 100", [](benchmark::State& state) {
    UserTable users;
    for (int i = 0; i < kMaxUsers; ++i) users.slots[i] = "user" + std::to_string(i);
    users.count = kMaxUsers;
    std::string name = users.slots[kMaxUsers - 1];
    for (auto _ : state) benchmark::DoNotOptimize(Check_User(users, name));
  });
  benchmark::RegisterBenchmark("Check_User/missing of 100", [](benchmark::State& state) {
    UserTable users;
    for (int i = 0; i < kMaxUsers; ++i) users.slots[i] = "user" + std::to_string(i);
    users.count = kMaxUsers;
    for (auto _ : state) benchmark::DoNotOptimize(Check_User(users, "nobody"));
  });
  benchmark::RegisterBenchmark("Check_User/first of 1", [](benchmark::State& state) {
    UserTable users;
    users.slots[0] = "user0";
    users.count = 1;
    for (auto _ : state) benchmark::DoNotOptimize(Check_User(users, "user0"));
  });
  // The fifth job in and the head out, as a full queue turns over.
  benchmark::RegisterBenchmark("queue/push and pop at 5", [](benchmark::State& state) {
    Printer printer;
    for (int i = 0; i < kQueueRows - 1; ++i) {
      push_Queue(printer, PrintRequest{"userA", "letter.txt"});
    }
    const PrintRequest fifth{"userB", "minutes.txt"};
    for (auto _ : state) {
      benchmark::DoNotOptimize(push_Queue(printer, fifth));
      pop_Queue(printer);
    }
  });
  benchmark::RegisterBenchmark("queue/push and pop at 1", [](benchmark::State& state) {
    Printer printer;
    const PrintRequest only{"userB", "minutes.txt"};
    for (auto _ : state) {
      benchmark::DoNotOptimize(push_Queue(printer, only));
      pop_Queue(printer);
    }
  });
}

std::map<std::string, double> run_micro_benchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  {
    QuietStdout refusals;  // the refused jobs' messages
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  return reporter.seconds;
}
