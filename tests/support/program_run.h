// Runs a real program in a folder with scripted standard input: each chunk
// is written after its delay, then input is closed. Collects standard output
// (and standard error, if asked) until the program ends, or kills it after a
// timeout; can send it a signal a while after its start.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct InputChunk {
  int delay_ms;
  std::string bytes;
};

// A signal sent to the program a while after its start.
struct SignalAt {
  int signo = 0;  // 0: none
  int after_ms = 0;
};

// How the program is started, beyond its folder and input.
struct ProgramStart {
  std::vector<std::string> args;
  std::vector<std::string> env;  // "NAME=value", over the tests' own environment
  bool capture_err = false;      // else standard error stays the tests' own
  SignalAt signal;
};

struct ProgramRun {
  // With the programs' line ends read as "\n" (support/line_ends.h).
  std::string out;
  std::string err;
  std::string out_bytes;  // standard output as it came
  int exit_status = -1;  // -1 when it did not exit normally
  bool timed_out = false;
  long long elapsed_ms = 0;
  long long ended_after_signal_ms = -1;  // -1 when no signal was sent
};

ProgramRun run_program(const std::string& binary, const std::filesystem::path& folder,
                       const std::vector<InputChunk>& input, int timeout_ms = 30000,
                       const ProgramStart& start = {});
