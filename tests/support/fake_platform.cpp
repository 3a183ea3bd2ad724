/*
 * Puts functions of its own into the platform's hook table, so that tests steer time, threads,
 * console input and file failures. A typical file call first notes whether the watched lock is
 * held, then looks for a fault to inject, and otherwise goes on to the system's real hook. Time is
 * simulated and moves when a sleep or a test moves it. The settings and records share one mutex,
 * which is let go before a test's action or a real call runs. install() resets them for a new
 * test, and uninstall() drops the actions and frees held threads.
 */
#include "support/fake_platform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <optional>
#include <mutex>
#include <random>
#include <utility>

#include "platform/hooks.h"
#include "platform/mutex.h"
#include "state/status_details_format.h"
#include "state/status_format.h"
#include "support/test_files.h"

namespace fake {
namespace {

using namespace printdesk;
using platform::FileHandle;
using platform::PausePoint;

// Guards the settings and records below. It is not recursive: a function ending in _locked expects
// it held, and a test's action must run without it, because the action may call the public
// functions, which take it.
std::mutex fake_lock;
std::condition_variable pause_changed;
std::time_t start_seconds = kStartTime;
// Simulated time since start_seconds. Both the time of day and the steady clock are computed from
// it, so they move together.
long long elapsed_us = 0;
int oversleep_ms = 0;
std::vector<int> recorded_sleeps;
int under_lock = 0;
std::function<void(int)> sleep_action;
std::function<void()> seek_action;
// Used up by the next read, while the sleep, seek, write and pause actions stay until they are
// replaced or cleared.
std::function<void()> read_action;
std::function<void(const std::string&)> write_action;
double fault_chance = 0.0;
std::mt19937 fault_random;
// Counts the random faults; those planned with inject() are counted in faults_failed.
FaultCounts injected;
ThreadMode thread_mode = ThreadMode::kReal;
bool clock_fails = false;
std::string open_fault_text;
int open_fault_error = 0;
std::string rename_fault_text;
int rename_fault_error = 0;
std::string write_fault_text;
// Bytes that may still be written, shared by all files whose name contains write_fault_text.
long long write_room = 0;
int write_fault_error = 0;
// For this limit and most_written, 0 means no limit.
std::size_t most_read = 0;
std::size_t most_written = 0;
std::map<FileHandle, std::string> open_paths;  // files opened through the seam
// Files whose last write an injected fault cut short: the errno their next
// write fails with.
std::map<FileHandle, int> failing_next_write;
bool recording_status = false;
std::vector<std::string> status_contents;
std::vector<std::string> details_contents;
std::map<std::string, long long> bytes_read;  // by the name a file was opened by
std::vector<Fault> faults;
int faults_failed = 0;
ThreadStarter thread_starter = nullptr;
std::function<void(PausePoint)> pause_action;
const Mutex* watched_lock = nullptr;
// Without a value the system's standard input is read. With one, its text is served and then the
// input ends, so an empty string is an input that ends at once.
std::optional<std::string> console_text;
std::size_t console_text_pos = 0;
const platform::LockPoints* lock_points = nullptr;

// A point goes from armed to held when a thread arrives, so one arming stops one thread; clearing
// held lets that thread go on.
struct Pause {
  bool armed = false;
  bool held = false;
};
// Entries are never erased: a held thread waits on a reference to its own.
std::map<PausePoint, Pause> pauses;

// Lets every held thread go and disarms every point; under fake_lock.
void release_all_locked() {
  for (auto& [where, pause] : pauses) pause = Pause{};
  pause_changed.notify_all();
}

// Counts a seam call made holding the watched lock (a printer's), which the
// engine must never do. The lock knows its owner, so this is exact on any
// thread.
void note_call() {
  const Mutex* watched;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    watched = watched_lock;
  }
  if (watched == nullptr || !watched->held_by_me()) return;
  std::lock_guard<std::mutex> hold(fake_lock);
  ++under_lock;
}

// Decides under fake_lock whether this call is to fail.
bool random_fault_locked(int* counter) {
  // Returning before the draw leaves the random sequence untouched while faults are off.
  if (fault_chance <= 0.0) return false;
  // The draw lies in [0, 1), so a chance of 1.0 fails every call and 0.25 about one in four.
  if (std::uniform_real_distribution<double>(0.0, 1.0)(fault_random) >= fault_chance) {
    return false;
  }
  ++*counter;
  return true;
}

// Output files start with the digits of their time; the status file's
// temporaries share its name.
bool is_output_or_status(const std::string& path) {
  return (!path.empty() && path[0] >= '0' && path[0] <= '9') ||
         path.find("Screen_Interface") != std::string::npos;
}

// Whether opening (or creating) the path is to fail; under fake_lock.
bool open_fails_locked(const std::string& path) {
  // The empty text is tested first because find() would match it in every name.
  if (open_fault_text.empty() || path.find(open_fault_text) == std::string::npos) return false;
  errno = open_fault_error;
  return true;
}

// Whether an injected fault fails this call on the named file (or either
// name); under fake_lock. Returns the errno to fail with, 0 for none.
int injected_locked(Call call, const std::string& name, const std::string& other = "",
                    long long* room = nullptr) {
  for (Fault& fault : faults) {
    if (fault.call != call || fault.times <= 0) continue;
    if (!fault.name.empty() && name.find(fault.name) == std::string::npos &&
        (other.empty() || other.find(fault.name) == std::string::npos)) {
      continue;
    }
    if (fault.skip > 0) {
      --fault.skip;
      continue;
    }
    --fault.times;
    ++faults_failed;
    if (room != nullptr) *room = fault.room;
    // 0 means no fault to the callers, so a fault planned without an errno fails with EIO.
    return fault.error != 0 ? fault.error : EIO;
  }
  return 0;
}

// The name a file open through the seam was opened by; under fake_lock.
std::string path_of_locked(FileHandle file) {
  auto open = open_paths.find(file);
  // A handle not opened through the seam has an empty name, so it meets just the faults planned
  // without a name.
  return open != open_paths.end() ? open->second : std::string();
}

// Fails the handle-based call when a fault says so: false with errno set.
bool handle_call_fails(Call call, FileHandle file) {
  int error;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    error = injected_locked(call, path_of_locked(file));
  }
  if (error == 0) return false;
  errno = error;
  return true;
}

void remember_open(const platform::File& file, const std::string& name) {
  std::lock_guard<std::mutex> hold(fake_lock);
  open_paths[file.handle()] = name;
}

std::tm local_now_locked() {
  std::time_t seconds = start_seconds + static_cast<std::time_t>(elapsed_us / 1000000);
  std::tm out{};
  // Converted as UTC, so the result does not depend on the time zone of the machine running the
  // tests.
  gmtime_r(&seconds, &out);
  return out;
}

bool fake_local_time(std::tm* out) {
  std::lock_guard<std::mutex> hold(fake_lock);
  if (clock_fails || random_fault_locked(&injected.clock_reads)) return false;
  // Only a planned fault sets errno here; the failing clock and the random fault just return
  // false.
  if (int error = injected_locked(Call::kClock, ""); error != 0) {
    errno = error;
    return false;
  }
  *out = local_now_locked();
  return true;
}

long long fake_steady_us() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return elapsed_us;
}

void fake_sleep_us(long long us) {
  note_call();
  // Recorded in whole milliseconds, as the engine asks for its pauses.
  int ms = static_cast<int>((us + 999) / 1000);
  std::function<void(int)> action;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    recorded_sleeps.push_back(ms);
    // The clock moves at once by the exact time plus the oversleep, without real waiting. A sleep
    // of 1500 us with an oversleep of 20 ms is recorded as 2 ms but moves the clock by 21500 us.
    elapsed_us += us + oversleep_ms * 1000LL;
    action = sleep_action;
  }
  // Runs after the clock has moved, so the action sees the time at which the sleeper wakes.
  if (action) action(ms);
}

bool fake_start_thread(std::function<void()> body, std::thread::id* id) {
  ThreadMode mode;
  ThreadStarter starter;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    mode = thread_mode;
    starter = thread_starter;
    if (random_fault_locked(&injected.thread_starts)) mode = ThreadMode::kFail;
    // Asked even when the random fault has already struck, so a planned fault's skip and times
    // count this start too.
    if (injected_locked(Call::kThreadStart, "") != 0) mode = ThreadMode::kFail;
  }
  // A test's starter takes precedence over the inline and real modes, but a start that is to fail
  // never reaches it.
  if (mode != ThreadMode::kFail && starter != nullptr) return starter(std::move(body), id);
  switch (mode) {
    case ThreadMode::kFail:
      return false;
    case ThreadMode::kInline:
      // Set before the body runs, since here the body finishes before this call returns.
      if (id != nullptr) *id = std::this_thread::get_id();
      body();
      return true;
    case ThreadMode::kReal:
      break;
  }
  return platform::system_hooks().start_thread(std::move(body), id);
}

std::size_t fake_read_in(char* buffer, std::size_t size) {
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    if (console_text) {
      // Reads of 4 bytes from "abcdef" give "abcd", then "ef", then 0 for the end of input.
      std::size_t count = std::min(size, console_text->size() - console_text_pos);
      console_text->copy(buffer, count, console_text_pos);
      console_text_pos += count;
      return count;
    }
  }
  // Called with fake_lock released, because a read of standard input may block for as long as
  // nothing is typed.
  return platform::system_hooks().read_in(buffer, size);
}

platform::SourceOpen fake_open_job_source(const std::string& name) {
  note_call();
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    // open_fails_locked leaves its error in errno. The planned faults are asked only when it did
    // not match.
    int error = open_fails_locked(name) ? errno : injected_locked(Call::kOpenSource, name);
    if (error != 0) {
      platform::SourceOpen failed;
      failed.refusal = platform::SourceRefusal::kFailed;
      failed.error = error;
      errno = error;
      return failed;
    }
  }
  platform::SourceOpen opened = platform::system_hooks().open_job_source(name);
  // A refused open has no handle to remember; its result goes back to the caller unchanged.
  if (opened.file.valid()) remember_open(opened.file, name);
  return opened;
}

bool fake_create_new_file(const std::string& name, platform::File* file) {
  note_call();
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    if (open_fails_locked(name)) return false;
    if (int error = injected_locked(Call::kCreate, name); error != 0) {
      errno = error;
      return false;
    }
    // Random faults strike just these names, so other files made through the seam are spared.
    if (is_output_or_status(name) && random_fault_locked(&injected.file_opens)) {
      errno = EIO;
      return false;
    }
  }
  if (!platform::system_hooks().create_new_file(name, file)) return false;
  remember_open(*file, name);
  return true;
}

// A read through the fake's faults, by the system's read or read_data.
long long fake_read(FileHandle file, void* buffer, std::size_t size, long long* hole) {
  note_call();
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    if (most_read > 0 && size > most_read) size = most_read;
    // Taking the action out under the lock makes it run once, even when two threads read at the
    // same time.
    action = std::exchange(read_action, nullptr);
  }
  // Runs before the faults are asked and the file is read, so what it changes in the file or plans
  // with inject() already applies to this read.
  if (action) action();
  if (handle_call_fails(Call::kRead, file)) return -1;
  // The plain read passes a null hole, which chooses the system hook here.
  long long got = hole != nullptr
                      ? platform::system_hooks().read_file_data(file, buffer, size, hole)
                      : platform::system_hooks().read_file(file, buffer, size);
  if (got > 0) {
    std::lock_guard<std::mutex> hold(fake_lock);
    auto open = open_paths.find(file);
    if (open != open_paths.end()) bytes_read[open->second] += got;
  }
  return got;
}

long long fake_read_file(FileHandle file, void* buffer, std::size_t size) {
  return fake_read(file, buffer, size, nullptr);
}

long long fake_read_file_data(FileHandle file, void* buffer, std::size_t size,
                              long long* hole) {
  return fake_read(file, buffer, size, hole);
}

// The room left on a file named by fail_writes_to and the most one write
// moves (set_short_writes): *size is cut to what goes through; false (errno
// set) when nothing may.
bool limit_write_locked(FileHandle file, std::size_t* size) {
  // The cap on one write applies before the room is charged. With a cap of 100 and a room of 250,
  // large writes move 100, 100 and 50 bytes, and the next one fails.
  if (most_written > 0 && *size > most_written) *size = most_written;
  auto open = open_paths.find(file);
  if (write_fault_text.empty() || open == open_paths.end() ||
      open->second.find(write_fault_text) == std::string::npos) {
    return true;
  }
  if (write_room <= 0) {
    errno = write_fault_error;
    return false;
  }
  if (static_cast<long long>(*size) > write_room) *size = static_cast<std::size_t>(write_room);
  // Charged before the system writes, so the room is spent even if the real write then fails.
  write_room -= static_cast<long long>(*size);
  return true;
}

// One write through the fake's faults, below the platform's loop that
// writes the rest of a short one: what a fault lets through is what the
// system's single write then puts, so the loop meets real short writes.
long long fake_write_some(FileHandle file, const char* bytes, std::size_t size) {
  note_call();
  std::function<void(const std::string&)> action;
  std::string path;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    action = write_action;
    path = path_of_locked(file);
  }
  // Runs before the faults are looked up, so an action can plan a fault for this very write.
  if (action) action(path);
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    int error = 0;
    auto failing = failing_next_write.find(file);
    // Finishes a fault that cut the previous write short. The entry is erased, so the stored error
    // fails one write.
    if (failing != failing_next_write.end()) {
      error = failing->second;
      failing_next_write.erase(failing);
    } else {
      long long room = 0;
      error = injected_locked(Call::kWrite, path, "", &room);
      // With a room of 4, a write of 10 bytes puts 4 and reports them, and the next write on this
      // handle fails. With a room of 0 this write fails straight away.
      if (error != 0 && room > 0 && static_cast<std::size_t>(room) < size) {
        // What fits goes in, as on a disk that fills up partway: a short
        // write, and the write after it fails.
        failing_next_write[file] = error;
        size = static_cast<std::size_t>(room);
        error = 0;
      }
    }
    if (error != 0) {
      errno = error;
      return -1;
    }
    if (!limit_write_locked(file, &size)) return -1;
  }
  return platform::system_hooks().write_some(file, bytes, size);
}

bool fake_close_file(FileHandle file) {
  note_call();
  int error;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    error = injected_locked(Call::kClose, path_of_locked(file));
    // Forgotten before the real close: once closed, the handle's value may be given to a file
    // another thread opens, and erasing later would remove that file's entry.
    open_paths.erase(file);
    failing_next_write.erase(file);
  }
  bool closed = platform::system_hooks().close_file(file);
  if (error == 0) return closed;
  // A failed close still lets go of the file, as the system's does.
  errno = error;
  return false;
}

bool fake_identify_file(FileHandle file, platform::FileIdentity* identity) {
  note_call();
  if (handle_call_fails(Call::kIdentify, file)) return false;
  return platform::system_hooks().identify_file(file, identity);
}

bool fake_rewind_file(FileHandle file) {
  note_call();
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    action = seek_action;
  }
  // Runs at every rewind, ahead of the fault check and the real rewind.
  if (action) action();
  if (handle_call_fails(Call::kRewind, file)) return false;
  return platform::system_hooks().rewind_file(file);
}

bool fake_cut_file(FileHandle file, long long size) {
  note_call();
  if (handle_call_fails(Call::kCut, file)) return false;
  return platform::system_hooks().cut_file(file, size);
}

bool fake_replace_file(const std::string& from, const std::string& to) {
  note_call();
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    // Matches the target name alone, while a fault planned for kReplace matches either name.
    // Failures in this block come before the real rename, so both files stay as they were.
    if (!rename_fault_text.empty() && to.find(rename_fault_text) != std::string::npos) {
      errno = rename_fault_error;
      return false;
    }
    if (random_fault_locked(&injected.renames)) {
      errno = EIO;
      return false;
    }
    if (int error = injected_locked(Call::kReplace, from, to); error != 0) {
      errno = error;
      return false;
    }
  }
  bool replaced = platform::system_hooks().replace_file(from, to);
  bool record;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    record = recording_status && replaced &&
             (to == kStatusFileName || to == kStatusDetailsFileName);
  }
  if (record) {
    // Read back at once: the status file's rewrites are serialised up to
    // their rename, so no later write can have replaced it yet.
    std::string text = to == kStatusFileName ? read_status_file(to) : read_file(to);
    // The lock is taken again only now, so the file was read back without holding up other
    // threads' fake calls.
    std::lock_guard<std::mutex> hold(fake_lock);
    (to == kStatusFileName ? status_contents : details_contents).push_back(std::move(text));
  }
  return replaced;
}

bool fake_remove_file(const std::string& name) {
  note_call();
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    if (int error = injected_locked(Call::kRemove, name); error != 0) {
      errno = error;
      return false;
    }
  }
  return platform::system_hooks().remove_file(name);
}

platform::ClaimTaking fake_take_folder_claim() {
  note_call();
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    // The claim has no file name, so only a fault planned without one can match it.
    if (int error = injected_locked(Call::kClaim, ""); error != 0) {
      errno = error;
      return platform::ClaimTaking::kFailed;
    }
  }
  return platform::system_hooks().take_folder_claim();
}

void fake_pause_point(PausePoint where) {
  std::function<void(PausePoint)> action;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    action = pause_action;
  }
  // Runs before the point's state is looked at, so the action may itself arm this point and have
  // the thread held here.
  if (action) action(where);
  std::unique_lock<std::mutex> hold(fake_lock);
  Pause& pause = pauses[where];
  if (!pause.armed) return;
  // Disarmed on arrival, so other threads pass this point while the first one is held.
  pause.armed = false;
  pause.held = true;
  pause_changed.notify_all();
  // The wait gives up fake_lock, which lets the test call release() and other threads go on using
  // the fake.
  pause_changed.wait(hold, [&pause] { return !pause.held; });
}

// The display runs on nothing fake: its intervals are waited out whole.
int whole_panel_interval_ms(int ms) { return ms; }

// The table installed: the fake's calls and the lock points a test set.
platform::Hooks fake_hooks(const platform::LockPoints* locks) {
  // The entries are matched by position, so their order has to follow the fields of Hooks. Some
  // share a signature, such as closing and rewinding, and would still compile when swapped.
  return platform::Hooks{
      fake_local_time,     fake_steady_us,       fake_sleep_us,
      fake_start_thread,   fake_read_in,         fake_open_job_source,
      fake_create_new_file, fake_read_file,      fake_read_file_data,
      fake_write_some,     fake_close_file,      fake_identify_file,
      fake_rewind_file,    fake_cut_file,        fake_replace_file,
      fake_remove_file,    fake_take_folder_claim, fake_pause_point,
      locks,               whole_panel_interval_ms,
  };
}

// Two tables, one of them installed at a time: a table is replaced only
// while the other one, which a thread may still be reading, stays as it was.
platform::Hooks tables[2];
int table_in_use = 0;

// Fills the idle table completely before handing over its address, so a reader of the new table
// does not meet a half-written one.
void install_table(const platform::LockPoints* locks) {
  table_in_use = 1 - table_in_use;
  tables[table_in_use] = fake_hooks(locks);
  platform::install(&tables[table_in_use]);
}

}  // namespace

// Brings the fake back to its starting state and then puts its table in place. Settings made
// earlier are lost, among them the watched lock and the lock points, so a test has to make its own
// afterwards.
void install() {
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    start_seconds = kStartTime;
    elapsed_us = 0;
    oversleep_ms = 0;
    recorded_sleeps.clear();
    under_lock = 0;
    sleep_action = nullptr;
    seek_action = nullptr;
    read_action = nullptr;
    write_action = nullptr;
    fault_chance = 0.0;
    injected = FaultCounts{};
    thread_mode = ThreadMode::kReal;
    clock_fails = false;
    // Clearing the texts is enough to switch these three faults off; their errno values then go
    // unused.
    open_fault_text.clear();
    rename_fault_text.clear();
    write_fault_text.clear();
    most_read = 0;
    recording_status = false;
    status_contents.clear();
    details_contents.clear();
    bytes_read.clear();
    most_written = 0;
    faults.clear();
    failing_next_write.clear();
    faults_failed = 0;
    thread_starter = nullptr;
    pause_action = nullptr;
    watched_lock = nullptr;
    console_text.reset();
    console_text_pos = 0;
    lock_points = nullptr;
    // A thread still held from before would otherwise wait on, as its point is no longer known to
    // the new test.
    release_all_locked();
  }
  install_table(nullptr);
}

// Drops the actions and the starter, which may refer to a test's own objects, and lets held
// threads go so that they can end. Records such as the sleeps and the calls under the lock stay
// readable until the next install().
void uninstall() {
  platform::install(nullptr);
  std::lock_guard<std::mutex> hold(fake_lock);
  watched_lock = nullptr;
  console_text.reset();
  lock_points = nullptr;
  sleep_action = nullptr;
  seek_action = nullptr;
  read_action = nullptr;
  write_action = nullptr;
  pause_action = nullptr;
  thread_starter = nullptr;
  release_all_locked();
}

void set_time(std::time_t seconds) {
  std::lock_guard<std::mutex> hold(fake_lock);
  start_seconds = seconds;
  // The steady clock starts again from 0 as well, so a time span should not be measured across
  // this call.
  elapsed_us = 0;
}

std::tm now() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return local_now_locked();
}

long long elapsed() {
  std::lock_guard<std::mutex> hold(fake_lock);
  // Rounded down: 1999 us gives 1.
  return elapsed_us / 1000;
}

void set_oversleep_ms(int ms) {
  std::lock_guard<std::mutex> hold(fake_lock);
  oversleep_ms = ms;
}

void stall_ms(int ms) {
  std::lock_guard<std::mutex> hold(fake_lock);
  // Moves the clock as a sleep would, but records no sleep and runs no action.
  elapsed_us += ms * 1000LL;
}

std::vector<int> sleeps() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return recorded_sleeps;
}

void clear_sleeps() {
  std::lock_guard<std::mutex> hold(fake_lock);
  recorded_sleeps.clear();
}

void on_sleep(std::function<void(int ms)> action) {
  std::lock_guard<std::mutex> hold(fake_lock);
  sleep_action = std::move(action);
}

void watch_lock(const printdesk::Mutex* lock) {
  std::lock_guard<std::mutex> hold(fake_lock);
  // Just the pointer is kept, so the mutex has to live until another is watched or the fake is
  // uninstalled.
  watched_lock = lock;
}

void set_console_text(std::optional<std::string> text) {
  std::lock_guard<std::mutex> hold(fake_lock);
  console_text = std::move(text);
  console_text_pos = 0;
}

void set_lock_points(const printdesk::platform::LockPoints* points) {
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    lock_points = points;
  }
  // The installed table carries the pointer itself, so changing the points means installing a
  // table that holds the new one.
  install_table(points);
}

int calls_under_lock() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return under_lock;
}

void record_status_writes() {
  std::lock_guard<std::mutex> hold(fake_lock);
  recording_status = true;
  status_contents.clear();
  details_contents.clear();
}

std::vector<std::string> status_writes() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return status_contents;
}

std::vector<std::string> status_details_writes() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return details_contents;
}

void set_thread_mode(ThreadMode mode) {
  std::lock_guard<std::mutex> hold(fake_lock);
  thread_mode = mode;
}

void set_thread_starter(ThreadStarter starter) {
  std::lock_guard<std::mutex> hold(fake_lock);
  thread_starter = starter;
}

void set_clock_fails(bool fails) {
  std::lock_guard<std::mutex> hold(fake_lock);
  clock_fails = fails;
}

void fail_open_of(const std::string& text, int error) {
  std::lock_guard<std::mutex> hold(fake_lock);
  open_fault_text = text;
  open_fault_error = error;
}

void fail_rename_to(const std::string& text, int error) {
  std::lock_guard<std::mutex> hold(fake_lock);
  rename_fault_text = text;
  rename_fault_error = error;
}

void fail_writes_to(const std::string& text, long long room, int error) {
  std::lock_guard<std::mutex> hold(fake_lock);
  write_fault_text = text;
  // The bytes for all matching writes together, not for each file; with 0 the first matching write
  // fails.
  write_room = room;
  write_fault_error = error;
}

void set_short_reads(std::size_t most) {
  std::lock_guard<std::mutex> hold(fake_lock);
  most_read = most;
}

long long bytes_read_from(const std::string& name) {
  std::lock_guard<std::mutex> hold(fake_lock);
  // The name has to be the exact one the file was opened by. Repeated opens under it add up, and a
  // name never read from gives 0.
  auto found = bytes_read.find(name);
  return found != bytes_read.end() ? found->second : 0;
}

void on_next_read(std::function<void()> action) {
  std::lock_guard<std::mutex> hold(fake_lock);
  read_action = std::move(action);
}

void set_short_writes(std::size_t most) {
  std::lock_guard<std::mutex> hold(fake_lock);
  most_written = most;
}

void on_write(std::function<void(const std::string& path)> action) {
  std::lock_guard<std::mutex> hold(fake_lock);
  write_action = std::move(action);
}

void on_seek(std::function<void()> action) {
  std::lock_guard<std::mutex> hold(fake_lock);
  seek_action = std::move(action);
}

// Switches off the open, rename, write and short-transfer faults and the planned ones, including
// those for the clock, claim and thread starts. Random faults, actions, the thread mode and the
// counters stay.
void clear_file_faults() {
  std::lock_guard<std::mutex> hold(fake_lock);
  open_fault_text.clear();
  rename_fault_text.clear();
  write_fault_text.clear();
  most_read = 0;
  most_written = 0;
  faults.clear();
  failing_next_write.clear();
}

void inject(const Fault& fault) {
  std::lock_guard<std::mutex> hold(fake_lock);
  faults.push_back(fault);
}

int faults_hit() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return faults_failed;
}

void on_pause(std::function<void(PausePoint)> action) {
  std::lock_guard<std::mutex> hold(fake_lock);
  pause_action = std::move(action);
}

void set_random_faults(double chance, unsigned seed) {
  std::lock_guard<std::mutex> hold(fake_lock);
  fault_chance = chance;
  // Seeding here makes a run repeatable as long as the calls that draw come in the same order.
  fault_random.seed(seed);
}

FaultCounts faults_injected() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return injected;
}

void hold_at(PausePoint where) {
  std::lock_guard<std::mutex> hold(fake_lock);
  // Sets the one flag, so a thread already held at this point stays held.
  pauses[where].armed = true;
}

// Returns false when no thread is held there within the time. Releasing the point clears the flag,
// so the wait belongs between hold_at() and release().
bool wait_until_held(PausePoint where, int timeout_ms) {
  std::unique_lock<std::mutex> hold(fake_lock);
  return pause_changed.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                                [where] { return pauses[where].held; });
}

void release(PausePoint where) {
  std::lock_guard<std::mutex> hold(fake_lock);
  // Disarms the point too, so a release before any thread arrives cancels the hold.
  pauses[where] = Pause{};
  pause_changed.notify_all();
}

}  // namespace fake
