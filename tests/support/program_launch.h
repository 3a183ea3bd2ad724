// How the end-to-end tests start a program: itself, or a Windows program
// (named *.exe) through the launcher the build names (PRINTDESK_PROGRAM_LAUNCHER,
// the full name of wine when the tests run the Windows build's programs).
#pragma once

#include <string>
#include <vector>

#ifndef PRINTDESK_PROGRAM_LAUNCHER
#define PRINTDESK_PROGRAM_LAUNCHER ""
#endif

inline bool runs_through_launcher(const std::string& binary) {
  return std::string(PRINTDESK_PROGRAM_LAUNCHER) != "" && binary.size() > 4 &&
         binary.compare(binary.size() - 4, 4, ".exe") == 0;
}

// The command's words: the launcher (when it takes this binary), the binary
// and its arguments.
inline std::vector<std::string> launch_command(const std::string& binary,
                                               const std::vector<std::string>& args = {}) {
  std::vector<std::string> words;
  if (runs_through_launcher(binary)) words.push_back(PRINTDESK_PROGRAM_LAUNCHER);
  words.push_back(binary);
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

// The same as one command of a POSIX shell, each word quoted.
inline std::string launch_shell_command(const std::string& binary) {
  std::string command;
  for (const std::string& word : launch_command(binary)) {
    if (!command.empty()) command += ' ';
    command += '\'';
    for (char c : word) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += '\'';
  }
  return command;
}
