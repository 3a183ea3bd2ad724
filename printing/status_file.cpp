#include "printing/status_file.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "console/output.h"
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
// Whether the latest rewrite failed: a failure is told once when it begins
// and once when the file can be written again, not at every rewrite.
bool failing GUARDED_BY(status_writers) = false;
// Temporaries a failed rewrite could not remove, tried again at each
// rewrite; bounded, should the folder refuse every removal.
constexpr std::size_t kMostLeftovers = 64;
std::vector<std::string> leftovers GUARDED_BY(status_writers);

void remove_temporary(const std::string& name) REQUIRES(status_writers) {
  if (!platform::remove_file(name) && leftovers.size() < kMostLeftovers) {
    leftovers.push_back(name);
  }
}

void remove_leftovers() REQUIRES(status_writers) {
  std::vector<std::string> still = std::move(leftovers);
  leftovers.clear();
  for (const std::string& name : still) remove_temporary(name);
}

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

// The cause of a step that failed, never 0.
int cause() { return errno != 0 ? errno : EIO; }

// Writes the text into a fresh temporary and puts it in place; 0, or the
// errno of the step that failed (the temporary then removed).
int replace_status(const std::string& text) REQUIRES(status_writers)
    EXCLUDES(printer_state_lock) {
  std::string temporary;
  platform::File file = create_temporary(&temporary);
  if (!file.valid()) return cause();
  bool written = platform::write_file(file, text);
  int failure = written ? 0 : cause();
  if (!file.close() && failure == 0) failure = cause();
  platform::pause_point(platform::PausePoint::kStatusBeforeRename);
  // The replace puts the new file in place of whatever entry holds the
  // status file's name (a link included) and never writes through it.
  if (failure == 0 && !platform::replace_file(temporary, kStatusFileName)) failure = cause();
  if (failure != 0) remove_temporary(temporary);
  return failure;
}

// What changed in whether the file can be written, for standard error.
std::string change_in_failing(int failure) REQUIRES(status_writers) {
  bool now_failing = failure != 0;
  if (now_failing == failing) return "";
  failing = now_failing;
  if (now_failing) {
    return std::string("The status file ") + kStatusFileName + " cannot be written (" +
           platform::error_text(failure) + "); printing goes on without it\n";
  }
  return std::string("The status file ") + kStatusFileName + " is written again\n";
}

}  // namespace

void Screen_Interface() {
  std::string news;
  {
    MutexLock order(status_writers);
    remove_leftovers();
    std::string text = status_text(take_snapshot());
    news = change_in_failing(replace_status(text));
  }
  if (!news.empty()) say_error(news);
}

}  // namespace printdesk
