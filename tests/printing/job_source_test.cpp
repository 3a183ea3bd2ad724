// Which names of the working folder open as a job's text file: only regular
// files reached inside the folder, and never with an open that could block.
#include "printing/job_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "printing/measure.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

namespace fs = std::filesystem;

struct Entry {
  const char* what;
  void (*plant)(const fs::path& outside);
  bool opens;
};

void PrintTo(const Entry& e, std::ostream* os) { *os << e.what; }

class JobSourceTest : public EngineTest, public testing::WithParamInterface<Entry> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    outside_ = folder_.string() + "-outside";
    fs::create_directory(outside_);
    write_file((outside_ / "secret.txt").string(), numbered_lines(12));
    write_file("memo.txt", numbered_lines(12));
    fs::create_directory("sub");
    write_file("sub/inner.txt", numbered_lines(12));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(outside_, ignored);
    EngineTest::TearDown();
  }
  fs::path outside_;
};

TEST_P(JobSourceTest, OnlyRegularFilesInsideTheFolderOpen) {
  GetParam().plant(outside_);
  bool opens = GetParam().opens;
  EXPECT_EQ(open_job_file("job").valid(), opens);
  // The status file's measure of a waiting job goes the same way.
  EXPECT_EQ(Count_needpaper("job"), opens ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, JobSourceTest,
    testing::Values(
        Entry{"regular file", [](const fs::path&) { write_file("job", numbered_lines(12)); },
              true},
        Entry{"link to a file of the folder",
              [](const fs::path&) { fs::create_symlink("memo.txt", "job"); }, true},
        Entry{"link to a file below the folder",
              [](const fs::path&) { fs::create_symlink("sub/inner.txt", "job"); }, true},
        Entry{"link out of the folder",
              [](const fs::path& outside) { fs::create_symlink(outside / "secret.txt", "job"); },
              false},
        Entry{"relative link out of the folder",
              [](const fs::path& outside) {
                fs::create_symlink("../" + outside.filename().string() + "/secret.txt", "job");
              },
              false},
        Entry{"dangling link", [](const fs::path&) { fs::create_symlink("nowhere.txt", "job"); },
              false},
        Entry{"link to a folder", [](const fs::path&) { fs::create_symlink("sub", "job"); },
              false},
        Entry{"FIFO", [](const fs::path&) { ASSERT_EQ(mkfifo("job", 0600), 0); }, false},
        Entry{"link to a FIFO",
              [](const fs::path&) {
                ASSERT_EQ(mkfifo("pipe", 0600), 0);
                fs::create_symlink("pipe", "job");
              },
              false},
        Entry{"link to /dev/zero", [](const fs::path&) { fs::create_symlink("/dev/zero", "job"); },
              false},
        Entry{"folder", [](const fs::path&) { fs::create_directory("job"); }, false},
        // A second name of a file, which may lie anywhere on the same disk.
        Entry{"hard link to a file outside the folder",
              [](const fs::path& outside) { fs::create_hard_link(outside / "secret.txt", "job"); },
              false},
        Entry{"hard link to a file of the folder",
              [](const fs::path&) { fs::create_hard_link("memo.txt", "job"); }, false}));

}  // namespace
