// Running printdesk_screen (and other programs) for the display's tests: to
// their end with stdout and stderr kept apart, or live, reading what they
// write as it comes, with deadlines instead of sleeps. Standard input is
// /dev/null, so the program never sees a terminal there, or a pipe the test
// writes to. Also a stand-in
// for a running printdesk, and status files written at a given time.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

struct FinishedRun {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when it did not exit normally
  bool timed_out = false;
};

// args[0] is the binary; runs in folder with extra_env ("NAME=value") added.
FinishedRun run_to_end(const std::vector<std::string>& args, const std::filesystem::path& folder,
                       const std::vector<std::string>& extra_env = {}, int timeout_ms = 10000);

struct LiveRun {
  ChildProcess child;    // its in is the program's standard input, when given one
  std::string out;       // everything read so far
  std::size_t seen = 0;  // how far wait_for_output has matched
};

bool start_live(LiveRun& run, const std::vector<std::string>& args,
                const std::filesystem::path& folder, bool with_input = false);

// Writes text to the program's standard input; false when it cannot.
bool send_input(LiveRun& run, const std::string& text);

// Reads until text shows up after what earlier waits matched; true when it
// did before the deadline (or the program's end). The match is consumed.
bool wait_for_output(LiveRun& run, const std::string& text, int timeout_ms = 5000);

// Sends signo and waits for the end: the exit status, -1 when the program
// did not exit normally in time. Then reads the rest of its output.
int stop_live(LiveRun& run, int signo, int timeout_ms = 5000);
// The same without a signal, for a program that ends by itself.
int wait_for_end(LiveRun& run, int timeout_ms = 5000);
// Waits until the program has stopped itself (as on Ctrl-Z); false when it
// did not within the time.
bool wait_until_stopped(LiveRun& run, int timeout_ms = 5000);

// A fresh empty folder under the system's temporary folder, by its real name.
std::filesystem::path make_temp_folder(const std::string& prefix);

// Writes content whole under name in folder, the way printdesk does: into a
// temporary file renamed over the old one, modified at written when given.
// Aborts when it cannot.
void replace_file(const std::filesystem::path& folder, const std::string& name,
                  const std::string& content, std::optional<std::time_t> written = {});
// Writes content whole into the file itself, truncating it first.
void overwrite_file(const std::filesystem::path& path, const std::string& content);

// A job's text of count lines "word 1", "word 2", ...
std::string numbered_words(int count, const std::string& word);

// The file's modification time, to the second.
std::time_t modified_at(const std::filesystem::path& path);

// when as the panel's "as of" gives it: the local time of day.
std::string clock_time(std::time_t when);

// A process that holds printdesk's lock on its folder, as printdesk does for
// as long as it runs, and nothing else; killed with the test at the latest.
struct StandIn {
  pid_t pid = -1;
  StandIn() = default;
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  ~StandIn();
};

// Returns once the lock is held; false when it could not be had.
bool start_stand_in(StandIn& stand_in, const std::filesystem::path& folder);

// SIGKILL, which leaves printdesk no say, and the wait for its end.
void kill_stand_in(StandIn& stand_in);
