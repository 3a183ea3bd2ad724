// Reading printdesk's detailed status (state/status_details_format.h) beside
// its status file: the printing job's progress, the queue with each job's
// forecast, the jobs ended lately, a refill under way and the last message.
// The panel uses it only when it is there, whole, of the format it knows
// and fresh: written with the status file it read (within a second or two
// of it) and agreeing with its seven lines; otherwise the seven lines stand
// alone (an older printdesk, or only the status file). Both files are read
// with the bounds of platform/status_file_read.h, so never holding a lock.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/status_read.h"

namespace printdesk {

// A moment of printdesk's: known or not, in milliseconds on its clock.
struct DetailMoment {
  bool known = false;
  long long ms = 0;
};

struct DetailNeed {
  bool known = false;
  long long sheets = 0;
  long long ink = 0;
  long long lines = 0;
};

struct DetailForecast {
  std::string verdict;  // a word of kVerdictWords
  DetailMoment starts;
  DetailMoment ends;
  long long short_sheets = 0;
  long long short_ink = 0;
};

struct DetailPrinting {
  bool present = false;
  std::string user;
  std::string file;
  std::string stage;   // a word of kStageWords
  std::string output;  // empty before its admission
  long long page = 0;
  long long pages = 0;
  long long line = 0;
  long long lines = 0;
  long long sheets_used = 0;
  long long ink_used = 0;
  DetailNeed need;
  DetailMoment ends;
  DetailForecast forecast;
};

struct DetailQueued {
  long long place = 0;
  std::string user;
  std::string file;
  bool found = true;
  DetailNeed need;
  DetailForecast forecast;
};

struct DetailEnded {
  std::string user;
  std::string file;
  std::string output;   // empty for none
  std::string outcome;  // a word of kOutcomeWords
  std::string message;  // empty for none
  DetailMoment taken;
  DetailMoment ended;
};

struct DetailRefill {
  bool present = false;
  bool paper = true;
  long long asked = 0;
  long long added = 0;
};

struct DetailMessage {
  bool present = false;
  std::string text;
  std::string user;
  std::string file;
  DetailMoment at;
};

struct DetailedStatus {
  long long now_ms = 0;
  std::time_t written = 0;  // the file's modification time, which dates now_ms
  long long written_ms = 0;  // the same in milliseconds since 1970, as near as it is known
  PrinterStatus seven;      // its own copy of the seven lines' values
  DetailPrinting printing;
  std::vector<DetailQueued> queue;
  std::vector<DetailEnded> ended;  // latest first
  DetailRefill refill;
  DetailMessage message;
};

// The most waiting jobs a detailed status lists: more than printdesk ever
// writes, so that what shows them can bound what it makes of them.
inline constexpr std::size_t kMostDetailQueued = 16;

// A known moment of the status in milliseconds since 1970, as near as the
// file's modification time tells.
long long moment_epoch_ms(const DetailedStatus& details, const DetailMoment& moment);

// The time of day a moment of the status names, "hh:mm:ss" local time, as
// near as the file's modification time in whole seconds tells.
std::string moment_time(const DetailedStatus& details, const DetailMoment& moment);

// The whole text of a detailed status, or nothing when it is not one that
// printdesk writes in the format this panel knows.
std::optional<DetailedStatus> parse_details(std::string_view text);

// Whether the details are those of the snapshot whose seven lines reading
// holds: the same values, written within moments of each other.
bool details_agree(const DetailedStatus& details, const StatusReading& reading);

struct PanelReading {
  StatusReading status;
  std::optional<DetailedStatus> details;  // only when they agree with status
};

// Reads FOLDER's status file and the detailed status beside it. The
// details are put in place just before the seven lines, so when the two
// disagree the pair is read again, a few milliseconds later, a few times at
// most, to catch a rewrite between its two renames.
PanelReading read_panel_status(const std::string& folder);

}  // namespace printdesk
