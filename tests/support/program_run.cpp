#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/closing_pipe.h"
#include "support/line_ends.h"
#include "support/program_launch.h"
#include "support/real_clock.h"

extern char** environ;

namespace {

// The tests' environment with the start's entries put over it.
std::vector<std::string> environment_for(const ProgramStart& start) {
  std::vector<std::string> entries;
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string own = *entry;
    bool replaced = false;
    for (const std::string& given : start.env) replaced |= name_of(given) == name_of(own);
    if (!replaced) entries.push_back(own);
  }
  entries.insert(entries.end(), start.env.begin(), start.env.end());
  return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramRun run_program(const std::string& binary, const std::filesystem::path& folder,
                       const std::string& input, int timeout_ms,
                       const ProgramStart& start) {
  ProgramRun run;
  // Everything the child needs is made before the fork.
  std::vector<std::string> args = launch_command(binary, start.args);
  std::vector<std::string> env = environment_for(start);
  std::vector<char*> argv = pointers_to(args);
  std::vector<char*> envp = pointers_to(env);

  int to_child[2];
  int from_child[2];
  int err_from_child[2] = {-1, -1};
  if (closing_pipe(to_child) != 0 || closing_pipe(from_child) != 0) return run;
  if (start.capture_err && closing_pipe(err_from_child) != 0) return run;
  long long started = printdesk::real_steady_ms();
  pid_t child = fork();
  if (child == 0) {
    // As from a shell: the writer below ignores SIGPIPE for this process.
    signal(SIGPIPE, SIG_DFL);
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    if (start.capture_err) dup2(err_from_child[1], STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  if (start.capture_err) close(err_from_child[1]);

  std::thread writer([fd = to_child[1], &input] {
    signal(SIGPIPE, SIG_IGN);
    for (std::size_t put = 0; put < input.size();) {
      ssize_t wrote = write(fd, input.data() + put, input.size() - put);
      if (wrote < 0) break;
      put += static_cast<std::size_t>(wrote);
    }
    close(fd);
  });

  // Standard output, and standard error when it is captured, until both end.
  pollfd streams[2] = {{from_child[0], POLLIN, 0}, {err_from_child[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open_streams = start.capture_err ? 2 : 1;
  char buffer[4096];
  while (open_streams > 0) {
    long long now = printdesk::real_steady_ms();
    long long left = timeout_ms - (now - started);
    if (left <= 0) {
      run.timed_out = true;
      kill(child, SIGKILL);
      break;
    }
    if (poll(streams, 2, static_cast<int>(left)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(streams[i].fd);
        streams[i].fd = -1;  // poll skips it from now on
        --open_streams;
      }
    }
  }
  for (const pollfd& stream : streams) {
    if (stream.fd >= 0) close(stream.fd);
  }
  int status = 0;
  waitpid(child, &status, 0);
  long long ended = printdesk::real_steady_ms();
  writer.join();
  run.elapsed_ms = ended - started;
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  run.out_bytes = run.out;
  run.out = console_as_written(std::move(run.out));
  run.err = console_as_written(std::move(run.err));
  return run;
}
