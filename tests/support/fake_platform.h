// A fake machine for the engine: the local time and the steady clock start at
// a fixed moment and move only when something sleeps; sleeps return at once
// and are recorded. Threads can be real, run inline on the caller, or fail to
// start; the console reads a given text; the clock and the file calls can be
// made to fail; a thread can be held at a pause point while the test acts;
// a scheduler can take every lock's points. Every sleep and file call made
// holding the watched lock (a printer's) is counted.
#pragma once

#include <cerrno>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/hooks.h"
#include "platform/pause_point.h"

namespace printdesk {
class Mutex;
}  // namespace printdesk

namespace fake {

enum class ThreadMode { kReal, kInline, kFail };

// 2026-12-22 10:15:00 UTC; the fake local time is that zone's.
constexpr std::time_t kStartTime = 1797934500;

void install();
void uninstall();

void set_time(std::time_t seconds);
// The fake local time now.
std::tm now();
// Milliseconds the fake clocks have moved since install() or set_time().
long long elapsed();
// From now on every sleep moves the clocks ms further than asked, as a busy
// machine oversleeps.
void set_oversleep_ms(int ms);
// Moves the clocks ms on at once, as a process stopped (SIGSTOP) or a machine
// suspended finds when it goes on: time passed with no sleep asked for.
void stall_ms(int ms);
std::vector<int> sleeps();
void clear_sleeps();
// Called after every sleep, on the sleeping thread, without any lock held:
// lets a test act at the moment the engine pauses.
void on_sleep(std::function<void(int ms)> action);
// From now on sleeps and file calls made by a thread holding lock are
// counted (nullptr: none).
void watch_lock(const printdesk::Mutex* lock);
// Sleeps and file calls made by a thread holding the watched lock.
int calls_under_lock();

// The console reads text instead of standard input; nullopt puts standard
// input back.
void set_console_text(std::optional<std::string> text);

// From now on every Mutex and CondVar passes these points (nullptr: none).
// Call with no thread holding or waiting on a Mutex; the points must
// outlive their use.
void set_lock_points(const printdesk::platform::LockPoints* points);

// From now on the content of every status file that is put in place (renamed
// to its name) is kept, in order (what was kept before is dropped): the
// seven lines' and, apart, the detailed status's.
void record_status_writes();
std::vector<std::string> status_writes();
std::vector<std::string> status_details_writes();

void set_thread_mode(ThreadMode mode);
// From now on threads are started by starter instead (a scheduler's own);
// nullptr: as the thread mode says.
using ThreadStarter = bool (*)(std::function<void()> body, std::thread::id* id);
void set_thread_starter(ThreadStarter starter);
void set_clock_fails(bool fails);
// Opening or creating (replacing onto) a file whose name contains the text
// fails with errno.
void fail_open_of(const std::string& text, int error);
void fail_rename_to(const std::string& text, int error);
// Writes to files whose name contains the text take at most `room` bytes in
// all; the write that would go beyond writes what fits (a short write), the
// next fails with error (ENOSPC: a full disk).
void fail_writes_to(const std::string& text, long long room, int error);
// Every read (write) moves at most this many bytes (0: as many as asked).
// A write is one system write below the platform's loop, which writes the
// rest of a short one.
void set_short_reads(std::size_t most);
void set_short_writes(std::size_t most);
// Bytes read so far from files opened by this name (a file reopened through
// its descriptor counts under the name it was found by).
long long bytes_read_from(const std::string& name);
// Called once, on the reading thread and before the read, at the next read
// of any file: lets a test act while a file is being measured.
void on_next_read(std::function<void()> action);
// Called on the writing thread before every write through the seam, with the
// name the file was opened by and no lock of the fake's held: lets a test
// look at the files at each moment a writer is between two writes.
void on_write(std::function<void(const std::string& path)> action);
// Called on the calling thread whenever the engine rewinds a file: lets a
// test change a job's file between its measure and its print.
void on_seek(std::function<void()> action);
void clear_file_faults();

// The platform calls that can fail, for faults injected one at a time.
enum class Call {
  kOpenSource,   // a job's source opened by name
  kCreate,       // a file created anew (an output, a status temporary)
  kRead,
  kWrite,
  kClose,        // the file is closed all the same, as a system's close does
  kIdentify,
  kRewind,
  kCut,
  kReplace,      // matched by either name
  kRemove,
  kClaim,        // the folder claim: kFailed
  kThreadStart,
  kClock,        // the local time
};
struct Fault {
  Call call = Call::kWrite;
  std::string name;   // only calls on a file whose name holds this; "" any
  int error = EIO;    // errno of the failed call
  int skip = 0;       // matching calls that go through before the first fails
  int times = 1;      // matching calls that fail, then the fault is spent
  // kWrite: when the failing write asks for more, it puts this many bytes
  // first (a short write) and the next write to the file fails instead;
  // otherwise it puts nothing.
  long long room = 0;
};
// Adds a fault; install() and clear_file_faults() take them all away.
void inject(const Fault& fault);
// Calls the injected faults have failed so far.
int faults_hit();

// From now on each thread start, clock reading, creation of an output or
// status file and rename fails with the given chance (0 turns this off).
void set_random_faults(double chance, unsigned seed);
struct FaultCounts {
  int thread_starts = 0;
  int clock_reads = 0;
  int file_opens = 0;
  int renames = 0;
  int total() const { return thread_starts + clock_reads + file_opens + renames; }
};
FaultCounts faults_injected();

// Called at every pause point, on the thread that passes it, before it may be
// held and with no lock of the fake's held: lets a test act at any step of a
// job's life (count the calls to act at the nth page or line).
void on_pause(std::function<void(printdesk::platform::PausePoint where)> action);

// Pause points: the next thread to reach `where` stops there until release().
// Arming is per point; install() and uninstall() let every held thread go.
void hold_at(printdesk::platform::PausePoint where);
// Waits (real time, up to timeout_ms) until a thread stands held at where.
bool wait_until_held(printdesk::platform::PausePoint where, int timeout_ms = 5000);
// Lets the held thread (or the next one to come) go on, and disarms where.
void release(printdesk::platform::PausePoint where);

}  // namespace fake
