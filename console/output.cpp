#include "console/output.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/mutex.h"
#include "platform/threads.h"

namespace printdesk {
namespace {

struct Text {
  bool error = false;  // for standard error
  std::string bytes;
};

// Orders the texts and guards what is waiting; never held with the
// printer-state lock, and never while writing.
Mutex output_lock;
CondVar output_changed;
std::deque<Text> waiting GUARDED_BY(output_lock);
unsigned long long texts_said GUARDED_BY(output_lock) = 0;
unsigned long long texts_written GUARDED_BY(output_lock) = 0;
bool writer_running GUARDED_BY(output_lock) = false;
std::thread::id console_thread;

void write_text(const Text& text) {
  if (text.error) {
    platform::write_err(text.bytes);
  } else {
    platform::write_out(text.bytes);
  }
}

// The writer thread: writes what is waiting in order, one text at a time.
// A failed write (a reader gone) loses that text and goes on.
void write_forever() EXCLUDES(output_lock) {
  for (;;) {
    Text next;
    {
      MutexLock hold(output_lock);
      while (waiting.empty()) output_changed.Wait(output_lock);
      next = std::move(waiting.front());
      waiting.pop_front();
    }
    write_text(next);
    MutexLock hold(output_lock);
    ++texts_written;
    output_changed.SignalAll();
  }
}

void hand_over(Text text) EXCLUDES(output_lock) {
  MutexLock hold(output_lock);
  if (!writer_running) {
    // Written here, in turn: the lock keeps two writers from mixing.
    write_text(text);
    return;
  }
  waiting.push_back(std::move(text));
  unsigned long long mine = ++texts_said;
  output_changed.SignalAll();
  if (std::this_thread::get_id() != console_thread) return;
  while (texts_written < mine) output_changed.Wait(output_lock);
}

}  // namespace

void say(std::string_view text) { hand_over(Text{false, std::string(text)}); }

void say_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  hand_over(Text{false, std::move(line)});
}

void say_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  hand_over(Text{false, std::move(text)});
}

void say_error(std::string_view text) { hand_over(Text{true, std::string(text)}); }

void start_console_writer() {
  console_thread = std::this_thread::get_id();
  MutexLock hold(output_lock);
  writer_running = platform::start_thread(write_forever, nullptr);
}

bool flush_console(std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + limit;
  MutexLock hold(output_lock);
  while (texts_written < texts_said) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    output_changed.WaitFor(output_lock, left);
  }
  return true;
}

void flush_console() {
  MutexLock hold(output_lock);
  while (texts_written < texts_said) output_changed.Wait(output_lock);
}

}  // namespace printdesk
