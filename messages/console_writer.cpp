/*
 * Queues texts for one writer thread and lets callers wait on two running counts. write_text
 * numbers each queued text by raising texts_said, and the writer raises texts_written after each
 * text it has dealt with, so a text is done once texts_written reaches its number. One condition
 * variable announces both new work and progress, so it signals all waiters and each wait checks
 * its own condition again.
 */
#include "messages/console_writer.h"

#include "platform/console.h"
#include "platform/threads.h"

namespace printdesk {
namespace {

void put_out(const ConsoleText& text) {
  if (text.error) {
    platform::write_err(text.bytes);
  } else {
    platform::write_out(text.bytes);
  }
}

// The writer thread: writes what is waiting in order, one text at a time.
// A failed write (a reader gone) loses that text and goes on.
void write_forever(ConsoleWriter& console) EXCLUDES(console.lock) {
  for (;;) {
    ConsoleText next;
    {
      MutexLock hold(console.lock);
      while (console.waiting.empty()) console.changed.wait(console.lock);
      next = std::move(console.waiting.front());
      console.waiting.pop_front();
    }
    // Done with the lock released, so other threads can queue texts while this write blocks.
    put_out(next);
    MutexLock hold(console.lock);
    // Counted even when the write failed, or those waiting for this text would never go on.
    ++console.texts_written;
    console.changed.signal_all();
  }
}

}  // namespace

void write_text(ConsoleWriter& console, ConsoleText text) {
  MutexLock hold(console.lock);
  // A text written here enters neither count, so a flush has nothing to wait for.
  if (!console.writer_running) {
    // Written here, in turn: the lock keeps two writers from mixing.
    put_out(text);
    return;
  }
  console.waiting.push_back(std::move(text));
  // With 4 texts said before, mine is 5, and the console thread waits until texts_written is at
  // least 5.
  unsigned long long mine = ++console.texts_said;
  console.changed.signal_all();
  if (std::this_thread::get_id() != console.console_thread || console.ending) return;
  while (console.texts_written < mine) console.changed.wait(console.lock);
}

void start_console_writer(ConsoleWriter& console) {
  console.console_thread = std::this_thread::get_id();
  MutexLock hold(console.lock);
  console.writer_running =
      platform::start_thread([&console] { write_forever(console); }, nullptr);
}

bool flush_console(ConsoleWriter& console, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + limit;
  MutexLock hold(console.lock);
  while (console.texts_written < console.texts_said) {
    // Rounded up: 0.3 ms left waits 1 ms, where cutting it to 0 would report a timeout too early.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    console.changed.wait_for(console.lock, left);
  }
  return true;
}

void flush_console(ConsoleWriter& console) {
  std::chrono::milliseconds limit;
  {
    MutexLock hold(console.lock);
    if (!console.ending) {
      while (console.texts_written < console.texts_said) console.changed.wait(console.lock);
      return;
    }
    // Copied out so that the lock is free when the timed flush takes it.
    limit = console.ending_limit;
  }
  flush_console(console, limit);
}

void end_console_waits(ConsoleWriter& console, std::chrono::milliseconds limit) {
  MutexLock hold(console.lock);
  console.ending = true;
  console.ending_limit = limit;
}

}  // namespace printdesk
