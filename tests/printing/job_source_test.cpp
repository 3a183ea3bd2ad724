// Which names of the working folder open as a job's text file: only regular
// files reached inside the folder, and never with an open that could block;
// and a name given to another entry while it is being opened, at the one
// moment between its look and its open or over and over by a swapper,
// opens nothing but the file that was looked at.
#include "printing/job_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/files.h"
#include "printing/measure.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

namespace fs = std::filesystem;
using platform::PausePoint;
using platform::SourceRefusal;

const char* refusal_name(SourceRefusal refusal) {
  switch (refusal) {
    case SourceRefusal::kNone:
      return "opened";
    case SourceRefusal::kMissing:
      return "missing";
    case SourceRefusal::kNotInFolder:
      return "not in the folder";
    case SourceRefusal::kNotRegular:
      return "not regular";
    case SourceRefusal::kOtherNames:
      return "other names";
    case SourceRefusal::kFailed:
      return "failed";
  }
  return "?";
}

// The whole of what an opened source holds.
std::string text_of(const platform::File& file) {
  std::string text;
  char buffer[4096];
  for (long long got; (got = platform::read_file(file, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

class JobSourceFolderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    write_file(secret().string(), kSecret);
    write_file("memo.txt", numbered_lines(12));
    fs::create_directory("sub");
    write_file("sub/inner.txt", numbered_lines(12));
  }
  fs::path secret() { return outside_folder() / "secret.txt"; }

  static constexpr const char* kSecret = "not for printing\n";
};

struct Entry {
  const char* what;
  void (*plant)(const fs::path& outside);
  // The refusal the name gets; kNone: it opens. Where the ways of finding a
  // job's file differ in which of two refusals they find first, both.
  std::vector<SourceRefusal> refusals;
};

void PrintTo(const Entry& e, std::ostream* os) { *os << e.what; }

class JobSourceTest : public JobSourceFolderTest, public testing::WithParamInterface<Entry> {};

TEST_P(JobSourceTest, OnlyRegularFilesInsideTheFolderOpen) {
  GetParam().plant(outside_folder());
  const std::vector<SourceRefusal>& refusals = GetParam().refusals;
  bool opens = refusals.front() == SourceRefusal::kNone;
  platform::SourceOpen opened = platform::open_job_source("job");
  EXPECT_NE(std::find(refusals.begin(), refusals.end(), opened.refusal), refusals.end())
      << refusal_name(opened.refusal) << ", errno " << opened.error;
  EXPECT_EQ(opened.file.valid(), opens);
  if (opens) {
    EXPECT_EQ(text_of(opened.file), numbered_lines(12));
  }
  EXPECT_EQ(open_job_file("job").valid(), opens);
  // The status file's measure of a waiting job goes the same way.
  EXPECT_EQ(Count_needpaper("job"), opens ? 2 : 0);
}

void plant_link(const fs::path& target, const char* name) { fs::create_symlink(target, name); }

INSTANTIATE_TEST_SUITE_P(
    Names, JobSourceTest,
    testing::Values(
        Entry{"regular file", [](const fs::path&) { write_file("job", numbered_lines(12)); },
              {SourceRefusal::kNone}},
        Entry{"link to a file of the folder", [](const fs::path&) { plant_link("memo.txt", "job"); },
              {SourceRefusal::kNone}},
        Entry{"link to a file below the folder",
              [](const fs::path&) { plant_link("sub/inner.txt", "job"); }, {SourceRefusal::kNone}},
        Entry{"absolute link to a file of the folder",
              [](const fs::path&) { plant_link(fs::current_path() / "memo.txt", "job"); },
              {SourceRefusal::kNone}},
        Entry{"absolute link to a file below the folder",
              [](const fs::path&) { plant_link(fs::current_path() / "sub" / "inner.txt", "job"); },
              {SourceRefusal::kNone}},
        Entry{"links on links back up within the folder",
              [](const fs::path&) {
                plant_link("../memo.txt", "sub/up");
                plant_link("sub/up", "alias");
                plant_link("alias", "job");
              },
              {SourceRefusal::kNone}},
        Entry{"link through a link to a folder",
              [](const fs::path&) {
                plant_link("sub", "folder-link");
                plant_link("folder-link/inner.txt", "job");
              },
              {SourceRefusal::kNone}},
        Entry{"link out of the folder",
              [](const fs::path& outside) { plant_link(outside / "secret.txt", "job"); },
              {SourceRefusal::kNotInFolder}},
        Entry{"relative link out of the folder",
              [](const fs::path& outside) {
                plant_link("../" + outside.filename().string() + "/secret.txt", "job");
              },
              {SourceRefusal::kNotInFolder}},
        Entry{"absolute link through the folder and out of it",
              [](const fs::path& outside) {
                plant_link(fs::current_path() / ".." / outside.filename() / "secret.txt", "job");
              },
              {SourceRefusal::kNotInFolder}},
        Entry{"link to a link out of the folder",
              [](const fs::path& outside) {
                plant_link(outside / "secret.txt", "sub/out");
                plant_link("sub/out", "job");
              },
              {SourceRefusal::kNotInFolder}},
        Entry{"dangling link", [](const fs::path&) { plant_link("nowhere.txt", "job"); },
              {SourceRefusal::kMissing}},
        Entry{"link to a folder", [](const fs::path&) { plant_link("sub", "job"); },
              {SourceRefusal::kNotRegular}},
        Entry{"link through a file as if a folder",
              [](const fs::path&) { plant_link("memo.txt/inner.txt", "job"); },
              {SourceRefusal::kFailed}},
        Entry{"links in a loop",
              [](const fs::path&) {
                plant_link("loop", "job");
                plant_link("job", "loop");
              },
              {SourceRefusal::kFailed}},
        Entry{"FIFO", [](const fs::path&) { ASSERT_EQ(mkfifo("job", 0600), 0); },
              {SourceRefusal::kNotRegular}},
        Entry{"link to a FIFO",
              [](const fs::path&) {
                ASSERT_EQ(mkfifo("pipe", 0600), 0);
                plant_link("pipe", "job");
              },
              {SourceRefusal::kNotRegular}},
        Entry{"link to /dev/zero", [](const fs::path&) { plant_link("/dev/zero", "job"); },
              {SourceRefusal::kNotRegular, SourceRefusal::kNotInFolder}},
        Entry{"folder", [](const fs::path&) { fs::create_directory("job"); },
              {SourceRefusal::kNotRegular}},
        // A second name of a file, which may lie anywhere on the same disk.
        Entry{"hard link to a file outside the folder",
              [](const fs::path& outside) { fs::create_hard_link(outside / "secret.txt", "job"); },
              {SourceRefusal::kOtherNames}},
        Entry{"hard link to a file of the folder",
              [](const fs::path&) { fs::create_hard_link("memo.txt", "job"); },
              {SourceRefusal::kOtherNames}}));

// A FIFO's writer end opened without blocking, which lets a reader blocked
// in its open go on (there is no such reader when it fails with ENXIO).
void let_blocked_readers_go(const char* fifo) {
  int writer = ::open(fifo, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer >= 0) ::close(writer);
}

// The job's source opened on a thread of its own, so a test sees an open
// that blocks rather than blocking with it: false when it did not return
// within the bound, after letting it go.
bool open_within_bound(const std::string& name, platform::SourceOpen* opened,
                       const char* fifo) {
  std::future<platform::SourceOpen> opening =
      std::async(std::launch::async, [name] { return platform::open_job_source(name); });
  bool returned = opening.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!returned) let_blocked_readers_go(fifo);
  *opened = opening.get();
  return returned;
}

struct Swap {
  const char* what;
  // Puts another entry in the name "job".
  void (*swap)(const fs::path& secret);
};

void PrintTo(const Swap& s, std::ostream* os) { *os << s.what; }

class JobSourceSwapTest : public JobSourceFolderTest,
                          public testing::WithParamInterface<Swap> {};

// The name is given to another entry once, exactly when the file it named
// was looked at and found a regular file of the folder, before it is
// opened: what opens, if anything, is the file looked at; a FIFO put there
// neither blocks nor opens.
TEST_P(JobSourceSwapTest, ANameSwappedBetweenItsLookAndItsOpenOpensOnlyTheFileLookedAt) {
  const std::string harmless = "harmless\n";
  write_file("job", harmless);
  write_file("other.txt", "another file of the folder\n");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::atomic<int> swaps{0};
  fs::path outside_secret = secret();
  fake::on_pause([&](PausePoint where) {
    if (where != PausePoint::kJobSourceLookedAt || swaps.fetch_add(1) != 0) return;
    GetParam().swap(outside_secret);
  });
  platform::SourceOpen opened;
  EXPECT_TRUE(open_within_bound("job", &opened, "pipe")) << "the open blocked";
  fake::on_pause(nullptr);
  ASSERT_EQ(swaps.load(), 1) << "the name was not swapped between its look and its open";
  if (opened.file.valid()) {
    EXPECT_EQ(opened.refusal, SourceRefusal::kNone);
    EXPECT_EQ(text_of(opened.file), harmless);
  } else {
    EXPECT_EQ(opened.refusal, SourceRefusal::kNotRegular)
        << refusal_name(opened.refusal) << ", errno " << opened.error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, JobSourceSwapTest,
    testing::Values(
        // A second name of the FIFO, so that "pipe" still reaches it.
        Swap{"a FIFO with no writer",
             [](const fs::path&) {
               fs::create_hard_link("pipe", "pipe-name");
               ASSERT_EQ(std::rename("pipe-name", "job"), 0);
             }},
        Swap{"a link out of the folder",
             [](const fs::path& secret) {
               fs::create_symlink(secret, "link");
               ASSERT_EQ(std::rename("link", "job"), 0);
             }},
        Swap{"another file of the folder",
             [](const fs::path&) { ASSERT_EQ(std::rename("other.txt", "job"), 0); }}));

// The name swapped over and over between a harmless file, a link out of the
// folder and a FIFO with no writer thousands of times, while the job's
// source is asked for thousands of times: nothing outside is ever read and
// no open blocks.
TEST_F(JobSourceFolderTest, ANameSwappedOverAndOverNeverOpensWhatALinkOutLeadsTo) {
  constexpr int kRequests = 3000;
  constexpr long kSwaps = 3000;
  const std::string harmless = "harmless\n";
  write_file("job", harmless);
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::atomic<bool> done{false};
  std::atomic<long> swaps{0};
  fs::path outside_secret = secret();
  std::thread swapper([&] {
    // The system's own calls, as fast as a swapper can go.
    for (long turn = 0; !done.load(); ++turn) {
      bool made = false;
      if (turn % 2 == 0) {
        int fd = ::open("next", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        made = fd >= 0 && ::write(fd, harmless.data(), harmless.size()) ==
                              static_cast<ssize_t>(harmless.size());
        if (fd >= 0) ::close(fd);
      } else if (turn % 4 == 1) {
        made = ::symlink(outside_secret.c_str(), "next") == 0;
      } else {
        // Another name of the one FIFO, which stays reachable by "pipe".
        made = ::link("pipe", "next") == 0;
      }
      if (made && std::rename("next", "job") == 0) swaps.fetch_add(1);
    }
  });

  int opened = 0;
  int outside_read = 0;
  std::future<void> asking = std::async(std::launch::async, [&] {
    // Until the name has changed under them often enough too.
    for (int request = 0; request < kRequests || swaps.load() < kSwaps; ++request) {
      platform::SourceOpen source = platform::open_job_source("job");
      if (!source.file.valid()) continue;
      ++opened;
      if (text_of(source.file) != harmless) ++outside_read;
    }
  });
  bool ended = asking.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  done = true;
  if (!ended) let_blocked_readers_go("pipe");
  asking.get();
  swapper.join();

  EXPECT_TRUE(ended) << "an open blocked";
  EXPECT_EQ(outside_read, 0) << "of " << opened << " opened";
  // The race was run: the harmless file opened at times.
  EXPECT_GT(opened, 0);
}

}  // namespace
