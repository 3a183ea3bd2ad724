// The forecast of the waiting jobs from one snapshot: start and end times at
// the printer's pace, the stock as the jobs ahead leave it, a refill under
// way, a stop, a missing file and a need not measured yet.
#include "printdesk/forecast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace printdesk {
namespace {

ForecastNeed need(long long sheets, long long ink) { return ForecastNeed{true, sheets, ink}; }

ForecastWaiting waiting(long long sheets, long long ink = 10) {
  return ForecastWaiting{true, need(sheets, ink)};
}

ForecastWaiting missing() { return ForecastWaiting{false, {}}; }
ForecastWaiting unmeasured() { return ForecastWaiting{true, {}}; }

// A head printing a job of `pages` pages since 0 ms, `used` of them printed.
ForecastHead printing(long long pages, long long used, long long ink = -1) {
  if (ink < 0) ink = 10 * pages;
  ForecastHead head;
  head.present = true;
  head.stage = JobStage::kPrinting;
  head.need = need(pages, ink);
  head.sheets_used = used;
  head.ink_used = 10 * used;
  head.pages_from_ms = 0;
  return head;
}

ForecastHead checking(ForecastNeed job_need) {
  ForecastHead head;
  head.present = true;
  head.stage = JobStage::kChecking;
  head.need = job_need;
  return head;
}

JobForecast prints(long long starts, long long ends) {
  return JobForecast{Verdict::kPrints, starts, ends, 0, 0};
}
JobForecast refused(long long at, long long sheets, long long ink) {
  return JobForecast{Verdict::kRefused, at, at, sheets, ink};
}
JobForecast no_file(long long at) { return JobForecast{Verdict::kFileMissing, at, at, 0, 0}; }
JobForecast stopped() { return JobForecast{Verdict::kStopped, 0, 0, 0, 0}; }
JobForecast unknown() { return JobForecast{}; }

std::string shown(const JobForecast& job) {
  return std::string(kVerdictWords[static_cast<int>(job.verdict)]) + " " +
         std::to_string(job.starts_ms) + ".." + std::to_string(job.ends_ms) + " short " +
         std::to_string(job.short_sheets) + "/" + std::to_string(job.short_ink);
}

struct Case {
  const char* name;
  ForecastInput input;
  long long head_ends;
  std::vector<JobForecast> waiting;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

ForecastInput input(long long now, long long paper, long long ink, ForecastHead head,
                    std::vector<ForecastWaiting> jobs, bool stop = false,
                    ForecastRefill refill = {}) {
  ForecastInput in;
  in.now_ms = now;
  in.paper = paper;
  in.ink = ink;
  in.stop = stop;
  in.head = head;
  in.waiting = std::move(jobs);
  in.refill = refill;
  return in;
}

// Paper refilled by 10 sheets a second from 0 ms: 25 asked, 10 added.
ForecastRefill paper_refill() { return ForecastRefill{true, true, 25, 10, 10, 0}; }

class ForecastTest : public ::testing::TestWithParam<Case> {};

TEST_P(ForecastTest, ForetellsEachWaitingJob) {
  const Case& c = GetParam();
  Forecast forecast = foretell(c.input);
  EXPECT_EQ(forecast.head.ends_ms, c.head_ends);
  ASSERT_EQ(forecast.waiting.size(), c.waiting.size());
  for (std::size_t i = 0; i < c.waiting.size(); ++i) {
    EXPECT_EQ(shown(forecast.waiting[i]), shown(c.waiting[i])) << "job " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForecastTest,
    ::testing::Values(
        // A letter of 3 pages after its first page (the pause after it under
        // way): it ends 2 s after its pages began; each job then starts as
        // the one before ends and takes a second's pause a page but its last.
        Case{"ThreeBehindAPrintingOne",
             input(300, 99, 299929, printing(3, 1), {waiting(1), waiting(3), waiting(2)}), 2000,
             {prints(2000, 2000), prints(2000, 4000), prints(4000, 5000)}},
        // A head behind its schedule (the machine was stopped) still has at
        // least the pause after its next page left.
        Case{"AHeadBehindItsSchedule", input(5000, 99, 299929, printing(3, 1), {waiting(2)}),
             6000, {prints(6000, 7000)}},
        Case{"AHeadOnItsLastPage", input(2000, 97, 299929, printing(3, 3), {waiting(1)}), 2000,
             {prints(2000, 2000)}},
        // The stock each job is admitted on is what the jobs ahead leave.
        Case{"RefusedForPaperTheJobsAheadUse",
             input(0, 5, 300000, printing(3, 1), {waiting(2), waiting(2)}), 2000,
             {prints(2000, 3000), refused(3000, 1, 0)}},
        // A refused job takes no time and no stock: the one behind it is
        // admitted at once, on the stock it did not take.
        Case{"ARefusedJobTakesNothing",
             input(0, 3, 300000, printing(1, 1), {waiting(5), waiting(3)}), 0,
             {refused(0, 2, 0), prints(0, 2000)}},
        Case{"RefusedForInk", input(0, 100, 50, printing(1, 1, 10), {waiting(1, 30), waiting(1, 30)}),
             0, {prints(0, 0), refused(0, 0, 10)}},
        Case{"RefusedForBoth", input(0, 1, 5, printing(1, 1, 10), {waiting(2, 30)}), 0,
             {refused(0, 1, 25)}},
        // Paper at 5 and a refill of 25 under way, 10 in: 10 more at 1 s, 5
        // at 2 s. The head leaves 3; a job of 12 sheets admitted at 2 s finds
        // 3 + 10 + 5 = 18.
        Case{"ARefillUnderWayLetsAJobPrint",
             input(0, 5, 300000, printing(3, 1), {waiting(12)}, false, paper_refill()), 2000,
             {prints(2000, 13000)}},
        // Admitted at once, the same job finds only what the refill has
        // added by then.
        Case{"ARefillNotInTimeForAJob",
             input(0, 5, 300000, printing(1, 1), {waiting(12), waiting(12)}, false,
                   paper_refill()),
             0, {refused(0, 7, 0), refused(0, 7, 0)}},
        Case{"ARefillOfInkAddsNoPaper",
             input(0, 5, 300000, printing(1, 1), {waiting(12)}, false,
                   ForecastRefill{true, false, 1000, 100, 100, 0}),
             0, {refused(0, 7, 0)}},
        // After a stop nothing waiting prints.
        Case{"AfterAStop", input(0, 100, 300000, printing(3, 1), {waiting(1), missing()}, true),
             0, {stopped(), stopped()}},
        // A missing file is told at once and takes nothing.
        Case{"AMissingFile", input(0, 100, 300000, printing(2, 1), {missing(), waiting(2)}),
             1000, {no_file(1000), prints(1000, 2000)}},
        // A need not measured yet: that job and every one behind it cannot
        // be told; the ones ahead can.
        Case{"ANeedNotMeasuredYet",
             input(0, 100, 300000, printing(2, 1), {waiting(1), unmeasured(), waiting(1)}), 1000,
             {prints(1000, 1000), unknown(), unknown()}},
        // A head under its check: admitted now on the stock now, or refused.
        Case{"AHeadUnderItsCheck", input(500, 100, 300000, checking(need(2, 20)), {waiting(1)}),
             1500, {prints(1500, 1500)}},
        Case{"AHeadThatWillBeRefused", input(500, 1, 300000, checking(need(2, 20)), {waiting(1)}),
             500, {prints(500, 500)}},
        Case{"AHeadNotMeasured", input(500, 100, 300000, checking(ForecastNeed{}), {waiting(1)}), 0,
             {unknown()}},
        // An empty file needs nothing and takes no time.
        Case{"AnEmptyFile", input(0, 0, 0, ForecastHead{}, {waiting(0, 0), waiting(1)}), 0,
             {prints(0, 0), refused(0, 1, 10)}}),
    case_name<Case>);

TEST(ForecastHeadTest, SaysWhetherAHeadUnderItsCheckPrints) {
  Forecast refused_head = foretell(input(500, 1, 300000, checking(need(2, 20)), {}));
  EXPECT_EQ(shown(refused_head.head), shown(refused(500, 1, 0)));
  ForecastHead gone = checking(ForecastNeed{});
  gone.found = false;
  Forecast missing_head = foretell(input(500, 100, 300000, gone, {waiting(1)}));
  EXPECT_EQ(shown(missing_head.head), shown(no_file(500)));
  EXPECT_EQ(shown(missing_head.waiting[0]), shown(prints(500, 500)));
}

}  // namespace
}  // namespace printdesk
