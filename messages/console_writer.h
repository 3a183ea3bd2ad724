// The console writer: every text the programs say, from every thread, reaches
// standard output (or standard error) whole and in the order it was said.
//
// Once started (both programs start it, first thing), a thread of its own
// does the writing: the console thread waits until what it said is written,
// so a console nobody reads holds the console (no new request comes in
// meanwhile), but a job thread or the worker never waits for it and prints
// on; what they said is written once the reader reads again. Not started,
// each text is written at once, in turn. Once the exit ends the run, nobody
// waits for a reader any more: the console thread hands its last texts over
// and the last flush gives them a bounded time.
//
// The writer's own lock orders the texts. It is never held while writing and
// never taken by a thread that holds another lock of the printer's: who says
// something holds no lock (state/say.h checks that for the printer's lock).
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <thread>

#include "messages/message_charset.h"
#include "platform/mutex.h"
#include "platform/thread_annotations.h"

namespace printdesk {

struct ConsoleText {
  bool error = false;  // for standard error
  std::string bytes;
};

struct ConsoleWriter {
  Mutex lock;
  CondVar changed;
  std::deque<ConsoleText> waiting GUARDED_BY(lock);
  unsigned long long texts_said GUARDED_BY(lock) = 0;
  unsigned long long texts_written GUARDED_BY(lock) = 0;
  bool writer_running GUARDED_BY(lock) = false;
  // The run is ending (end_console_waits): the console thread no longer
  // waits for its texts, and the last flush waits at most ending_limit.
  bool ending GUARDED_BY(lock) = false;
  std::chrono::milliseconds ending_limit GUARDED_BY(lock){0};
  // The thread that waits for its own texts; set once, at the start.
  std::thread::id console_thread;
  // What the admin mode's Korean messages are written in; chosen once, at
  // the start, before any other thread (messages/message_charset.h).
  MessageCharset charset = MessageCharset::kCp949;
};

// Hands a text over to be written in its turn.
void write_text(ConsoleWriter& console, ConsoleText text) EXCLUDES(console.lock);

// Starts the writer thread; the calling thread is the console thread. Call
// once, before any job thread starts, and only on a writer that lives until
// the process ends. When no thread can be had, texts are written at once as
// without it.
void start_console_writer(ConsoleWriter& console) EXCLUDES(console.lock);

// Waits until everything said so far is written, at most limit; false when
// the time ran out (an output nobody reads).
bool flush_console(ConsoleWriter& console, std::chrono::milliseconds limit)
    EXCLUDES(console.lock);
// For the end of a run. When its input ended, without a limit: a reader
// that comes back later still gets every message. Once end_console_waits
// was called, at most its limit.
void flush_console(ConsoleWriter& console) EXCLUDES(console.lock);

// The exit ends the run: from now on the console thread hands its texts
// over without waiting for them, and the last flush waits at most limit, so
// a reader that went away holds up neither the last words nor the end.
void end_console_waits(ConsoleWriter& console, std::chrono::milliseconds limit)
    EXCLUDES(console.lock);

}  // namespace printdesk
