// When, and whether, each waiting job will print: foretold from one snapshot
// of the printer (its stock, the stop flag, the head job's need and
// progress, the waiting jobs' needs in order and a refill under way) by the
// pace the printer keeps: a second's pause after each page but a job's last,
// nothing else taking time worth telling, and refill steps of
// kPaperRefillStep sheets or kInkRefillStep ink units a second. Each job is
// admitted on the stock the jobs ahead of it leave, with what the refill
// has added by then; one refused takes no time and no stock, and after a
// stop nothing waiting prints. Pure: no lock, no clock, no file.
#pragma once

#include <vector>

#include "state/status_details_format.h"

namespace printdesk {

struct ForecastNeed {
  bool known = false;
  long long sheets = 0;
  long long ink = 0;
};

// The job in queue row 0.
struct ForecastHead {
  bool present = false;
  JobStage stage = JobStage::kQueued;
  bool found = true;  // its file is there (what a queued or checked job needs)
  ForecastNeed need;
  long long sheets_used = 0;  // printing: charged so far
  long long ink_used = 0;
  long long pages_from_ms = 0;  // printing: when its pages began
};

struct ForecastWaiting {
  bool found = true;  // the folder has a job file by its name
  ForecastNeed need;
};

struct ForecastRefill {
  bool active = false;
  bool paper = true;
  long long asked = 0;
  long long added = 0;
  long long step = 0;
  long long started_ms = 0;  // step k is due k seconds after
};

struct ForecastInput {
  long long now_ms = 0;
  long long paper = 0;  // whole sheets
  long long ink = 0;    // whole units
  bool stop = false;
  ForecastHead head;
  std::vector<ForecastWaiting> waiting;  // rows 1 up, in order
  ForecastRefill refill;
};

struct JobForecast {
  Verdict verdict = Verdict::kUnknown;
  long long starts_ms = 0;  // kPrints: its admission; kRefused, kFileMissing: when it is told
  long long ends_ms = 0;    // kPrints: its last page
  long long short_sheets = 0;  // kRefused: what it lacks at its admission
  long long short_ink = 0;
};

struct Forecast {
  JobForecast head;  // for a queued or checked head: whether it prints; ends_ms always
  std::vector<JobForecast> waiting;
};

Forecast foretell(const ForecastInput& input);

}  // namespace printdesk
