// How fast a job is measured and printed, on the fake clock (no page
// pauses), for files from a page to tens of megabytes.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "printing/job_queue.h"
#include "printing/measure.h"
#include "printing/print_engine.h"
#include "state/printer_state.h"
#include "support/fake_platform.h"
#include "support/state_reset.h"

namespace {

// A job of the given number of lines of mixed lengths, in a scratch folder.
std::string make_job(long lines) {
  static std::string folder;
  if (folder.empty()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "printdesk-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    std::filesystem::current_path(folder);
  }
  std::string name = "job" + std::to_string(lines) + ".txt";
  if (!std::filesystem::exists(name)) {
    std::ofstream out(name, std::ios::binary);
    for (long i = 0; i < lines; ++i) out << std::string(5 + i % 60, 'a' + i % 26) << '\n';
  }
  return name;
}

void BM_CountChar(benchmark::State& state) {
  std::string job = make_job(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Count_Char(job));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<long long>(std::filesystem::file_size(job)));
}
BENCHMARK(BM_CountChar)->Arg(10)->Arg(10000)->Arg(1000000);

void BM_PrintJob(benchmark::State& state) {
  std::string job = make_job(state.range(0));
  fake::install();
  for (auto _ : state) {
    state.PauseTiming();
    reset_printer_state();
    Real_Ink_paper[0] = Real_Ink_paper[1] = 1e12;  // enough for any job here
    push_Queue("userA", job);
    worker_running = true;
    state.ResumeTiming();
    print();
    state.PauseTiming();
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      if (entry.path().filename().string().starts_with("2026")) {
        std::filesystem::remove(entry.path());
      }
    }
    state.ResumeTiming();
  }
  fake::uninstall();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrintJob)->Arg(10)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
