// What a printdesk that claims its folder removes at its start: the status
// temporaries of processes that no longer run (and of its own id, under
// which it has written none yet), and nothing else: no other name, no
// temporary of a process that runs, no link (nor what it names), folder or
// FIFO of that name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "printdesk/status_leftovers.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended: a child that exits at once, waited for.
pid_t ended_process() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::vector<std::string> entries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

using StatusLeftoversTest = EngineTest;

TEST_F(StatusLeftoversTest, OnlyTheTemporariesOfProcessesGoneAreRemoved) {
  const std::string t = ".Screen_Interface.txt.";
  const std::string dead = std::to_string(ended_process());
  const std::string running = std::to_string(getppid());
  const std::string own = std::to_string(getpid());
  const std::string outside = (folder_.parent_path() / (folder_.filename().string() + "-named"))
                                  .string();
  write_file(outside, "what a link names\n");

  std::vector<std::string> removed = {t + dead + ".0", t + dead + ".17", t + own + ".3"};
  std::vector<std::string> kept_files = {
      t + running + ".2",           // its process runs
      t + dead,                     // not of that form
      t + dead + ".",
      t + dead + ".x",
      t + dead + ".1.tmp",
      t + "0" + dead + ".1",        // numbers as the status file never writes them
      t + dead + ".01",
      t + "-" + dead + ".1",
      t + "+" + dead + ".1",
      "Screen_Interface.txt." + dead + ".1",
      ".Screen_Interface.txt" + dead + ".1",
      t + "12345678901.1",          // more digits than an id has
  };
  for (const std::string& name : removed) write_file(name, "97\n");
  for (const std::string& name : kept_files) write_file(name, "97\n");
  fs::create_symlink(outside, t + dead + ".4");
  fs::create_symlink("nowhere", t + dead + ".5");
  fs::create_directory(t + dead + ".6");
  ASSERT_EQ(mkfifo((t + dead + ".7").c_str(), 0600), 0);

  EXPECT_EQ(remove_dead_status_temporaries(), 3);
  std::vector<std::string> left = kept_files;
  for (const char* n : {".4", ".5", ".6", ".7"}) left.push_back(t + dead + n);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(entries(), left);
  EXPECT_EQ(read_file(outside), "what a link names\n");
  fs::remove(outside);
}

// The detailed status is rewritten the same way, and left behind the same
// way by a run that ended in the middle of its rewrite.
TEST_F(StatusLeftoversTest, TheDetailedStatusTemporariesGoTheSameWay) {
  const std::string t = ".printdesk-status.json.";
  const std::string dead = std::to_string(ended_process());
  const std::string running = std::to_string(getppid());
  std::vector<std::string> kept = {t + running + ".0", t + dead + ".x",
                                   "printdesk-status.json." + dead + ".1"};
  for (const std::string& name : kept) write_file(name, "{}\n");
  write_file(t + dead + ".1", "{}\n");

  EXPECT_EQ(remove_dead_status_temporaries(), 1);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(entries(), kept);
}

}  // namespace
