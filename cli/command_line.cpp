/*
 * Builds the shared command-line answers and writes them straight to the standard streams. The
 * functions that write hand back an exit status the caller can return from main. What a complaint
 * says passes through shown_on_terminal first, while the program name is written as given.
 */
#include "cli/command_line.h"

#include "platform/console.h"

#ifndef PRINTDESK_VERSION
#define PRINTDESK_VERSION "unknown"
#endif

namespace printdesk {

bool is_help_option(std::string_view argument) {
  return argument == "-h" || argument == "--help";
}

bool is_version_option(std::string_view argument) { return argument == "--version"; }

std::string standard_options_help() {
  return "  -h, --help   show this help and exit\n"
         "  --version    show the version and exit\n";
}

std::string version_text(std::string_view name) {
  return std::string(name) + " " PRINTDESK_VERSION "\n"
         "Copyright (C) 2026-2027 the printdesk authors; MIT License, with NO WARRANTY.\n";
}

std::string shown_on_terminal(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    // Without the cast, where char is signed, a UTF-8 byte such as 0xC3 would be negative, count
    // as below 0x20 and turn into '?'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return shown;
}

int answer(std::string_view text) { return platform::write_out(text) ? 0 : 1; }

int usage_error(std::string_view name, std::string_view what) {
  std::string program(name);
  platform::write_err(program + ": " + shown_on_terminal(what) + "\nTry '" + program +
                      " --help' for more information.\n");
  return kUsageError;
}

int complaint(std::string_view name, std::string_view what, int status) {
  platform::write_err(std::string(name) + ": " + shown_on_terminal(what) + "\n");
  return status;
}

}  // namespace printdesk
