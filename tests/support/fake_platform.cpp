#include "support/fake_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>

#include "platform/platform.h"
#include "state/printer_state.h"

namespace fake {
namespace {

std::mutex fake_lock;
std::time_t start_seconds = kStartTime;
long long elapsed_us = 0;
int oversleep_ms = 0;
std::vector<int> recorded_sleeps;
int sleeps_holding_lock = 0;
std::function<void(int)> sleep_action;
double fault_chance = 0.0;
std::mt19937 fault_random;
FaultCounts injected;

// Decides under fake_lock whether this call is to fail.
bool random_fault_locked(int* counter) {
  if (fault_chance <= 0.0) return false;
  if (std::uniform_real_distribution<double>(0.0, 1.0)(fault_random) >= fault_chance) {
    return false;
  }
  ++*counter;
  return true;
}

// Output files start with the digits of their time; the status file and its
// temporary share its name.
bool is_output_or_status(const char* path) {
  return (path[0] >= '0' && path[0] <= '9') ||
         std::string(path).find("Screen_Interface") != std::string::npos;
}
ThreadMode thread_mode = ThreadMode::kReal;
bool clock_fails = false;
std::string open_fault_text;
int open_fault_error = 0;
std::string rename_fault_text;
int rename_fault_error = 0;

std::tm local_now_locked() {
  std::time_t seconds = start_seconds + static_cast<std::time_t>(elapsed_us / 1000000);
  std::tm out{};
  gmtime_r(&seconds, &out);
  return out;
}

bool fake_local_time(std::tm* out) {
  std::lock_guard<std::mutex> hold(fake_lock);
  if (clock_fails || random_fault_locked(&injected.clock_reads)) return false;
  *out = local_now_locked();
  return true;
}

long long fake_steady_us() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return elapsed_us;
}

void fake_sleep_us(long long us) {
  // Recorded in whole milliseconds, as the engine asks for its pauses.
  int ms = static_cast<int>((us + 999) / 1000);
  // Finds sleeps taken holding the lock; with other threads running, one
  // that holds it for a moment is counted too, so tests check this only
  // while a single thread uses the engine.
  bool lock_free = printer_state_lock.try_lock();
  if (lock_free) printer_state_lock.unlock();
  std::function<void(int)> action;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    if (!lock_free) ++sleeps_holding_lock;
    recorded_sleeps.push_back(ms);
    elapsed_us += us + oversleep_ms * 1000LL;
    action = sleep_action;
  }
  if (action) action(ms);
}

bool fake_start_thread(std::function<void()> body, std::thread::id* id) {
  ThreadMode mode;
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    mode = thread_mode;
    if (random_fault_locked(&injected.thread_starts)) mode = ThreadMode::kFail;
  }
  switch (mode) {
    case ThreadMode::kFail:
      return false;
    case ThreadMode::kInline:
      if (id != nullptr) *id = std::this_thread::get_id();
      body();
      return true;
    case ThreadMode::kReal:
      break;
  }
  return platform::system_hooks().start_thread(std::move(body), id);
}

int fake_open_file(const char* path, int flags, int mode) {
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    if (!open_fault_text.empty() &&
        std::string(path).find(open_fault_text) != std::string::npos) {
      errno = open_fault_error;
      return -1;
    }
    if ((flags & O_CREAT) != 0 && is_output_or_status(path) &&
        random_fault_locked(&injected.file_opens)) {
      errno = EIO;
      return -1;
    }
  }
  return platform::system_hooks().open_file(path, flags, mode);
}

int fake_rename_file(const char* from, const char* to) {
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    if (!rename_fault_text.empty() &&
        std::string(to).find(rename_fault_text) != std::string::npos) {
      errno = rename_fault_error;
      return -1;
    }
    if (random_fault_locked(&injected.renames)) {
      errno = EIO;
      return -1;
    }
  }
  return platform::system_hooks().rename_file(from, to);
}

const platform::Hooks kFakeHooks = {fake_local_time, fake_steady_us, fake_sleep_us,
                                    fake_start_thread, fake_open_file,
                                    fake_rename_file};

}  // namespace

void install() {
  {
    std::lock_guard<std::mutex> hold(fake_lock);
    start_seconds = kStartTime;
    elapsed_us = 0;
    oversleep_ms = 0;
    recorded_sleeps.clear();
    sleeps_holding_lock = 0;
    sleep_action = nullptr;
    fault_chance = 0.0;
    injected = FaultCounts{};
    thread_mode = ThreadMode::kReal;
    clock_fails = false;
    open_fault_text.clear();
    rename_fault_text.clear();
  }
  platform::install(&kFakeHooks);
}

void uninstall() {
  platform::install(nullptr);
  std::lock_guard<std::mutex> hold(fake_lock);
  sleep_action = nullptr;
}

void set_time(std::time_t seconds) {
  std::lock_guard<std::mutex> hold(fake_lock);
  start_seconds = seconds;
  elapsed_us = 0;
}

std::tm now() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return local_now_locked();
}

long long elapsed() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return elapsed_us / 1000;
}

void set_oversleep_ms(int ms) {
  std::lock_guard<std::mutex> hold(fake_lock);
  oversleep_ms = ms;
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

int sleeps_under_lock() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return sleeps_holding_lock;
}

void set_thread_mode(ThreadMode mode) {
  std::lock_guard<std::mutex> hold(fake_lock);
  thread_mode = mode;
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

void set_random_faults(double chance, unsigned seed) {
  std::lock_guard<std::mutex> hold(fake_lock);
  fault_chance = chance;
  fault_random.seed(seed);
}

FaultCounts faults_injected() {
  std::lock_guard<std::mutex> hold(fake_lock);
  return injected;
}

void clear_file_faults() {
  std::lock_guard<std::mutex> hold(fake_lock);
  open_fault_text.clear();
  rename_fault_text.clear();
}

}  // namespace fake
