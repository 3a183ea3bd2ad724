// Runs a real program in a folder with scripted standard input, written
// whole and then closed. Collects standard output (and standard error, if
// asked) until the program ends, or kills it after a timeout. A test that
// must act on what the program does meanwhile drives it with LiveProgram
// (support/live_program.h) instead.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// How the program is started, beyond its folder and input.
struct ProgramStart {
  std::vector<std::string> args;
  std::vector<std::string> env;  // "NAME=value", over the tests' own environment
  bool capture_err = false;      // else standard error stays the tests' own
};

struct ProgramRun {
  // With the programs' line ends read as "\n" (support/line_ends.h).
  std::string out;
  std::string err;
  std::string out_bytes;  // standard output as it came
  int exit_status = -1;  // -1 when it did not exit normally
  bool timed_out = false;
  long long elapsed_ms = 0;
};

ProgramRun run_program(const std::string& binary, const std::filesystem::path& folder,
                       const std::string& input, int timeout_ms = 30000,
                       const ProgramStart& start = {});
