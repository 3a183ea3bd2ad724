// Reading printdesk's status file: the seven lines of Screen_Interface.txt
// checked and turned into numbers and names, or told apart as missing or
// unreadable, with the time it was written. The file is small and replaced
// whole, so it is read whole. read_status touches the file, so it is never
// called holding a lock (the status page's board's among them).
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "state/status_format.h"

namespace printdesk {

struct PrinterStatus {
  int paper = 0;
  int ink = 0;
  std::string head_user;  // empty before the first job
  bool printing = false;
  bool stopping = false;
  std::string next_user;  // empty when no job waits
  int next_sheets = 0;
};

enum class StatusKind { kMissing, kUnreadable, kOk };

struct StatusReading {
  StatusKind kind = StatusKind::kMissing;
  PrinterStatus status;     // meaningful only when kind is kOk
  std::time_t written = 0;  // the file's modification time, when kind is kOk
};

// Whether a printdesk runs in the folder, so that the file is its current
// state rather than what an ended run left behind.
enum class Presence { kUnknown, kRunning, kAbsent };

// The whole text of a status file, or nothing when it is not one that
// printdesk writes (line count, final newline, numbers and their ranges).
std::optional<PrinterStatus> parse_status(std::string_view text);

// Reads FOLDER/Screen_Interface.txt. Anything but a readable regular file
// with a good text is unreadable, except a file that is not there at all.
StatusReading read_status(const std::string& folder);

}  // namespace printdesk
