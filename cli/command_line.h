// What the three programs answer on their command line the same way: -h
// and --help with a program's help (each help lists the two standard
// options in the same words), --version with the version and a line of
// copyright and licence, and a usage error as one complaint naming the
// argument at fault (its control and DEL bytes shown as '?') followed by
// "Try 'NAME --help' for more information.", with exit status 2. Each
// program keeps its own options and help text. Called before any thread
// starts; it writes straight to the standard streams.
#pragma once

#include <string>
#include <string_view>

namespace printdesk {

// The exit status of a usage error.
inline constexpr int kUsageError = 2;

bool is_help_option(std::string_view argument);     // -h, --help
bool is_version_option(std::string_view argument);  // --version

// The two standard options as a help text lists them, each line ended by
// a newline.
std::string standard_options_help();

// "NAME VERSION\n" and the copyright and licence line.
std::string version_text(std::string_view name);

// The text as one line for a terminal: control bytes and DEL shown as '?'.
std::string shown_on_terminal(std::string_view text);

// Writes text on standard output: 0, or 1 when it could not be written.
int answer(std::string_view text);

// "NAME: WHAT" and the hint to --help on standard error; returns
// kUsageError.
int usage_error(std::string_view name, std::string_view what);

// "NAME: WHAT" on standard error, for a problem that is no usage error;
// returns status.
int complaint(std::string_view name, std::string_view what, int status);

}  // namespace printdesk
