// Runs a real program in a folder with scripted standard input: each chunk
// is written after its delay, then input is closed. Collects standard output
// until the program ends (or kills it after a timeout).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct InputChunk {
  int delay_ms;
  std::string bytes;
};

struct ProgramRun {
  std::string out;
  int exit_status = -1;  // -1 when it did not exit normally
  bool timed_out = false;
  long long elapsed_ms = 0;
};

ProgramRun run_program(const std::string& binary, const std::filesystem::path& folder,
                       const std::vector<InputChunk>& input, int timeout_ms = 30000);
