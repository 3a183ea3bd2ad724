#include "printing/waiting_sheets.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/mutex.h"
#include "platform/pause_point.h"
#include "printing/job_queue.h"
#include "printing/job_source.h"
#include "printing/measure.h"

namespace printdesk {
namespace {

using platform::FileIdentity;

struct KnownNeed {
  std::string name;
  FileIdentity identity;
  int sheets = 0;
  unsigned long long used = 0;  // when it was last stored or looked up
};

// Enough for every queued job and a few files that changed.
constexpr std::size_t kMostKnown = 16;

// Guards only the lists below; nothing is read, measured or opened under it,
// and it is never held with the printer-state lock.
Mutex known_lock;
std::vector<KnownNeed> known GUARDED_BY(known_lock);
std::vector<FileIdentity> being_measured GUARDED_BY(known_lock);
unsigned long long uses GUARDED_BY(known_lock) = 0;

KnownNeed* find_identity(const FileIdentity& identity) REQUIRES(known_lock) {
  for (KnownNeed& need : known) {
    if (need.identity == identity) return &need;
  }
  return nullptr;
}

// The latest need stored under the name.
KnownNeed* find_name(const std::string& name) REQUIRES(known_lock) {
  KnownNeed* latest = nullptr;
  for (KnownNeed& need : known) {
    if (need.name == name && (latest == nullptr || need.used > latest->used)) latest = &need;
  }
  return latest;
}

void store(const std::string& name, const FileIdentity& identity, int sheets)
    REQUIRES(known_lock) {
  KnownNeed* slot = find_identity(identity);
  if (slot == nullptr && known.size() < kMostKnown) slot = &known.emplace_back();
  if (slot == nullptr) {
    slot = &*std::min_element(known.begin(), known.end(),
                              [](const KnownNeed& a, const KnownNeed& b) {
                                return a.used < b.used;
                              });
  }
  *slot = KnownNeed{name, identity, sheets, ++uses};
}

bool under_measure(const FileIdentity& identity) REQUIRES(known_lock) {
  return std::find(being_measured.begin(), being_measured.end(), identity) !=
         being_measured.end();
}

// Claims the measure of the file unless it is known or another job thread
// measures it now: that thread's result stands for this one's too, and it
// rewrites the status file once it has it. Nobody waits here.
bool claim_measure(const FileIdentity& identity) EXCLUDES(known_lock) {
  bool busy = false;
  {
    MutexLock hold(known_lock);
    if (find_identity(identity) != nullptr) return false;
    busy = under_measure(identity);
    if (!busy) being_measured.push_back(identity);
  }
  if (busy) platform::pause_point(platform::PausePoint::kSheetsBeingMeasured);
  return !busy;
}

// True when it measured the file and stored a need.
bool measure_once(const std::string& name) EXCLUDES(printer_state_lock, known_lock) {
  platform::File source = open_job_file(name);
  FileIdentity identity;
  if (!source.valid() || !platform::identify_file(source, &identity) ||
      !claim_measure(identity)) {
    return false;
  }
  JobMeasure need = measure_open_file(source);
  MutexLock hold(known_lock);
  being_measured.erase(std::find(being_measured.begin(), being_measured.end(), identity));
  // A file that could not be read whole has no need known.
  if (need.unreadable) return false;
  store(name, identity, saturate_to_int(need.sheets));
  return true;
}

}  // namespace

bool measure_waiting_jobs() {
  std::vector<std::string> files;
  {
    MutexLock hold(printer_state_lock);
    for (int row = 1; row < arraysize; ++row) files.push_back(contentarray[row]);
  }
  bool measured = false;
  for (const std::string& file : files) measured = measure_once(file) || measured;
  return measured;
}

int known_sheet_need(const std::string& file) {
  platform::File source = open_job_file(file);
  FileIdentity identity;
  if (!source.valid() || !platform::identify_file(source, &identity)) return 0;
  MutexLock hold(known_lock);
  if (KnownNeed* need = find_identity(identity)) {
    need->used = ++uses;
    return need->sheets;
  }
  KnownNeed* earlier = find_name(file);
  return earlier != nullptr ? earlier->sheets : 0;
}

// For tests, which start each case afresh.
void forget_known_sheet_needs() EXCLUDES(printer_state_lock) {
  MutexLock hold(known_lock);
  known.clear();
}

}  // namespace printdesk
