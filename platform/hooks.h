// The seam's table of the calls that can be replaced as one: the clocks, the
// sleep, the thread start, the console's input, every file operation, the
// folder claim, the pause points, the lock points and the display's
// intervals. The programs run on system_hooks(); another table (a fake
// machine with a clock of its own, its console fed and its faults chosen;
// a scheduler that takes the lock and pause points to run the threads one at
// a time; a clock that runs faster) is installed as a whole before any
// thread starts.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/files.h"
#include "platform/folder_claim.h"
#include "platform/pause_point.h"

namespace printdesk {
class Mutex;
class CondVar;
}  // namespace printdesk

namespace printdesk::platform {

// What every Mutex and CondVar (platform/mutex.h) passes, called on the
// thread that does it; any member may be null. locking comes before the
// mutex is taken and may hold the thread; unlocked after it is released.
// With wait_begins set, waiting is the scheduler's: wait_begins just before
// the waiter releases its mutex, wait_ends after, until it is to go on (true
// when it was signalled), and the mutex is then taken again through
// locking; the system's condition variable is not used.
struct LockPoints {
  void (*locking)(const Mutex& mutex) = nullptr;
  void (*unlocked)(const Mutex& mutex) = nullptr;
  void (*wait_begins)(const CondVar& cond, bool timed) = nullptr;
  bool (*wait_ends)(const CondVar& cond) = nullptr;
  void (*signalled)(const CondVar& cond) = nullptr;
};

struct Hooks {
  bool (*local_time)(std::tm* out);
  long long (*steady_us)();
  void (*sleep_us)(long long us);
  bool (*start_thread)(std::function<void()> body, std::thread::id* id);
  std::size_t (*read_in)(char* buffer, std::size_t size);
  SourceOpen (*open_job_source)(const std::string& name);
  bool (*create_new_file)(const std::string& name, File* file);
  long long (*read_file)(FileHandle file, void* buffer, std::size_t size);
  long long (*read_file_data)(FileHandle file, void* buffer, std::size_t size, long long* hole);
  // One write of up to size bytes at the file's position: the count put,
  // which may be fewer (write_file writes the rest), or -1 with errno set.
  long long (*write_some)(FileHandle file, const char* bytes, std::size_t size);
  bool (*close_file)(FileHandle file);
  bool (*identify_file)(FileHandle file, FileIdentity* identity);
  bool (*rewind_file)(FileHandle file);
  bool (*cut_file)(FileHandle file, long long size);
  bool (*replace_file)(const std::string& from, const std::string& to);
  bool (*remove_file)(const std::string& name);
  ClaimTaking (*take_folder_claim)();
  void (*pause_point)(PausePoint where);
  // Null on the machine: locks are the system's own.
  const LockPoints* lock_points;
  // The display's (printdesk_screen's): how long it waits out an interval
  // of ms milliseconds (platform/panel_clock.h); the system's is ms itself.
  int (*panel_interval_ms)(int ms);
};

// The machine's own calls.
const Hooks& system_hooks();
// Replaces the seam; nullptr restores the system's own. The table (and its
// lock points) must outlive every call made through it. Install before
// starting threads, with no thread holding or waiting on a Mutex.
void install(const Hooks* hooks);

// The lock points of the table installed, or null.
const LockPoints* lock_points();

}  // namespace printdesk::platform
