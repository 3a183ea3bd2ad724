#include "printdesk/forecast.h"

#include <algorithm>

#include "admin/refill.h"
#include "printing/print_engine.h"

namespace printdesk {
namespace {

// The pauses of a job of so many pages: one after each but the last.
long long pauses_ms(long long pages) { return std::max(0LL, pages - 1) * kPauseAfterPageMs; }

// The stock as it will stand: what is left of it now, plus what the refill
// under way adds by a given moment.
struct Stock {
  long long paper = 0;
  long long ink = 0;
  ForecastRefill refill;
  long long now_ms = 0;

  long long refilled_by(long long when_ms) const {
    if (!refill.active || refill.step <= 0) return 0;
    long long added = 0;
    long long done = 0;  // of the asked amount, in steps
    for (long long k = 0; done < refill.asked; ++k) {
      long long amount = std::min(refill.step, refill.asked - done);
      done += amount;
      if (done <= refill.added) continue;  // in the stock already
      long long due = std::max(now_ms, refill.started_ms + k * kRefillStepMs);
      if (due > when_ms) break;
      added += amount;
    }
    return added;
  }
  long long paper_at(long long when_ms) const {
    return paper + (refill.paper ? refilled_by(when_ms) : 0);
  }
  long long ink_at(long long when_ms) const {
    return ink + (refill.paper ? 0 : refilled_by(when_ms));
  }
};

// Admits a job of the given need at when_ms on the stock, as the print
// engine's check would, and takes what it will use.
JobForecast admit_at(Stock& stock, const ForecastNeed& need, long long when_ms) {
  JobForecast job;
  job.starts_ms = when_ms;
  job.ends_ms = when_ms;
  long long paper = stock.paper_at(when_ms);
  long long ink = stock.ink_at(when_ms);
  if (paper >= need.sheets && ink >= need.ink) {
    job.verdict = Verdict::kPrints;
    job.ends_ms = when_ms + pauses_ms(need.sheets);
    stock.paper -= need.sheets;
    stock.ink -= need.ink;
  } else {
    job.verdict = Verdict::kRefused;
    job.short_sheets = std::max(0LL, need.sheets - paper);
    job.short_ink = std::max(0LL, need.ink - ink);
  }
  return job;
}

// The head job: how long it still takes and what it still uses. False when
// that cannot be told yet.
bool foretell_head(const ForecastInput& in, Stock& stock, JobForecast* head) {
  const ForecastHead& job = in.head;
  head->starts_ms = in.now_ms;
  head->ends_ms = in.now_ms;
  if (!job.present) return true;
  switch (job.stage) {
    case JobStage::kFinished:
    case JobStage::kCount:
      head->verdict = Verdict::kPrints;
      return true;
    case JobStage::kPrinting: {
      head->starts_ms = job.pages_from_ms;
      head->verdict = in.stop ? Verdict::kStopped : Verdict::kPrints;
      if (in.stop) return true;  // it ends before its next line
      if (!job.need.known) return false;
      long long sheets_left = std::max(0LL, job.need.sheets - job.sheets_used);
      stock.paper -= sheets_left;
      stock.ink -= std::max(0LL, job.need.ink - job.ink_used);
      if (sheets_left > 0) {
        // On the pages' schedule, and never sooner than its pauses left.
        head->ends_ms = std::max(job.pages_from_ms + pauses_ms(job.need.sheets),
                                 in.now_ms + pauses_ms(sheets_left));
      }
      return true;
    }
    case JobStage::kQueued:
    case JobStage::kChecking:
      break;
  }
  if (in.stop) {
    head->verdict = Verdict::kStopped;
    return true;
  }
  if (!job.found) {
    head->verdict = Verdict::kFileMissing;
    return true;
  }
  if (!job.need.known) return false;
  *head = admit_at(stock, job.need, in.now_ms);
  return true;
}

}  // namespace

Forecast foretell(const ForecastInput& in) {
  Forecast forecast;
  Stock stock{in.paper, in.ink, in.refill, in.now_ms};
  bool known = foretell_head(in, stock, &forecast.head);
  if (!known) forecast.head = JobForecast{};
  long long next_ms = forecast.head.ends_ms;
  for (const ForecastWaiting& waiting : in.waiting) {
    JobForecast job;
    if (in.stop) {
      job.verdict = Verdict::kStopped;
    } else if (known && !waiting.found) {
      job.verdict = Verdict::kFileMissing;
      job.starts_ms = job.ends_ms = next_ms;
    } else if (known && waiting.need.known) {
      job = admit_at(stock, waiting.need, next_ms);
      next_ms = job.ends_ms;
    } else {
      known = false;  // nor any job behind it
    }
    forecast.waiting.push_back(job);
  }
  return forecast;
}

}  // namespace printdesk
