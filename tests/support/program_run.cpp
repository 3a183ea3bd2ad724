#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgramRun run_program(const std::string& binary, const std::filesystem::path& folder,
                       const std::vector<InputChunk>& input, int timeout_ms) {
  ProgramRun run;
  int to_child[2];
  int from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) return run;
  long long started = now_ms();
  pid_t child = fork();
  if (child == 0) {
    // As from a shell: the writer below ignores SIGPIPE for this process.
    signal(SIGPIPE, SIG_DFL);
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(127);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);

  std::thread writer([fd = to_child[1], &input] {
    signal(SIGPIPE, SIG_IGN);
    for (const InputChunk& chunk : input) {
      if (chunk.delay_ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(chunk.delay_ms));
      }
      if (write(fd, chunk.bytes.data(), chunk.bytes.size()) < 0) break;
    }
    close(fd);
  });

  char buffer[4096];
  for (;;) {
    long long left = timeout_ms - (now_ms() - started);
    if (left <= 0) {
      run.timed_out = true;
      kill(child, SIGKILL);
      break;
    }
    pollfd wanted{from_child[0], POLLIN, 0};
    if (poll(&wanted, 1, static_cast<int>(left)) <= 0) continue;
    ssize_t got = read(from_child[0], buffer, sizeof buffer);
    if (got <= 0) break;
    run.out.append(buffer, static_cast<std::size_t>(got));
  }
  close(from_child[0]);
  int status = 0;
  waitpid(child, &status, 0);
  writer.join();
  run.elapsed_ms = now_ms() - started;
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}
