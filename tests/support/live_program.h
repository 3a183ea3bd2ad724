// A real program run in a folder and driven step by step: input sent as the
// test goes (megabytes of it streamed in chunks), output read until a text
// appears, a signal sent when the test has seen what it waits for, its peak
// memory read while it runs, its output pipe closed under it. It starts with
// SIGPIPE at its default, as from a shell. Every wait has a deadline; the
// program is killed if it is still running at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/child_process.h"

class LiveProgram {
 public:
  // With capture_err its standard error is read too (err()); else it stays
  // the tests' own.
  LiveProgram(const std::string& binary, const std::filesystem::path& folder,
              bool capture_err = false);
  ~LiveProgram();
  LiveProgram(const LiveProgram&) = delete;
  LiveProgram& operator=(const LiveProgram&) = delete;

  bool started() const { return process_.pid > 0; }
  // Its process id while it runs (the program's own: a launcher script
  // that execs it keeps it).
  pid_t id() const { return process_.pid; }

  // False when the input could not be written within the time (or is closed).
  bool send(std::string_view bytes, int timeout_ms = 10000);
  // Sends count copies of byte without holding them all in memory.
  bool send_repeated(char byte, long long count, int timeout_ms = 20000);
  void close_input();

  // Reads standard output until it holds text (false: not within the time).
  bool read_until(std::string_view text, int timeout_ms = 10000);
  // Reads until standard error (captured) holds text, reading standard
  // output meanwhile; false when it did not within the time.
  bool read_err_until(std::string_view text, int timeout_ms = 10000);
  // What it wrote, its line ends read as "\n" (support/line_ends.h).
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  // Bytes of its standard output that are written and not read yet.
  int unread_output_bytes() const;
  // Stops reading: the program's next write finds a pipe without a reader.
  void close_output();

  // The most memory the program has had resident (VmHWM), in KiB; -1 when
  // it cannot be read (the program has ended).
  long long peak_memory_kib() const;

  // False when the program has ended (or never started).
  bool send_signal(int signo);

  // Waits for the program to end, then reads what it wrote to the end of
  // its streams: its exit status, or -1 when it was ended by a signal (see
  // end_signal) or did not end within the time (killed).
  int wait_exit(int timeout_ms = 10000);
  // Waits as long for the program to end without reading anything it
  // writes, as behind a reader that has stopped reading: its exit status
  // as wait_exit tells it, or -2 when it still runs then.
  int wait_exit_unread(int timeout_ms);
  int end_signal() const { return end_signal_; }

 private:
  // Reads what the program wrote within the time; false once the output
  // has ended or is closed.
  bool read_some(int timeout_ms);
  // Reads what is there of standard error, if it is captured.
  void read_err();

  ChildProcess process_;
  std::string written_;  // as it came
  std::string out_;
  std::string err_written_;
  std::string err_;
  bool output_ended_ = false;
  int end_signal_ = 0;
};
