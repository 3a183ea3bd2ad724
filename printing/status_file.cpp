#include "printing/status_file.h"

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/pause_point.h"
#include "platform/process.h"
#include "printing/job_queue.h"
#include "printing/waiting_sheets.h"
#include "state/printer_state.h"

namespace printdesk {
namespace {

// Temporaries are ".Screen_Interface.txt.<pid>.<n>": a name no other
// process or rewrite of this one uses, always created anew.
constexpr int kMostTemporaryTries = 100;
std::atomic<unsigned> temporaries_made{0};

std::string temporary_name() {
  return std::string(".") + kStatusFileName + "." + std::to_string(platform::process_id()) + "." +
         std::to_string(temporaries_made.fetch_add(1));
}

// Creates a temporary of a fresh name, never opening a name that exists (a
// link, a FIFO or another name of a file planted there).
platform::File create_temporary(std::string* name) EXCLUDES(printer_state_lock) {
  for (int tries = 0; tries < kMostTemporaryTries; ++tries) {
    *name = temporary_name();
    platform::File file;
    if (platform::create_new_file(*name, &file) || errno != EEXIST) return file;
  }
  return platform::File();
}

// Rewrites are serialised from snapshot to rename, so the file always holds
// the later snapshot whole.
Mutex status_writers ACQUIRED_BEFORE(printer_state_lock);

struct StatusSnapshot {
  int paper = 0;
  int ink = 0;
  std::string head_user;
  int printing = 0;
  int stop = 0;
  int size = 0;
  std::string next_user;
  std::string next_file;
};

StatusSnapshot take_snapshot() REQUIRES(status_writers) EXCLUDES(printer_state_lock) {
  StatusSnapshot snap;
  MutexLock hold(printer_state_lock);
  snap.paper = whole_units(ink_paper_data[0]);
  snap.ink = whole_units(ink_paper_data[1]);
  snap.head_user = userarray[0];
  snap.printing = printing;
  snap.stop = Stop_Signal;
  snap.size = arraysize;
  snap.next_user = userarray[1];
  snap.next_file = contentarray[1];
  return snap;
}

std::string status_text(const StatusSnapshot& snap) EXCLUDES(printer_state_lock) {
  bool next = snap.size >= 2;
  std::string lines[kStatusLineCount];
  lines[kPaperLine] = std::to_string(snap.paper);
  lines[kInkLine] = std::to_string(snap.ink);
  lines[kHeadUserLine] = snap.head_user;
  lines[kPrintingLine] = std::to_string(snap.printing);
  lines[kStopLine] = std::to_string(snap.stop);
  lines[kNextUserLine] = next ? snap.next_user : std::string(kNoNextUser);
  lines[kNextSheetsLine] = std::to_string(next ? known_sheet_need(snap.next_file) : 0);
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += platform::line_end();
  }
  return text;
}

}  // namespace

void Screen_Interface() {
  MutexLock order(status_writers);
  std::string text = status_text(take_snapshot());
  std::string temporary;
  platform::File file = create_temporary(&temporary);
  if (!file.valid()) return;
  bool written = platform::write_file(file, text);
  written = file.close() && written;
  platform::pause_point(platform::PausePoint::kStatusBeforeRename);
  // The replace puts the new file in place of whatever entry holds the
  // status file's name (a link included) and never writes through it.
  if (!written || !platform::replace_file(temporary, kStatusFileName)) {
    platform::remove_file(temporary);
  }
}

}  // namespace printdesk
