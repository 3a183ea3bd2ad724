#include "printdesk/status_file.h"

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/pause_point.h"
#include "platform/process.h"
#include "printdesk/status_details.h"
#include "printdesk/status_snapshot.h"
#include "state/say.h"

namespace printdesk {
namespace {

// Temporaries are ".Screen_Interface.txt.<pid>.<n>" (".<the file's
// name>.<pid>.<n>" for each file): a name no other process or rewrite of
// this one uses, always created anew.
constexpr int kMostTemporaryTries = 100;

std::string temporary_name(StatusFile& status, const char* target) {
  std::string dot = target[0] == '.' ? "" : ".";
  return dot + target + "." + std::to_string(platform::process_id()) + "." +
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

// Writes the text into a fresh temporary and puts it in place under target;
// 0, or the errno of the step that failed (the temporary then removed).
int replace_status(StatusFile& status, const char* target, const std::string& text)
    REQUIRES(status.writers) {
  std::string temporary;
  platform::File file = create_temporary(status, target, &temporary);
  if (!file.valid()) return cause();
  bool written = platform::write_file(file, text);
  int failure = written ? 0 : cause();
  if (!file.close() && failure == 0) failure = cause();
  platform::pause_point(platform::PausePoint::kStatusBeforeRename);
  // The replace puts the new file in place of whatever entry holds the
  // status file's name (a link included) and never writes through it.
  if (failure == 0 && !platform::replace_file(temporary, target)) failure = cause();
  if (failure != 0) remove_temporary(status, temporary);
  return failure;
}

// What changed in whether the file can be written, for standard error.
std::string change_in_failing(StatusFile& status, int failure) REQUIRES(status.writers) {
  bool now_failing = failure != 0;
  if (now_failing == status.failing) return "";
  status.failing = now_failing;
  if (now_failing) {
    return std::string("The status file ") + kStatusFileName + " cannot be written (" +
           platform::error_text(failure) + "); printing goes on without it\n";
  }
  return std::string("The status file ") + kStatusFileName + " is written again\n";
}

}  // namespace

void Screen_Interface(Printer& printer, StatusFile& status) {
  std::string news;
  {
    MutexLock order(status.writers);
    remove_leftovers(status);
    StatusSnapshot snap = take_status_snapshot(printer, status.sheets, status.keeps_details);
    // The detailed status goes in place first, so a display that finds the
    // seven lines of a snapshot finds its details already.
    if (status.keeps_details) {
      news = rewrite_status_details(status.details, snap,
                                    [&status](const char* name, const std::string& text) {
                                      status.writers.assert_held();
                                      return replace_status(status, name, text);
                                    });
    }
    news += change_in_failing(status, replace_status(status, kStatusFileName, status_text(snap)));
  }
  if (!news.empty()) say_error(printer, news);
}

}  // namespace printdesk
