#include "platform/platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>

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
    if (id != nullptr) *id = worker.get_id();
    worker.detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

int system_open_file(const char* path, int flags, int mode) {
  return ::open(path, flags | O_CLOEXEC, mode);
}

int system_rename_file(const char* from, const char* to) {
  return std::rename(from, to);
}

const Hooks kSystemHooks = {system_local_time, system_steady_us, system_sleep_us,
                            system_start_thread, system_open_file,
                            system_rename_file};

std::atomic<const Hooks*> current_hooks{&kSystemHooks};

}  // namespace

bool local_time(std::tm* out) { return current_hooks.load()->local_time(out); }

long long steady_us() { return current_hooks.load()->steady_us(); }

void sleep_us(long long us) { current_hooks.load()->sleep_us(us); }

bool start_thread(std::function<void()> body, std::thread::id* id) {
  return current_hooks.load()->start_thread(std::move(body), id);
}

int open_file(const char* path, int flags, int mode) {
  return current_hooks.load()->open_file(path, flags, mode);
}

int rename_file(const char* from, const char* to) {
  return current_hooks.load()->rename_file(from, to);
}

const Hooks& system_hooks() { return kSystemHooks; }

void install(const Hooks* hooks) {
  current_hooks.store(hooks != nullptr ? hooks : &kSystemHooks);
}

}  // namespace platform
