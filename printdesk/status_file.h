// The status file "Screen_Interface.txt" that a screen outside the system
// shows: stock, the head job's user, the flags and the next waiting job with
// its sheet need, seven lines. Rewritten whole at every change printdesk
// reports (state/state_change.h); a failed write is skipped and printing goes
// on, and standard error says so once when the failures begin and once when
// the file can be written again. The waiting job's sheet need is the one its
// job thread measured (printdesk/waiting_sheets.h): a rewrite reads no job's
// text. The file is replaced by renaming a temporary of a fresh name over
// it, so nothing planted under either name is ever written through. With
// keeps_details the same rewrite, from the same snapshot, also puts
// printdesk's detailed status in place (printdesk/status_details.h), just
// before the seven lines and the same way.
//
// A rewrite whose replace meets a reader that holds the file (on Windows a
// program that opened it without sharing its deletion, a job printing it)
// is not lost: it is kept pending, its temporary written whole, and a thread
// of its own, started only then, tries it again, backing off, until it is
// in place; the next rewrite supersedes it (only the latest snapshot
// counts, so at most one temporary a file is pending), and the end of the
// run waits a bounded time for it (finish_status_file). No writer waits for
// a reader: each rewrite tries its replace once. A hold that lasts a
// quarter of a second is told as a failure, so a reader's moment is not.
//
// Rewrites are serialised by the status file's own lock, from the snapshot
// of the printer's state to the rename, so the file always holds the later
// snapshot whole; a retry holds it for its replace. That lock is taken
// before the printer's, never while holding it, and never held to wait or
// to say anything.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "platform/mutex.h"
#include "printdesk/status_details.h"
#include "printdesk/waiting_sheets.h"
#include "state/printer.h"
#include "state/status_format.h"

namespace printdesk {

// The files a rewrite puts in place, in the order it puts them.
enum class StatusTarget { kDetails, kSevenLines, kCount };

// A rewrite a reader kept from its place.
struct PendingRewrite {
  std::string temporary;  // empty: the file shows the latest rewrite
  // Since when the file has stood behind a pending rewrite.
  std::chrono::steady_clock::time_point behind_since;
};

struct StatusFile {
  StatusFile() = default;
  // Ends the retrying (waiting for its thread) and removes a pending
  // temporary, saying nothing.
  ~StatusFile();
  StatusFile(const StatusFile&) = delete;
  StatusFile& operator=(const StatusFile&) = delete;

  Mutex writers;
  // Whether a failure of the seven lines is told: once when it begins and
  // once when the file can be written again, not at every rewrite.
  bool failing GUARDED_BY(writers) = false;
  // Temporaries a failed rewrite could not remove, tried again at each
  // rewrite.
  std::vector<std::string> leftovers GUARDED_BY(writers);
  PendingRewrite pending[static_cast<int>(StatusTarget::kCount)] GUARDED_BY(writers);
  // A retry thread runs; it ends once nothing is pending or the file closes.
  bool retrying GUARDED_BY(writers) = false;
  // No retry thread starts from now on, and a running one ends.
  bool closing GUARDED_BY(writers) = false;
  // Signalled when a pending rewrite is in place or dropped, the retry
  // thread ends, or the file closes.
  CondVar retry_wake;
  // Temporaries are ".Screen_Interface.txt.<pid>.<n>" (".<the file's
  // name>.<pid>.<n>" for each file): n counts them.
  std::atomic<unsigned> temporaries_made{0};
  // The waiting jobs' sheet needs, as line 7 shows the first one's.
  WaitingSheets sheets;
  // Whether the detailed status (printdesk/status_details.h) is rewritten
  // too, just before the seven lines. Set once in main, before any other
  // thread starts, and only read after.
  bool keeps_details = false;
  StatusDetails details GUARDED_BY(writers);
};

// What every temporary name of target's rewrites begins with
// (".Screen_Interface.txt." for the seven lines); the process's id, a dot
// and a count follow.
std::string status_temporary_prefix(const char* target);

// Rewrites the file from the printer's state.
void Screen_Interface(Printer& printer, StatusFile& status)
    EXCLUDES(printer.lock, status.writers);

// How long the end of a run gives a reader to let go of the file.
inline constexpr std::chrono::milliseconds kStatusFileExitWait{3000};

// The end of a run (the exit choice, the end of input), once its last
// rewrite is made: waits up to longest_wait for a pending rewrite to be put
// in place (standard error then says the file is written again, if its
// failure was told). Should a reader hold the file still, the temporary is
// removed and standard error says the file is left a step behind. No
// rewrite is retried afterwards.
void finish_status_file(Printer& printer, StatusFile& status,
                        std::chrono::milliseconds longest_wait)
    EXCLUDES(printer.lock, status.writers);

}  // namespace printdesk
