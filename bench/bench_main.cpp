// make bench: measures how much the printer's own work costs beside the
// pauses it must take, and prints one table of figures against targets.
// --quick runs the same on small files and short sessions, to check that the
// benchmarks still run; its figures are not the ones to record.
#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_files.h"
#include "micro_bench.h"
#include "pacing_bench.h"
#include "process_bench.h"
#include "report.h"
#include "waiting_need_bench.h"
#include "web_bench.h"


namespace {

// A benchmark that did not run, or a session that did not go as scripted:
// its figures mean nothing, and make bench fails.
bool bench_broken = false;
// With --benchmark_filter some benchmarks are left out on purpose.
bool filtered = false;

// A double, so that sizes and rates built from it keep their fractions.
constexpr double kMiB = 1024.0 * 1024.0;

// Takes the first "model name" line and skips the colon and the blank after it, so "model name :
// X" yields "X". When the file cannot be opened, the first getline fails and the fallback text is
// returned.
std::string cpu_model() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown CPU";
}

// Looks up one benchmark's time by its exact registered name. A missing one gives NaN, which
// carries through the divisions of the callers, so no plausible but false figure comes out. It
// also marks the run as broken, unless a filter was given and gaps are expected.
double seconds_of(const std::map<std::string, double>& seconds, const std::string& name) {
  auto found = seconds.find(name);
  if (found == seconds.end()) {
    if (!filtered) {
      std::fprintf(stderr, "benchmark %s did not run\n", name.c_str());
      bench_broken = true;
    }
    return std::nan("");
  }
  return found->second;
}

// Turns times into rates against the raw read loop on the same file: 256 MiB in 0.128 s is 2000
// MiB/s. The names passed to seconds_of must match those under which the benchmarks were
// registered, with the file name from measured_file as their suffix.
void report_measurement(const std::map<std::string, double>& seconds, const MeasureSizes& sizes) {
  for (const char* shape : {"typical", "oneline"}) {
    std::string file = measured_file(shape, sizes.large_mib);
    double bytes = sizes.large_mib * kMiB;
    double raw = bytes / seconds_of(seconds, "raw/" + file) / kMiB;
    add_section(std::string("Measuring a ") + std::to_string(sizes.large_mib) + " MiB file, " +
                (shape == std::string("typical") ? "lines of 20 to 80 characters"
                                                 : "one single line") +
                " (MiB per second of CPU time)");
    add_figure("read() + memchr loop, reads of a whole measure's size (the limit)", raw, "MiB/s",
               Bound::kReference, 0);
    // The target moves with the machine, since it is 70% of the raw rate just measured: with a
    // limit of 2000 MiB/s each function has to reach 1400.
    for (const char* function : {"Count_Char", "Count_Low", "Count_needpaper"}) {
      double rate = bytes / seconds_of(seconds, std::string(function) + "/" + file) / kMiB;
      char name[96];
      // NaN here means that one of the two times is missing; the label then leaves out the
      // percentage.
      if (std::isnan(rate / raw)) {
        std::snprintf(name, sizeof name, "%s", function);
      } else {
        std::snprintf(name, sizeof name, "%s (%.0f%% of the limit)", function, rate / raw * 100);
      }
      add_figure(name, rate, "MiB/s", Bound::kAtLeast, 0.7 * raw, "70% of the limit");
    }
    double reader = bytes / seconds_of(seconds, "reader/" + file) / kMiB;
    add_figure("lines read as the print pass reads them", reader, "MiB/s", Bound::kReference, 0,
               "for comparison");
    // A ratio of two times on the same file: 0.25 s of admission against 0.1 s of raw reading is
    // 2.5 passes, within the target of 3.
    double passes = seconds_of(seconds, "admission/" + file) / seconds_of(seconds, "raw/" + file);
    add_figure("whole admission of the job", passes, "raw passes", Bound::kAtMost, 3);
  }

  add_section("Scaling of Count_Char with the file size (typical lines)");
  // The smallest file's time is the base of the comparison, so the first row comes out as 1 and
  // the others show how far the time per byte drifts.
  double small = seconds_of(seconds, "Count_Char/" + measured_file("typical", sizes.small_mib));
  for (int mib : {sizes.small_mib, sizes.middle_mib, sizes.large_mib}) {
    double each = seconds_of(seconds, "Count_Char/" + measured_file("typical", mib));
    // std::to_string writes six decimals; the label below is cut one digit after the point, so "16
    // MiB: 12.345678 ms" becomes "16 MiB: 12.3 ms". The digit is cut off, not rounded.
    std::string name = std::to_string(mib) + " MiB: " + std::to_string(each * 1000.0) + " ms";
    // Linear: the time per byte stays that of the smallest file.
    add_figure(name.substr(0, name.find('.') + 2) + " ms, time per byte vs " +
                   std::to_string(sizes.small_mib) + " MiB",
               each / mib / (small / sizes.small_mib), "x", Bound::kAtMost, 1.5);
  }

  // The times are in seconds, hence the factor 1e9 for nanoseconds; the target of 1000 ns is one
  // microsecond per lookup.
  add_section("Lookups at their limits");
  add_figure("Check_User, last of 100 users", seconds_of(seconds, "Check_User/last of 100") * 1e9,
             "ns", Bound::kAtMost, 1000);
  add_figure("Check_User, name not among 100",
             seconds_of(seconds, "Check_User/missing of 100") * 1e9, "ns", Bound::kAtMost, 1000);
  add_figure("Check_User, first of 1 (for comparison)",
             seconds_of(seconds, "Check_User/first of 1") * 1e9, "ns", Bound::kReference, 0);
  add_figure("queue push + pop with 5 jobs",
             seconds_of(seconds, "queue/push and pop at 5") * 1e9, "ns", Bound::kAtMost, 1000);
  add_figure("queue push + pop with 1 job (for comparison)",
             seconds_of(seconds, "queue/push and pop at 1") * 1e9, "ns", Bound::kReference, 0);
}

// Compares the sheet count of a waiting job with wc on one and the same file. The size is settled
// before the file name is built, because both the name and the heading depend on it.
void report_waiting_need(bool quick) {
  int mib = quick ? 64 : 1024;
  std::string size_name = quick ? "64 MiB" : "1 GiB";
  // Asks for twice the file's size in free space. The cast comes before the shift and the
  // doubling, as 2 * (1024 << 20) is 2^31 and would not fit a 32-bit int.
  if (free_bytes() < 2 * (static_cast<long long>(mib) << 20)) {
    mib = 64;
    size_name = "64 MiB (too little free disk for 1 GiB)";
  }
  std::string file = measured_file("typical", mib);
  make_text_file(file, static_cast<long long>(mib) << 20, TextShape::kTypicalLines);
  NeedBesideWc run = waiting_need_beside_wc(file, quick ? 2 : 5);
  add_section("A waiting job's sheet need beside `wc -l`, a page-cached " + size_name +
              " file of lines of 20 to 80 characters" +
              (run.problem.empty() ? "" : " (FAILED: " + run.problem + ")"));
  // The figures are still added after a failure; the heading carries the reason and the exit
  // status tells of it.
  if (!run.problem.empty()) bench_broken = true;
  add_figure("`wc -l`, run as a child process: its CPU time", run.wc_cpu_ms, "ms",
             Bound::kReference, 0, "user + system, from wait4");
  add_figure("`wc -l` on an empty file: its start alone", run.wc_start_cpu_ms, "ms",
             Bound::kReference, 0);
  add_figure("the waiting job's need (" + std::to_string(run.sheets) +
                 " sheets): CPU time of the job thread",
             run.need_cpu_ms, "ms", Bound::kReference, 0, "user + system");
  // Against wc's count alone, its start taken off: the measure has none.
  add_figure("need / `wc -l`", run.need_cpu_ms / (run.wc_cpu_ms - run.wc_start_cpu_ms), "x",
             Bound::kAtMost, 1.2, "wc's start taken off");
}

// Checks that late wakeups do not add up over a long refill. The fake clock covers thousands of
// steps without waiting for them, the real one a short refill. Ink goes in at 100 units a step, so
// 300000 units are 3000 steps, or 3000000 ms asked.
void report_pacing(bool quick) {
  add_section("Refill pacing");
  int long_units = quick ? 30000 : 300000;  // 300 or 3000 steps
  double asked = long_units / 100 * 1000.0;
  long long paced = fake_refill_ms(long_units, 1);
  add_figure("fake clock, " + std::to_string(long_units / 100) +
                 " steps, each sleep 1 ms late: time over " +
                 std::to_string(static_cast<long long>(asked / 1000)) + " s",
             (paced - asked) / asked * 100.0, "%", Bound::kAtMost, 0.1);
  // Computed, not measured: 1 ms lost on each of 3000 steps is 3000 ms in 3000000, or 0.1%. The
  // share is the same for the quick run's 300 steps.
  add_figure("same if each step slept 1000 ms after the last (for comparison)",
             long_units / 100 * 1.0 / asked * 100.0, "%", Bound::kReference, 0);
  // This part takes real time: 2000 units are 20 steps, so about 20 s, and the quick run's 200
  // units about 2 s.
  int real_units = quick ? 200 : 2000;
  double real_asked = real_units / 100 * 1000.0;
  double real = real_refill_ms(real_units);
  add_figure("real clock, " + std::to_string(real_units / 100) + " steps: time over " +
                 std::to_string(static_cast<long long>(real_asked / 1000)) + " s",
             real - real_asked, "ms", Bound::kAtMost, 5, "and not below 0");
  // The same difference is entered a second time because a figure carries one bound; the two rows
  // together ask for 0 to 5 ms.
  add_figure("real clock, same: never early", real - real_asked, "ms", Bound::kAtLeast, 0);
}

// Runs the real program three ways: a scripted session, an idle console and jobs of two sizes. The
// refill amounts leave a remainder on purpose of coverage: 27 sheets are two full steps and 7
// sheets more, so 2.7 s, while the quick run's 8 sheets are a remainder alone, 0.8 s.
void report_session(const std::string& binary, bool quick) {
  std::vector<int> jobs = quick ? std::vector<int>{23, 45} : std::vector<int>{23, 45, 200};
  int refill = quick ? 8 : 27;
  PacingRun run = run_pacing_session(binary, jobs, refill);
  std::string what;
  for (int lines : jobs) what += std::to_string(lines) + "-, ";
  // Each job size was added with "-, " behind it; dropping the last two characters leaves "23-,
  // 45-, 200-" to join with "line jobs".
  add_section("printdesk session: " + what.substr(0, what.size() - 2) + "line jobs, then " +
              std::to_string(refill) + " sheets refilled" +
              (run.problem.empty() ? "" : " (FAILED: " + run.problem + ")"));
  // Adds what printing and refilling each took beyond their required pauses. The two parts are
  // also reported separately below, so that an early finish in one cannot hide behind lateness in
  // the other.
  double overhead = (run.print_ms - run.print_pauses_ms) + (run.refill_ms - run.refill_pauses_ms);
  add_figure("start to last page, over its " +
                 std::to_string(static_cast<int>(run.print_pauses_ms)) + " ms of pauses",
             run.print_ms - run.print_pauses_ms, "ms", Bound::kAtLeast, 0, "never early");
  add_figure("refill command to exit, over its " +
                 std::to_string(static_cast<int>(run.refill_pauses_ms)) + " ms of steps",
             run.refill_ms - run.refill_pauses_ms, "ms", Bound::kAtLeast, 0, "never early");
  add_figure("whole session over its pauses", overhead, "ms", Bound::kAtMost, 20);
  add_figure("CPU time of the session", run.cpu_ms / run.wall_ms * 100.0, "% of wall",
             Bound::kAtMost, 2);
  add_figure("peak resident memory of the session", run.peak_rss_kib / 1024.0, "MiB",
             Bound::kAtMost, 8);
  if (!run.problem.empty()) bench_broken = true;

  // Both idle targets are 0: a console waiting for input should neither use measurable CPU time
  // nor wake its threads.
  int idle_seconds = quick ? 1 : 10;
  IdleRun idle = run_idle_console(binary, idle_seconds);
  add_section("Idle console, " + std::to_string(idle_seconds) + " s at the main menu" +
              (idle.problem.empty() ? "" : " (FAILED: " + idle.problem + ")"));
  if (!idle.problem.empty()) bench_broken = true;
  add_figure("CPU time", idle.cpu_ms, "ms", Bound::kAtMost, 0, "a clock tick is 10 ms");
  add_figure("wakeups of its threads", static_cast<double>(idle.wakeups), "", Bound::kAtMost, 0);

  // The LL suffix keeps the arithmetic in 64 bits; doubling 1 GiB for the space check would
  // overflow a 32-bit int.
  long long big = quick ? (64LL << 20) : (1LL << 30);
  std::string big_name = quick ? "64 MiB" : "1 GiB";
  if (free_bytes() < 2 * big) {
    big = 64LL << 20;
    big_name = "64 MiB (too little free disk for 1 GiB)";
  }
  // The 1 KiB job is the baseline. A program that held the whole job in memory would grow by about
  // the size of the large file, far beyond the 0.5 MiB allowed below.
  MemoryRun small = run_job_of_size(binary, 1024);
  MemoryRun large = run_job_of_size(binary, big);
  add_section("Peak resident memory against the job's size");
  add_figure("1 KiB job, printed" + (small.problem.empty() ? "" : " (FAILED: " + small.problem + ")"),
             small.peak_rss_kib / 1024.0, "MiB", Bound::kAtMost, 8);
  add_figure(big_name + " job, measured whole and refused" +
                 (large.problem.empty() ? "" : " (FAILED: " + large.problem + ")"),
             large.peak_rss_kib / 1024.0, "MiB", Bound::kAtMost, 8);
  add_figure("growth from 1 KiB to " + big_name, (large.peak_rss_kib - small.peak_rss_kib) / 1024.0,
             "MiB", Bound::kAtMost, 0.5, "flat");
  if (!small.problem.empty() || !large.problem.empty()) bench_broken = true;
}

void report_web(bool quick) {
  // A build without the web screen gets a heading and returns before the run, so it does not count
  // as broken.
  if (!PRINTDESK_BENCH_WEB) {
    add_section("printdesk_screen --web: not in this build");
    return;
  }
  WebBenchSizes sizes;
  if (quick) sizes = WebBenchSizes{100, 20, 5, 100, 2};
  WebBenchRun run = run_web_bench(PRINTDESK_SCREEN_BINARY, sizes);
  // One run supplies the figures of all three sections, so its failure text is appended to each
  // heading.
  std::string failed = run.problem.empty() ? "" : " (FAILED: " + run.problem + ")";
  if (!run.problem.empty()) bench_broken = true;
  add_section("printdesk_screen --web beside " + std::to_string(sizes.idle) + " idle and " +
              std::to_string(sizes.slow) + " slow connections held, all from 127.0.0.1" + failed);
  add_figure("/status.json, median of " + std::to_string(sizes.requests), run.median_ms, "ms",
             Bound::kAtMost, 100);
  add_figure("/status.json, slowest of " + std::to_string(sizes.requests), run.worst_ms, "ms",
             Bound::kReference, 0);
  // The targets for counts are the numbers asked for, so a single unanswered request or unopened
  // stream misses them.
  add_figure("requests answered", run.answered, "", Bound::kAtLeast, sizes.requests);
  add_figure("held connections dropped meanwhile", run.held_dropped, "", Bound::kAtMost, 0);
  add_figure("server's resident memory with them held", run.held_rss_kib / 1024.0, "MiB",
             Bound::kAtMost, 16);

  add_section("printdesk_screen --web, " + std::to_string(sizes.watchers) +
              " event streams open at once from 127.0.0.1, " + std::to_string(sizes.changes) +
              " changes" + failed);
  add_figure("streams opened", run.watchers_open, "", Bound::kAtLeast, sizes.watchers);
  add_figure("streams that saw every change", run.saw_every_change, "", Bound::kAtLeast,
             sizes.watchers);
  add_figure("change to a stream's having it, median", run.change_median_ms, "ms",
             Bound::kReference, 0);
  add_figure("change to the last stream's having it", run.change_worst_ms, "ms", Bound::kAtMost,
             1000);
  add_figure("server's resident memory with the streams open", run.streams_rss_kib / 1024.0,
             "MiB", Bound::kAtMost, 32);
  add_figure("server's CPU time per change sent to all", run.cpu_ms_per_change, "ms",
             Bound::kAtMost, 50, "a clock tick is 10 ms");
  add_figure("server's CPU time, streams quiet for " + std::to_string(run.idle_seconds) + " s",
             run.idle_streams_cpu_ms, "ms", Bound::kAtMost, 50, "a clock tick is 10 ms");

  add_section("printdesk_screen --web, one request of 2700 ranges of /page.js" + failed);
  // The cast makes the ratio fractional: 1500 bytes answered for a 1000-byte script is 1.5, not 1.
  // The check on script_bytes keeps a size of 0 out of the divisor.
  add_figure("body answered, against the script's size",
             run.script_bytes > 0 ? static_cast<double>(run.range_bytes) / run.script_bytes : -1,
             "x", Bound::kAtMost, 1, "the script once");
}

}  // namespace

// Runs the micro benchmarks first and then the reports one after another, so that they do not
// compete for the machine. The scratch folder has to be entered before the benchmarks are
// registered and left after the last report.
int main(int argc, char** argv) {
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    // 18 is the length of the option's name, so the form with "=pattern" matches too. The argument
    // stays in argv for run_micro_benchmarks.
    if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) filtered = true;
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
      // Takes --quick out by moving the later arguments down one place. Stepping i back makes the
      // loop look at the argument that moved into this place, which would otherwise be skipped.
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  }
  // Short runs are enough to see that every benchmark still works.
  char short_runs[] = "--benchmark_min_time=0.01";
  // From here argv points into this vector, so it must outlive the benchmark run and not grow
  // after data() is taken. short_runs is a writable array because the arguments are char*, not
  // const char*.
  std::vector<char*> args(argv, argv + argc);
  if (quick) args.push_back(short_runs);
  argc = static_cast<int>(args.size());
  argv = args.data();
  enter_bench_folder();
  MeasureSizes sizes = quick ? MeasureSizes{1, 4, 16} : MeasureSizes{1, 16, 256};
  register_measure_benchmarks(sizes);
  register_lookup_benchmarks();
  std::map<std::string, double> seconds = run_micro_benchmarks(argc, argv);

  report_measurement(seconds, sizes);
  report_waiting_need(quick);
  // Deletes the file of up to 1 GiB left by the waiting-need report, which also frees its space
  // before report_session checks how large a job it can use.
  clear_bench_folder();
  report_pacing(quick);
  report_session(PRINTDESK_BINARY, quick);
  report_web(quick);
  leave_bench_folder();

  // Zeroed first, so the fields print as empty strings if uname fails.
  struct utsname machine {};
  ::uname(&machine);
  std::printf("\nprintdesk benchmarks%s: %u cores, %s, %s %s\n", quick ? " (--quick)" : "",
              std::thread::hardware_concurrency(), cpu_model().c_str(), machine.sysname,
              machine.release);
  print_report();
  if (bench_broken) std::printf("Some benchmarks did not run as scripted (see FAILED above).\n");
  // A missed target is a finding to read in the table, not a failure to run.
  return bench_broken ? 1 : 0;
}
