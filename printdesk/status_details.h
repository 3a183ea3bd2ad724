// printdesk's detailed status (state/status_details_format.h): its text,
// made from the same snapshot as the seven lines of Screen_Interface.txt
// with the forecast of the waiting jobs (printdesk/forecast.h), and its
// rewrite, which the status file's rewrite calls, under its lock, just
// before putting the seven lines in place, through the same
// temporary-and-replace path. A failed rewrite removes the file, so no
// display takes an older state for the present one; standard error says so
// once when the failures begin and once when it can be written again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "printdesk/forecast.h"
#include "printdesk/status_snapshot.h"
#include "printdesk/waiting_sheets.h"

namespace printdesk {

// The needs the latest rewrites looked up, by file name: a job that has
// just come to the head of the queue and is not measured by the worker yet
// is foretold from what was known of it while it waited, as no rewrite
// looks at the head's file.
struct RecentNeed {
  std::string file;
  WaitingNeed need;
};

// The rewrites' own state, guarded by the status file's lock.
struct StatusDetails {
  bool failing = false;
  std::vector<RecentNeed> recent;  // the latest last
};

// What the forecast is made from: the snapshot, and the needs recent
// rewrites knew for a head job not measured yet.
ForecastInput forecast_input(const StatusSnapshot& snap, const std::vector<RecentNeed>& recent);

// The file's text: one JSON object and a newline, within
// kStatusDetailsMostBytes.
std::string status_details_text(const StatusSnapshot& snap, const Forecast& forecast);

// replace(text) puts text in place as the detailed status and returns 0, or
// the errno of the step that failed.
using ReplaceStatus = std::function<int(const std::string& text)>;

// Rewrites the file from snap (taken detailed); returns what standard error
// is to be told, or "".
std::string rewrite_status_details(StatusDetails& details, const StatusSnapshot& snap,
                                   const ReplaceStatus& replace);

}  // namespace printdesk
