// What the programs write on the console. Every message goes through here,
// from every thread, and reaches standard output (or standard error) in the
// order it was said.
//
// Once start_console_writer() has run (both programs do, at start), a
// thread of its own does the writing: the console thread waits until what
// it said is written, so a console nobody reads holds the console (no new
// request comes in meanwhile), but a job thread or the worker never waits
// for it and prints on; what they said is written once the reader reads
// again. Without the writer (tests), each text is written at once.
//
// None of these may be called holding the printer-state lock; the writer's
// own lock is never held with it.
#pragma once

#include <chrono>
#include <string_view>

#include "state/printer_state.h"

namespace printdesk {

// text as it is.
void say(std::string_view text) EXCLUDES(printer_state_lock);
// text as a line: followed by one newline.
void say_line(std::string_view text) EXCLUDES(printer_state_lock);
// printf's formatting.
void say_format(const char* format, ...) EXCLUDES(printer_state_lock)
    __attribute__((format(printf, 1, 2)));
// A text for standard error, in its place among the messages.
void say_error(std::string_view text) EXCLUDES(printer_state_lock);

// Starts the writer thread; the calling thread is the console thread. Call
// once, before any job thread starts. When no thread can be had, texts are
// written at once as without it.
void start_console_writer() EXCLUDES(printer_state_lock);

// Waits until everything said so far is written, at most limit; false when
// the time ran out (an output nobody reads).
bool flush_console(std::chrono::milliseconds limit) EXCLUDES(printer_state_lock);
// Without a limit, for the end of the run: a reader that comes back later
// still gets every message.
void flush_console() EXCLUDES(printer_state_lock);

}  // namespace printdesk
