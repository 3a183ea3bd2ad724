// Starting a program as a child process, for every test and benchmark that
// runs one: the one place that forks and execs. The child gets the given
// arguments (args[0] is the binary; support/program_launch.h adds Wine's
// words for a Windows program), folder and environment, its standard input
// on a pipe or /dev/null, its standard output and error on pipes, a file of
// its folder, /dev/null or the caller's own, further descriptors where it
// wants them, SIGPIPE at its default and no signal blocked, as from a
// shell. Its end is waited for with a deadline.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

enum class ChildInput { kPipe, kNull };
enum class ChildOutput { kPipe, kInherit, kFile, kNull };

struct ChildLaunch {
  std::vector<std::string> args;
  std::filesystem::path folder;
  std::vector<std::string> env;  // "NAME=value", over the caller's own environment
  ChildInput in = ChildInput::kPipe;
  ChildOutput out = ChildOutput::kPipe;
  ChildOutput err = ChildOutput::kInherit;
  // With kFile: the file of the folder both streams that are kFile go to.
  std::string output_file;
  // Descriptors of the caller's handed to the child as its 3, 4, ...
  // (a program that talks over pipes of its own, as Chromium's debugging
  // pipe); the caller keeps its own.
  std::vector<int> passed;
};

// A started child. Its ends of the pipes are -1 where they are not pipes.
// Killed and reaped when it goes, if still there.
struct ChildProcess {
  pid_t pid = -1;
  int in = -1;   // writes go to its standard input
  int out = -1;  // reads its standard output
  int err = -1;  // reads its standard error

  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  void close_in();
  void close_out();
  void close_err();
};

// False (nothing running) when the pipes or the process cannot be had. A
// binary that cannot be run ends the child with status 127.
bool start_child_process(ChildProcess& child, const ChildLaunch& launch);

// Waits up to timeout_ms for the child to end (or, with stopped, to stop
// itself) and reaps it, with its resource use when usage is given; false
// when it did not within the time, and it is then left as it is.
bool wait_child_process(ChildProcess& child, int timeout_ms, int* status,
                        struct rusage* usage = nullptr, bool stopped = false);

// Kills it (SIGKILL) and reaps it, if it is still there.
void kill_child_process(ChildProcess& child);

// The status's exit code, or -1 when it did not exit normally.
int exit_code(int status);
