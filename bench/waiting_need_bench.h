// The sheet need of a waiting job, as a job thread measures it for the
// status file, beside the real `wc -l` on the same page-cached file: both
// read every byte once and look for newlines, so what the measure costs
// beyond that is what its own counting costs.
#pragma once

#include <string>

struct NeedBesideWc {
  double need_cpu_ms = 0;      // this thread's CPU time, the fastest round
  double wc_cpu_ms = 0;        // wc's whole CPU time (wait4), the fastest round
  double wc_start_cpu_ms = 0;  // the same for wc -l on an empty file
  long long sheets = 0;        // the need measured
  long long wc_lines = 0;      // wc's count
  std::string problem;         // empty when both ran and agree
};

// Measures the waiting need of file (a file of the working folder) and runs
// wc -l on it, rounds times each, one after the other; the file is read once
// first so that both find it in the page cache.
NeedBesideWc waiting_need_beside_wc(const std::string& file, int rounds);
