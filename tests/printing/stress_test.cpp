// Print requests by the hundred through each program's print mode while
// refills run and stops come at random moments (fake clock, real threads,
// no real waiting). PRINTDESK_STRESS_REQUESTS sets how many: a few hundred
// by default, 2000 under `make test-tsan` and `make reliability`.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/engine_fixture.h"
#include "support/engine_programs.h"
#include "support/print_storm.h"

using namespace printdesk;

namespace {

constexpr int kDefaultRequests = 300;

int storm_requests() {
  const char* wanted = std::getenv("PRINTDESK_STRESS_REQUESTS");
  return wanted != nullptr && *wanted != '\0' ? std::atoi(wanted) : kDefaultRequests;
}

void expect_sound(const StormResult& r) {
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.accounted(), r.requests)
      << "printed " << r.printed << " stopped " << r.stopped << " skipped "
      << r.skipped << " refused " << r.refused << " overflowed " << r.overflowed
      << " missing " << r.missing << " cannot_create " << r.cannot_create
      << " cannot_start " << r.cannot_start;
  EXPECT_EQ(r.duplicated, 0);
  EXPECT_EQ(r.wrong_output, 0);
  EXPECT_EQ(r.invariant_breaks, 0);
  EXPECT_EQ(r.paper, r.paper_expected);
  EXPECT_EQ(r.ink, r.ink_expected);
  EXPECT_TRUE(r.idle_at_end);
  EXPECT_EQ(r.lost(), 0);
  // The harness went by the printer's pause points, never by the clock.
  EXPECT_EQ(r.guard_expiries, 0);
}

class StressTest : public EngineTest, public testing::WithParamInterface<EngineProgram> {};

TEST_P(StressTest, EveryRequestEndsOnceAndTheStockAddsUp) {
  StormOptions options;
  options.program = GetParam();
  options.requests = storm_requests();
  options.seed = 20261222;
  StormResult r = run_print_storm(printer, options);
  report_storm(GetParam().name, r);
  expect_sound(r);
  // The storm reached every way a request can end.
  EXPECT_GT(r.printed, 0);
  EXPECT_GT(r.refused, 0);
  EXPECT_GT(r.overflowed, 0);
  EXPECT_GT(r.missing, 0);
  EXPECT_GT(r.stopped + r.skipped, 0);
}

TEST_P(StressTest, RandomPlatformFaultsLoseNothing) {
  StormOptions options;
  options.program = GetParam();
  // Enough faults that every kind is met whatever the threads' timing: at 300
  // requests a create that never fails is a one-in-ten-million chance.
  options.requests = storm_requests();
  options.seed = 7;
  options.fault_chance = 0.1;
  StormResult r = run_print_storm(printer, options);
  report_storm((std::string(GetParam().name) + "-faults").c_str(), r);
  expect_sound(r);
  EXPECT_GT(r.faults, 0);
  EXPECT_GT(r.cannot_create, 0);
  EXPECT_GT(r.cannot_start, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StressTest,
    testing::ValuesIn(kEnginePrograms));

}  // namespace
