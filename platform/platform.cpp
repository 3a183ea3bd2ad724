/*
 * Routes clock, sleep, thread and file calls through a table of function pointers, so the table
 * can be swapped while callers stay the same. The wrappers in the unnamed namespace adapt system
 * calls to the table's signatures, and the public functions below fetch the current table on each
 * call and forward to it. A swap therefore takes effect at the next call, even for descriptors
 * opened under the previous table.
 */
#include "platform/platform.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "platform/write_all.h"

namespace platform {
namespace {

bool system_local_time(std::tm* out) {
  std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) return false;
  return localtime_r(&now, out) != nullptr;
}

long long system_steady_us() {
  // Truncated, so a sleep until a deadline computed from it never ends early.
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void system_sleep_us(long long us) {
  // sleep_for resumes after a signal, so it never returns early.
  if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

bool system_start_thread(std::function<void()> body, std::thread::id* id) {
  try {
    std::thread worker(std::move(body));
    // Read before detach, after which get_id would give the empty id. The body may already be
    // running by the time it is stored.
    if (id != nullptr) *id = worker.get_id();
    worker.detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

int system_open_file(const char* path, int flags, int mode) {
  // O_CLOEXEC is added to whatever flags the caller gives, so a program started by exec does not
  // inherit the descriptor.
  return ::open(path, flags | O_CLOEXEC, mode);
}

int system_rename_file(const char* from, const char* to) {
  return std::rename(from, to);
}

bool system_folder_path(std::string* path) {
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here) == nullptr) return false;
  *path = here;
  return true;
}

bool system_descriptor_path(int fd, std::string* path) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  ssize_t length = ::readlink(link, target, sizeof target);
  // readlink cuts a long target short without an error and adds no terminator. A result that fills
  // the buffer may be cut, so it counts as a failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return false;
  path->assign(target, static_cast<std::size_t>(length));
  return true;
}

void system_pause_point(PausePoint) {}

// Filled by position: the entries must stay in the order of the members of Hooks.
const Hooks kSystemHooks = {
    system_local_time,  system_steady_us,     system_sleep_us,
    system_start_thread, system_open_file,    ::read,
    ::write,            ::close,              ::fstat,
    ::lseek,            ::ftruncate,          system_rename_file,
    ::unlink,           ::flock,              system_folder_path,
    system_descriptor_path, system_pause_point,
};

std::atomic<const Hooks*> current_hooks{&kSystemHooks};

const Hooks& hooks() { return *current_hooks.load(); }

}  // namespace

bool local_time(std::tm* out) { return hooks().local_time(out); }

long long steady_us() { return hooks().steady_us(); }

void sleep_us(long long us) { hooks().sleep_us(us); }

bool start_thread(std::function<void()> body, std::thread::id* id) {
  return hooks().start_thread(std::move(body), id);
}

UniqueFd open_file(const char* path, int flags, int mode) {
  // close_file looks the table up when the descriptor is closed, not when it was opened.
  return UniqueFd(hooks().open_file(path, flags, mode), close_file);
}

ssize_t read_file(int fd, void* buffer, std::size_t size) {
  return hooks().read_file(fd, buffer, size);
}

ssize_t write_file(int fd, const void* data, std::size_t size) {
  return hooks().write_file(fd, data, size);
}

int close_file(int fd) { return hooks().close_file(fd); }

int stat_file(int fd, struct stat* info) { return hooks().stat_file(fd, info); }

off_t seek_file(int fd, off_t offset, int whence) {
  return hooks().seek_file(fd, offset, whence);
}

int truncate_file(int fd, off_t size) { return hooks().truncate_file(fd, size); }

int rename_file(const char* from, const char* to) { return hooks().rename_file(from, to); }

int remove_file(const char* path) { return hooks().remove_file(path); }

int lock_file(int fd, int operation) { return hooks().lock_file(fd, operation); }

bool write_all(int fd, std::string_view text) {
  // Passing the seam's own write_file lets an installed hook see each write; the leading :: names
  // the global function, not this one.
  return ::write_all(fd, text, write_file);
}

bool folder_path(std::string* path) { return hooks().folder_path(path); }

bool descriptor_path(int fd, std::string* path) {
  return hooks().descriptor_path(fd, path);
}

void pause_point(PausePoint where) { hooks().pause_point(where); }

const Hooks& system_hooks() { return kSystemHooks; }

void install(const Hooks* hooks) {
  // The pointer is never null, which is why hooks() can dereference it unchecked.
  current_hooks.store(hooks != nullptr ? hooks : &kSystemHooks);
}

}  // namespace platform
