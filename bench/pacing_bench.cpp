#include "pacing_bench.h"

#include <chrono>

#include "admin/refill.h"
#include "quiet_stdout.h"
#include "state/printer.h"
#include "support/fake_platform.h"

using namespace printdesk;

namespace {

void refill_ink(int ink_units) {
  Printer printer;
  printer.Real_Ink_paper[1] = kInkCapacity - ink_units;
  double request[2] = {0.0, static_cast<double>(ink_units)};
  QuietStdout refill_messages;
  Refill_ink_paper(printer, request);
}

}  // namespace

long long fake_refill_ms(int ink_units, int oversleep_ms) {
  fake::install();
  fake::set_oversleep_ms(oversleep_ms);
  refill_ink(ink_units);
  long long elapsed = fake::elapsed();
  fake::uninstall();
  return elapsed;
}

double real_refill_ms(int ink_units) {
  auto start = std::chrono::steady_clock::now();
  refill_ink(ink_units);
  std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count();
}
