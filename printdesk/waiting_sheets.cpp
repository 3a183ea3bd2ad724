#include "printdesk/waiting_sheets.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/mutex.h"
#include "platform/pause_point.h"
#include "printing/job_source.h"
#include "printing/measure.h"

namespace printdesk {
namespace {

using platform::FileIdentity;

// Enough for every queued job and a few files that changed.
constexpr std::size_t kMostKnown = 16;

KnownNeed* find_identity(WaitingSheets& sheets, const FileIdentity& identity)
    REQUIRES(sheets.lock) {
  for (KnownNeed& need : sheets.known) {
    if (need.identity == identity) return &need;
  }
  return nullptr;
}

// The latest need stored under the name.
KnownNeed* find_name(WaitingSheets& sheets, const std::string& name) REQUIRES(sheets.lock) {
  KnownNeed* latest = nullptr;
  for (KnownNeed& need : sheets.known) {
    if (need.name == name && (latest == nullptr || need.used > latest->used)) latest = &need;
  }
  return latest;
}

void store(WaitingSheets& sheets, const std::string& name, const FileIdentity& identity,
           const JobMeasure& need) REQUIRES(sheets.lock) {
  KnownNeed* slot = find_identity(sheets, identity);
  if (slot == nullptr && sheets.known.size() < kMostKnown) slot = &sheets.known.emplace_back();
  if (slot == nullptr) {
    slot = &*std::min_element(sheets.known.begin(), sheets.known.end(),
                              [](const KnownNeed& a, const KnownNeed& b) {
                                return a.used < b.used;
                              });
  }
  *slot = KnownNeed{name, identity, saturate_to_int(need.sheets), need.ink, need.lines,
                    ++sheets.uses};
}

bool under_measure(WaitingSheets& sheets, const FileIdentity& identity) REQUIRES(sheets.lock) {
  return std::find(sheets.being_measured.begin(), sheets.being_measured.end(), identity) !=
         sheets.being_measured.end();
}

// Claims the measure of the file unless it is known or another job thread
// measures it now: that thread's result stands for this one's too, and it
// rewrites the status file once it has it. Nobody waits here.
bool claim_measure(WaitingSheets& sheets, const FileIdentity& identity) EXCLUDES(sheets.lock) {
  bool busy = false;
  {
    MutexLock hold(sheets.lock);
    if (find_identity(sheets, identity) != nullptr) return false;
    busy = under_measure(sheets, identity);
    if (!busy) sheets.being_measured.push_back(identity);
  }
  if (busy) platform::pause_point(platform::PausePoint::kSheetsBeingMeasured);
  return !busy;
}

// True when it measured the file and stored a need.
bool measure_once(WaitingSheets& sheets, const std::string& name) EXCLUDES(sheets.lock) {
  platform::File source = open_job_file(name);
  FileIdentity identity;
  if (!source.valid() || !platform::identify_file(source, &identity) ||
      !claim_measure(sheets, identity)) {
    return false;
  }
  JobMeasure need = measure_open_file(source);
  MutexLock hold(sheets.lock);
  sheets.being_measured.erase(
      std::find(sheets.being_measured.begin(), sheets.being_measured.end(), identity));
  // A file that could not be read whole has no need known.
  if (need.unreadable) return false;
  store(sheets, name, identity, need);
  return true;
}

}  // namespace

bool measure_waiting_jobs(Printer& printer, WaitingSheets& sheets) {
  std::vector<std::string> files;
  {
    MutexLock hold(printer.lock);
    for (int row = 1; row < printer.arraysize; ++row) files.push_back(printer.contentarray[row]);
  }
  bool measured = false;
  for (const std::string& file : files) measured = measure_once(sheets, file) || measured;
  return measured;
}

WaitingNeed known_need(WaitingSheets& sheets, const std::string& file) {
  WaitingNeed shown;
  platform::File source = open_job_file(file);
  shown.found = source.valid();
  FileIdentity identity;
  if (!source.valid() || !platform::identify_file(source, &identity)) return shown;
  MutexLock hold(sheets.lock);
  KnownNeed* need = find_identity(sheets, identity);
  if (need != nullptr) {
    need->used = ++sheets.uses;
  } else {
    need = find_name(sheets, file);
  }
  if (need == nullptr) return shown;
  shown.known = true;
  shown.sheets = need->sheets;
  shown.ink = need->ink;
  shown.lines = need->lines;
  return shown;
}

int known_sheet_need(WaitingSheets& sheets, const std::string& file) {
  WaitingNeed need = known_need(sheets, file);
  return need.known ? need.sheets : 0;
}

}  // namespace printdesk
