/*
 * Feeds the child's input from a second thread while the calling thread polls its outputs, so a
 * child that writes before it has read everything cannot deadlock with the test on full pipes.
 * Once the outputs end or the time is up, the pipes are closed and the child is reaped. The writer
 * is joined after that, because the child's end is what releases a write stuck on a full pipe.
 */
#include "support/program_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/child_process.h"
#include "support/line_ends.h"
#include "support/program_launch.h"
#include "support/real_clock.h"

ProgramRun run_program(const std::string& binary, const std::filesystem::path& folder,
                       const std::string& input, int timeout_ms,
                       const ProgramStart& start) {
  ProgramRun run;
  ChildLaunch launch;
  launch.args = launch_command(binary, start.args);
  launch.folder = folder;
  launch.env = start.env;
  launch.err = start.capture_err ? ChildOutput::kPipe : ChildOutput::kInherit;
  long long started = printdesk::real_steady_ms();
  ChildProcess child;
  if (!start_child_process(child, launch)) return run;

  std::thread writer([fd = child.in, &input] {
    // Ignored for the whole process: a child that ends without reading its input then makes write
    // fail and the loop stop, where the signal would kill the test.
    signal(SIGPIPE, SIG_IGN);
    for (std::size_t put = 0; put < input.size();) {
      ssize_t wrote = write(fd, input.data() + put, input.size() - put);
      if (wrote < 0) break;
      put += static_cast<std::size_t>(wrote);
    }
    close(fd);
  });
  child.in = -1;  // the writer closes it

  // Standard output, and standard error when it is captured, until both end.
  pollfd streams[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open_streams = start.capture_err ? 2 : 1;
  char buffer[4096];
  while (open_streams > 0) {
    long long left = timeout_ms - (printdesk::real_steady_ms() - started);
    if (left <= 0) {
      run.timed_out = true;
      kill(child.pid, SIGKILL);
      break;
    }
    if (poll(streams, 2, static_cast<int>(left)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        streams[i].fd = -1;  // poll skips it from now on
        --open_streams;
      }
    }
  }
  child.close_out();
  child.close_err();
  int status = 0;
  // A killed child gets ten seconds to be reaped. One that closed its outputs but still runs is
  // given timeout_ms afresh.
  if (!wait_child_process(child, run.timed_out ? 10000 : timeout_ms, &status)) {
    kill_child_process(child);
    run.timed_out = true;
  }
  long long ended = printdesk::real_steady_ms();
  writer.join();
  run.elapsed_ms = ended - started;
  run.exit_status = run.timed_out ? -1 : exit_code(status);
  // Copied first, since the next line moves run.out away.
  run.out_bytes = run.out;
  run.out = console_as_written(std::move(run.out));
  run.err = console_as_written(std::move(run.err));
  return run;
}
