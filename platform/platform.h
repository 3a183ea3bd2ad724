// The one seam between the printer and the machine: the local clock, a
// steady clock for pacing, the sleep, the start of a detached thread, and
// every file operation on job, output and status files. Everything that
// waits, reads the time or touches a file goes through here, so tests can
// install hooks that run the engine on a fake clock with no real waiting,
// make any of these calls fail, or hold a thread at a pause point.
// None of these may be called holding the printer-state lock but
// start_thread and pause_point (see state/printer_state.h).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/unique_fd.h"

namespace platform {

// Places in the engine where a test may hold a thread while another acts.
enum class PausePoint {
  kStatusBeforeRename,     // a status rewrite is written, not yet in place
  kWorkerBeforeEmptyTest,  // the worker removed a job, has not looked again
  kWorkerFoundQueueEmpty,  // the worker left its loop, not yet returned: it
                           // found the queue empty and gave up the worker
                           // role (or a signal is ending the process)
  kWorkerWritingOutput,    // the worker is about to write to a job's output
  kSheetsBeingMeasured,    // a job thread found a waiting file under measure
};

struct Hooks {
  bool (*local_time)(std::tm* out);
  long long (*steady_us)();
  void (*sleep_us)(long long us);
  bool (*start_thread)(std::function<void()> body, std::thread::id* id);
  int (*open_file)(const char* path, int flags, int mode);
  ssize_t (*read_file)(int fd, void* buffer, std::size_t size);
  ssize_t (*write_file)(int fd, const void* data, std::size_t size);
  int (*close_file)(int fd);
  int (*stat_file)(int fd, struct stat* info);
  off_t (*seek_file)(int fd, off_t offset, int whence);
  int (*truncate_file)(int fd, off_t size);
  int (*rename_file)(const char* from, const char* to);
  int (*remove_file)(const char* path);
  int (*lock_file)(int fd, int operation);
  bool (*folder_path)(std::string* path);
  bool (*descriptor_path)(int fd, std::string* path);
  void (*pause_point)(PausePoint where);
};

// Broken-down local time now; false when the clock cannot be read.
bool local_time(std::tm* out);
// Microseconds on a clock that only moves forward, from an arbitrary start.
long long steady_us();
// Sleep at least the time asked (nothing for 0 or less).
void sleep_us(long long us);
inline void sleep_ms(int ms) { sleep_us(ms * 1000LL); }
// Runs body on a new detached thread; false (and body dropped) when no thread
// could be started.
bool start_thread(std::function<void()> body, std::thread::id* id);

// open(2); the descriptor closes through the seam. Invalid, with errno, on
// failure.
UniqueFd open_file(const char* path, int flags, int mode = 0);
// read(2), write(2), close(2), fstat(2), lseek(2), ftruncate(2), rename(2),
// unlink(2) and flock(2), with their results and errno.
ssize_t read_file(int fd, void* buffer, std::size_t size);
ssize_t write_file(int fd, const void* data, std::size_t size);
int close_file(int fd);
int stat_file(int fd, struct stat* info);
off_t seek_file(int fd, off_t offset, int whence);
int truncate_file(int fd, off_t size);
int rename_file(const char* from, const char* to);
int remove_file(const char* path);
int lock_file(int fd, int operation);
// All of text, through write_file; false on a failed write.
bool write_all(int fd, std::string_view text);
// The working folder's full name; false when it cannot be told.
bool folder_path(std::string* path);
// The full name of the file an open descriptor refers to.
bool descriptor_path(int fd, std::string* path);
// Does nothing on the machine; tests may hold the calling thread here.
void pause_point(PausePoint where);

const Hooks& system_hooks();
// Replaces the seam; nullptr restores the system's own. The table must
// outlive every call made through it. Install before starting threads.
void install(const Hooks* hooks);

}  // namespace platform
