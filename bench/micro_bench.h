// The in-process benchmarks, on Google Benchmark: measuring job files against
// a plain read loop, a job's whole admission, and the user lookup and job
// queue at their limits. Their own table goes to standard error; the results
// come back as seconds of the benchmark thread's CPU time per iteration, by
// benchmark name (the fastest of the repetitions).
#pragma once

#include <map>
#include <string>

// Sizes in MiB of the measured files; the largest is the one compared
// against the plain read loop.
struct MeasureSizes {
  int small_mib;
  int middle_mib;
  int large_mib;
};

void register_measure_benchmarks(const MeasureSizes& sizes);
void register_lookup_benchmarks();
std::map<std::string, double> run_micro_benchmarks(int argc, char** argv);

// Name of a measured file: "typical-256.txt", "oneline-256.txt".
std::string measured_file(const char* shape, int mib);
