// The detailed status that printdesk keeps beside Screen_Interface.txt for
// displays that show more than its seven lines: its name, its bounds and the
// words it gives outcomes and forecasts. Header only, so the display shares
// this one definition without linking any of the printer's code.
//
// The file is one JSON object, UTF-8, rewritten whole at the same moments as
// the status file, from the same snapshot of the printer, and put in place
// just before it the same way (a temporary of a fresh name replaced onto
// it). Moments are milliseconds on printdesk's own steady clock (members
// NAME_ms), comparable with each other and with now_ms, the snapshot's
// moment; the file's modification time dates now_ms. Its members:
//
//   format        kStatusDetailsFormat
//   now_ms
//   status_file   the seven lines' values: paper, ink, head_user, printing,
//                 stop, next_user (null when none waits), next_sheets; a
//                 display takes the rest only when these agree with the
//                 status file it read
//   stock         paper, ink, paper_capacity, ink_capacity
//   printing      null, or the job in queue row 0: user, file, stage
//                 (kStageWords), output (null before its admission), page
//                 (the page printing, or the last one printed; 0 before its
//                 admission), pages, line (lines printed), lines,
//                 sheets_used, ink_used, need ({sheets, ink, lines}, null
//                 until measured), taken_ms (null until the worker takes
//                 it), ends_ms (null when unknown), forecast (as below)
//   queue         the waiting jobs in order: place (1 is next), user, file,
//                 found (whether the folder has a job file by that name),
//                 need (as above, null until measured), forecast: verdict
//                 (kVerdictWords), starts_ms and ends_ms (null but for
//                 "prints", "refused" and "file_missing": when it is
//                 admitted and its last page ends, or when it is told),
//                 short_sheets and short_ink (for "refused": what it lacks
//                 unless an admin refills first)
//   ended         the last kEndedJobsKept jobs done with, latest first: user,
//                 file, output (null for none), outcome (kOutcomeWords),
//                 message (the first thing printdesk said of it, or null),
//                 taken_ms (null for a job the queue refused), ended_ms
//   refill        null, or the refill under way: what ("paper" or "ink"),
//                 asked, added, started_ms (its step k is due k seconds
//                 later)
//   last_message  null, or the last refusal or error said of a job: text,
//                 user, file, at_ms
//
// Names reach the file as their bytes: every well-formed UTF-8 character as
// it is, controls escaped, and each byte that is no part of one as U+FFFD. A
// name is kept to its first kLongestDetailsName bytes (no job file has a
// longer one), a message to kLongestDetailsMessage, so the whole file stays
// within kStatusDetailsMostBytes.
#pragma once

#include <cstddef>

namespace printdesk {

inline constexpr const char kStatusDetailsFileName[] = ".printdesk-status.json";
inline constexpr int kStatusDetailsFormat = 1;
inline constexpr std::size_t kStatusDetailsMostBytes = 256 * 1024;
inline constexpr int kEndedJobsKept = 20;
inline constexpr std::size_t kLongestDetailsName = 255;
inline constexpr std::size_t kLongestDetailsMessage = 400;

// What became of a job.
enum class JobOutcome : int {
  kPrinted,              // every page printed
  kStopped,              // a stop request ended it, or skipped it
  kRefusedInk,           // too little ink at its admission
  kRefusedPaper,         // too little paper
  kRefusedInkAndPaper,
  kFileMissing,          // no file by its name
  kFileRefused,          // a name that is no job file of the folder, or unreadable
  kIncomplete,           // its output holds part of it
  kNotPrinted,           // no output could be made or kept
  kQueueFull,            // five jobs were queued already
  kCount
};

inline constexpr const char* kOutcomeWords[] = {
    "printed",      "stopped",      "refused_ink", "refused_paper", "refused_ink_and_paper",
    "file_missing", "file_refused", "incomplete",  "not_printed",   "queue_full"};
static_assert(sizeof kOutcomeWords / sizeof kOutcomeWords[0] ==
              static_cast<std::size_t>(JobOutcome::kCount));

// Where the job in queue row 0 stands: queued (the worker has not taken it
// yet), checking (measured against the stock), printing, finished (its end
// said, its removal to come).
enum class JobStage : int { kQueued, kChecking, kPrinting, kFinished, kCount };

inline constexpr const char* kStageWords[] = {"queued", "checking", "printing", "finished"};
static_assert(sizeof kStageWords / sizeof kStageWords[0] ==
              static_cast<std::size_t>(JobStage::kCount));

// What a waiting job is foretold: it prints (from starts to ends), it will be
// refused for want of stock, its file is missing, a stop skips it, or it
// cannot be told yet (its need, or that of a job ahead, is not measured).
enum class Verdict : int { kPrints, kRefused, kFileMissing, kStopped, kUnknown, kCount };

inline constexpr const char* kVerdictWords[] = {"prints", "refused", "file_missing", "stopped",
                                                "unknown"};
static_assert(sizeof kVerdictWords / sizeof kVerdictWords[0] ==
              static_cast<std::size_t>(Verdict::kCount));

}  // namespace printdesk
