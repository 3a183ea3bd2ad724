#include "printdesk/status_file.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/pause_point.h"
#include "platform/process.h"
#include "platform/threads.h"
#include "printdesk/status_details.h"
#include "printdesk/status_news.h"
#include "printdesk/status_snapshot.h"
#include "state/say.h"

namespace printdesk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSevenLines = static_cast<int>(StatusTarget::kSevenLines);

const char* target_name(int target) {
  return target == kSevenLines ? kStatusFileName : kStatusDetailsFileName;
}

// Temporaries are ".Screen_Interface.txt.<pid>.<n>" (".<the file's
// name>.<pid>.<n>" for each file): a name no other process or rewrite of
// this one uses, always created anew.
constexpr int kMostTemporaryTries = 100;

std::string temporary_name(StatusFile& status, const char* target) {
  return status_temporary_prefix(target) + std::to_string(platform::process_id()) + "." +
         std::to_string(status.temporaries_made.fetch_add(1));
}

// Creates a temporary of a fresh name, never opening a name that exists (a
// link, a FIFO or another name of a file planted there).
platform::File create_temporary(StatusFile& status, const char* target, std::string* name) {
  for (int tries = 0; tries < kMostTemporaryTries; ++tries) {
    *name = temporary_name(status, target);
    platform::File file;
    if (platform::create_new_file(*name, &file) || errno != EEXIST) return file;
  }
  return platform::File();
}

// Leftovers kept to remove later; bounded, should the folder refuse every
// removal.
constexpr std::size_t kMostLeftovers = 64;

void remove_temporary(StatusFile& status, const std::string& name) REQUIRES(status.writers) {
  if (!platform::remove_file(name) && status.leftovers.size() < kMostLeftovers) {
    status.leftovers.push_back(name);
  }
}

void remove_leftovers(StatusFile& status) REQUIRES(status.writers) {
  std::vector<std::string> still = std::move(status.leftovers);
  status.leftovers.clear();
  for (const std::string& name : still) remove_temporary(status, name);
}

std::string status_text(const StatusSnapshot& snap) {
  bool next = snap.size >= 2;
  std::string lines[kStatusLineCount];
  lines[kPaperLine] = std::to_string(snap.paper);
  lines[kInkLine] = std::to_string(snap.ink);
  lines[kHeadUserLine] = snap.head_user;
  lines[kPrintingLine] = std::to_string(snap.printing);
  lines[kStopLine] = std::to_string(snap.stop);
  lines[kNextUserLine] = next ? snap.next_user : std::string(kNoNextUser);
  lines[kNextSheetsLine] = std::to_string(next ? snap.next_sheets : 0);
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += platform::line_end();
  }
  return text;
}

// The cause of a step that failed, never 0.
int cause() { return errno != 0 ? errno : EIO; }

// A reader that holds the file keeps a replace from it (platform/files.h).
constexpr int kHeld = EBUSY;
// A hold as short as a display's read or a scanner's look is not told.
constexpr std::chrono::milliseconds kUntoldHold{250};
// The retries back off from the first wait, twice as long each time, up to
// the longest: the file is in place within a fifth of a second of the
// reader letting go, and a reader that holds on for hours costs five
// replaces a second.
constexpr std::chrono::milliseconds kFirstRetryWait{1};
constexpr std::chrono::milliseconds kLongestRetryWait{200};
// What the retry thread still has to tell is given this long at the end.
constexpr std::chrono::milliseconds kLongestTellWait{500};

bool anything_pending(const StatusFile& status) REQUIRES(status.writers) {
  for (const PendingRewrite& pending : status.pending) {
    if (!pending.temporary.empty()) return true;
  }
  return false;
}

void drop_pending(StatusFile& status, int target) REQUIRES(status.writers) {
  PendingRewrite& pending = status.pending[target];
  if (pending.temporary.empty()) return;
  remove_temporary(status, pending.temporary);
  pending.temporary.clear();
  status.retry_wake.signal_all();
}

// Writes the text into a fresh temporary and puts it in place under target;
// 0, or the errno of the step that failed (the temporary then removed).
// kHeld: a reader holds the file, and this temporary is kept pending in the
// place of the one pending before, which it supersedes.
int replace_status(StatusFile& status, int target, const std::string& text)
    REQUIRES(status.writers) {
  std::string temporary;
  platform::File file = create_temporary(status, target_name(target), &temporary);
  if (!file.valid()) return cause();
  bool written = platform::write_file(file, text);
  int failure = written ? 0 : cause();
  if (!file.close() && failure == 0) failure = cause();
  platform::pause_point(platform::PausePoint::kStatusBeforeRename);
  if (failure != 0) {
    remove_temporary(status, temporary);
    return failure;
  }
  PendingRewrite& pending = status.pending[target];
  bool behind = !pending.temporary.empty();
  drop_pending(status, target);
  // The replace puts the new file in place of whatever entry holds the
  // file's name (a link included) and never writes through it.
  if (platform::replace_file(temporary, target_name(target))) return 0;
  failure = cause();
  if (failure == kHeld) {
    pending.temporary = temporary;
    if (!behind) pending.behind_since = Clock::now();
    return failure;
  }
  remove_temporary(status, temporary);
  return failure;
}

// One more try of the target's pending rewrite: 0 once it is in place (or
// none is pending), kHeld while the reader holds on, or the errno of a
// failure no wait mends (the temporary then removed).
int put_pending_in_place(StatusFile& status, int target) REQUIRES(status.writers) {
  PendingRewrite& pending = status.pending[target];
  if (pending.temporary.empty()) return 0;
  if (platform::replace_file(pending.temporary, target_name(target))) {
    pending.temporary.clear();
    status.retry_wake.signal_all();
    return 0;
  }
  int failure = cause();
  if (failure != kHeld) drop_pending(status, target);
  return failure;
}

// What changed in whether the seven lines can be written, for standard
// error. A reader's hold counts as a failure once it has lasted.
std::string change_in_failing(StatusFile& status, int failure) REQUIRES(status.writers) {
  bool now_failing = failure != 0;
  const PendingRewrite& pending = status.pending[kSevenLines];
  if (failure == kHeld && !pending.temporary.empty()) {
    now_failing = status.failing || Clock::now() - pending.behind_since >= kUntoldHold;
  }
  return failing_news(&status.failing, kStatusFileName, now_failing, failure);
}

// Tries the pending rewrites again on the calling thread, backing off,
// until nothing is pending, the file closes or the deadline passes. The
// lock is let go to wait (the writers' rewrites go on meanwhile) and to
// tell.
void retry_pending(Printer& printer, StatusFile& status, Clock::time_point deadline)
    EXCLUDES(printer.lock, status.writers) {
  std::chrono::milliseconds wait = kFirstRetryWait;
  for (;;) {
    {
      MutexLock hold(status.writers);
      if (!anything_pending(status) || status.closing) return;
      std::chrono::milliseconds limit = wait;
      if (deadline != Clock::time_point::max()) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return;
        limit = std::min(limit, left);
      }
      status.retry_wake.wait_for(status.writers, limit);
      if (!anything_pending(status) || status.closing) return;
    }
    platform::pause_point(platform::PausePoint::kStatusRetry);
    std::string news;
    {
      MutexLock hold(status.writers);
      if (!anything_pending(status) || status.closing) return;
      // In the rewrite's order: the details before the seven lines they
      // go with.
      put_pending_in_place(status, static_cast<int>(StatusTarget::kDetails));
      if (!status.pending[kSevenLines].temporary.empty()) {
        news = change_in_failing(status, put_pending_in_place(status, kSevenLines));
      }
    }
    if (!news.empty()) say_error(printer, news);
    wait = std::min(wait * 2, kLongestRetryWait);
  }
}

// The retry thread: retries until nothing is pending, also a rewrite made
// pending as it was ending, then ends.
void retry_thread(Printer& printer, StatusFile& status) EXCLUDES(printer.lock, status.writers) {
  for (;;) {
    retry_pending(printer, status, Clock::time_point::max());
    MutexLock hold(status.writers);
    if (!anything_pending(status) || status.closing) {
      status.retrying = false;
      status.retry_wake.signal_all();
      return;
    }
  }
}

void start_retrying(Printer& printer, StatusFile& status) EXCLUDES(printer.lock, status.writers) {
  if (platform::start_thread([&printer, &status] { retry_thread(printer, status); }, nullptr)) {
    return;
  }
  // No thread now: the next rewrite supersedes it, or the end of the run
  // tries it again.
  MutexLock hold(status.writers);
  status.retrying = false;
  status.retry_wake.signal_all();
}

}  // namespace

std::string status_temporary_prefix(const char* target) {
  return std::string(target[0] == '.' ? "" : ".") + target + ".";
}

StatusFile::~StatusFile() {
  MutexLock hold(writers);
  closing = true;
  retry_wake.signal_all();
  while (retrying) retry_wake.wait(writers);
  for (const PendingRewrite& rewrite : pending) {
    if (!rewrite.temporary.empty()) platform::remove_file(rewrite.temporary);
  }
}

void Screen_Interface(Printer& printer, StatusFile& status) {
  std::string news;
  bool start_retry;
  {
    MutexLock order(status.writers);
    remove_leftovers(status);
    StatusSnapshot snap = take_status_snapshot(printer, status.sheets, status.keeps_details);
    // The detailed status goes in place first, so a display that finds the
    // seven lines of a snapshot finds its details already. A reader's hold
    // keeps it pending like the seven lines, and no failure to tell.
    if (status.keeps_details) {
      news = rewrite_status_details(status.details, snap,
                                    [&status](const std::string& text) {
                                      status.writers.assert_held();
                                      int failure = replace_status(
                                          status, static_cast<int>(StatusTarget::kDetails), text);
                                      return failure == kHeld ? 0 : failure;
                                    });
    }
    news += change_in_failing(status, replace_status(status, kSevenLines, status_text(snap)));
    start_retry = anything_pending(status) && !status.retrying && !status.closing;
    if (start_retry) status.retrying = true;
  }
  if (start_retry) start_retrying(printer, status);
  if (!news.empty()) say_error(printer, news);
}

void finish_status_file(Printer& printer, StatusFile& status,
                        std::chrono::milliseconds longest_wait) {
  Clock::time_point deadline = Clock::now() + longest_wait;
  retry_pending(printer, status, deadline);
  std::string news;
  {
    MutexLock hold(status.writers);
    status.closing = true;
    status.retry_wake.signal_all();
    drop_pending(status, static_cast<int>(StatusTarget::kDetails));
    if (!status.pending[kSevenLines].temporary.empty()) {
      drop_pending(status, kSevenLines);
      news = std::string("The status file ") + kStatusFileName +
             " is left a step behind: another program holds it open\n";
    }
    // What the retry thread has landed it says before the process ends.
    Clock::time_point last = std::max(deadline, Clock::now()) + kLongestTellWait;
    while (status.retrying) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(last - Clock::now());
      if (left.count() <= 0) break;
      status.retry_wake.wait_for(status.writers, left);
    }
  }
  if (!news.empty()) say_error(printer, news);
}

}  // namespace printdesk
