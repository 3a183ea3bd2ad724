#include "support/screen_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "support/real_clock.h"

namespace {

// A pipe whose ends a program started from here does not inherit.
bool cloexec_pipe(int ends[2]) {
  if (::pipe(ends) != 0) return false;
  if (::fcntl(ends[0], F_SETFD, FD_CLOEXEC) == 0 && ::fcntl(ends[1], F_SETFD, FD_CLOEXEC) == 0) {
    return true;
  }
  ::close(ends[0]);
  ::close(ends[1]);
  return false;
}

// Appends one read of what the child wrote; closes its end when it is done.
void take_output(LiveRun& run) {
  char buffer[4096];
  ssize_t got = ::read(run.child.out, buffer, sizeof buffer);
  // A read error is treated like the end of output. Callers loop on child.out, so closing it here
  // is what ends their loops.
  if (got <= 0) {
    run.child.close_out();
  } else {
    run.out.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

FinishedRun run_to_end(const std::vector<std::string>& args, const std::filesystem::path& folder,
                       const std::vector<std::string>& extra_env, int timeout_ms) {
  FinishedRun run;
  ChildLaunch launch;
  launch.args = args;
  launch.folder = folder;
  launch.env = extra_env;
  launch.in = ChildInput::kNull;
  launch.err = ChildOutput::kPipe;
  long long started = printdesk::real_steady_ms();
  ChildProcess child;
  if (!start_child_process(child, launch)) return run;

  pollfd wanted[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  int open_count = 2;
  char buffer[4096];
  while (open_count > 0) {
    long long left = timeout_ms - (printdesk::real_steady_ms() - started);
    if (left <= 0) {
      run.timed_out = true;
      kill_child_process(child);
      break;
    }
    // A wait that expired or was interrupted goes back to the top, where the time left is worked
    // out anew.
    if (::poll(wanted, 2, static_cast<int>(left)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (wanted[i].fd < 0 || wanted[i].revents == 0) continue;
      ssize_t got = ::read(wanted[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        wanted[i].fd = -1;
        --open_count;
      } else {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
  int status = 0;
  // After a timeout the child has already been killed, so exit_status keeps the value FinishedRun
  // starts with.
  if (!run.timed_out && wait_child_process(child, timeout_ms, &status)) {
    run.exit_status = exit_code(status);
  }
  return run;
}

bool start_live(LiveRun& run, const std::vector<std::string>& args,
                const std::filesystem::path& folder, bool with_input) {
  ChildLaunch launch;
  launch.args = args;
  launch.folder = folder;
  launch.in = with_input ? ChildInput::kPipe : ChildInput::kNull;
  return start_child_process(run.child, launch);
}

bool send_input(LiveRun& run, const std::string& text) {
  // A write that takes only part of the text counts as a failure, as does a run without an input
  // pipe.
  return run.child.in >= 0 && ::write(run.child.in, text.data(), text.size()) ==
                                  static_cast<ssize_t>(text.size());
}

// Signal 0 makes stop_live send nothing and just wait.
int wait_for_end(LiveRun& run, int timeout_ms) { return stop_live(run, 0, timeout_ms); }

bool wait_for_output(LiveRun& run, const std::string& text, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  for (;;) {
    // Looks at what is already gathered before checking the time, so earlier output matches even
    // with a timeout of 0. The search starts after the last match: in "a b a" the first wait for
    // "a" sets seen to 1, and a second finds the one at 4 and sets it to 5.
    std::size_t found = run.out.find(text, run.seen);
    if (found != std::string::npos) {
      run.seen = found + text.size();
      return true;
    }
    long long left = deadline - printdesk::real_steady_ms();
    if (left <= 0 || run.child.out < 0) return false;
    pollfd wanted{run.child.out, POLLIN, 0};
    if (::poll(&wanted, 1, static_cast<int>(left)) <= 0) continue;
    take_output(run);
  }
}

bool wait_until_stopped(LiveRun& run, int timeout_ms) {
  int status = 0;
  // A child that ended instead of stopping gives false, which WIFSTOPPED tells from the status.
  return wait_child_process(run.child, timeout_ms, &status, nullptr, true) && WIFSTOPPED(status);
}

int stop_live(LiveRun& run, int signo, int timeout_ms) {
  if (run.child.pid <= 0) return -1;
  if (signo != 0) ::kill(run.child.pid, signo);
  int status = 0;
  if (!wait_child_process(run.child, timeout_ms, &status)) return -1;
  // What it wrote last, so a test can look at all of it.
  while (run.child.out >= 0) take_output(run);
  return exit_code(status);
}

std::filesystem::path make_temp_folder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  // Resolves symbolic links, which the system's temporary folder may lie behind, so the path
  // equals the one a program gets when it asks for its current folder.
  return std::filesystem::canonical(pattern);
}

void overwrite_file(const std::filesystem::path& path, const std::string& content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && ::write(fd, content.data(), content.size()) ==
                           static_cast<ssize_t>(content.size());
  // close stands first in the condition so that it runs after a failed write too; its own failure
  // also counts, as some write errors show only then.
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

void replace_file(const std::filesystem::path& folder, const std::string& name,
                  const std::string& content, std::optional<std::time_t> written) {
  // In the same folder, so the rename stays within one file system and a reader finds either the
  // old content or the new, never a part.
  std::filesystem::path temporary = folder / ("." + name + ".tmp");
  overwrite_file(temporary, content);
  if (written) {
    // Before the rename, so the file never shows under its name with
    // another time.
    timespec times[2] = {{*written, 0}, {*written, 0}};
    if (::utimensat(AT_FDCWD, temporary.c_str(), times, 0) != 0) {
      std::perror("utimensat");
      std::abort();
    }
  }
  if (::rename(temporary.c_str(), (folder / name).c_str()) != 0) {
    std::perror("rename");
    std::abort();
  }
}

std::time_t modified_at(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    std::perror("stat");
    std::abort();
  }
  // Whole seconds, so two writes within the same second can look alike.
  return info.st_mtime;
}

// For a count of 2 and "page" the text is "page 1" and "page 2", each ended by a newline; a count
// of 0 gives an empty text.
std::string numbered_words(int count, const std::string& word) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += word + " " + std::to_string(i) + "\n";
  return text;
}

std::string clock_time(std::time_t when) {
  std::tm local{};
  char text[16];
  if (::localtime_r(&when, &local) == nullptr) std::abort();
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

StandIn::~StandIn() { kill_stand_in(*this); }

bool start_stand_in(StandIn& stand_in, const std::filesystem::path& folder) {
  int ready[2];
  if (!cloexec_pipe(ready)) return false;
  pid_t child = ::fork();
  // The child never runs another program, so close-on-exec does not help it: inherited descriptors
  // have to be closed by hand, or a pipe end kept here could hide the end of file from its reader.
  if (child == 0) {
    // Only what printdesk would hold: the folder, locked, and a word that
    // the lock is taken.
    ::dup2(ready[1], 3);
    // A test holds a few dozen descriptors at the most.
    for (int fd = 4; fd < 1024; ++fd) ::close(fd);
    // Tried as printdesk tries it, never waiting on the lock: a display holds
    // its shared lock only for a moment.
    int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // _exit leaves out the exit handlers and stream buffers copied from the test program, which
    // are the parent's to run and flush.
    if (held < 0) ::_exit(1);
    for (int tries = 1; ::flock(held, LOCK_EX | LOCK_NB) != 0; ++tries) {
      // The first 19 failures are each followed by a 5 ms sleep and the 20th gives up, so the lock
      // is tried for about 95 ms.
      if (tries == 20) ::_exit(1);
      ::usleep(5000);
    }
    if (::write(3, "x", 1) != 1) ::_exit(1);
    ::close(3);
    // The lock lasts while held is open, so the child sleeps until a signal ends it.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char word = 0;
  // Blocks until the child writes its word or exits. The parent's own write end is closed by now,
  // so an exit gives 0 bytes and counts as not locked.
  bool locked = child > 0 && ::read(ready[0], &word, 1) == 1;
  ::close(ready[0]);
  // Set before the check, so that a child which gave up is still reaped by kill_stand_in; after a
  // failed fork it is -1 and there is nothing to kill.
  stand_in.pid = child;
  if (!locked) kill_stand_in(stand_in);
  return locked;
}

// Waits for the child's end, so the folder's lock is released by the time this returns.
void kill_stand_in(StandIn& stand_in) {
  if (stand_in.pid <= 0) return;
  ::kill(stand_in.pid, SIGKILL);
  ::waitpid(stand_in.pid, nullptr, 0);
  // Makes a second call do nothing, as when the destructor follows an explicit kill, and keeps a
  // reused process number from being signalled.
  stand_in.pid = -1;
}
