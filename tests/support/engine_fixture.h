// The fixture the engine tests share: each test runs in a fresh temporary
// folder, on the fake platform, with the printer state at its start values,
// and can capture what the system writes on standard output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "support/state_reset.h"
#include "support/test_files.h"


// The page stamp line the fake clock gives at 0 to 9 seconds after its start.
std::string stamp(int second);

// Numbered lines "line 1\n", "line 2\n", ... as a job's text.
std::string numbered_lines(int count);

// The numbered lines from "line first\n" to "line last\n".
std::string lines_between(int first, int last);

// The status file's seven lines; without stop, with the stop flag 0.
std::string status_lines(int paper, int ink, const std::string& head, int printing_flag,
                         int stop, const std::string& next, int sheets);
std::string status_lines(int paper, int ink, const std::string& head, int printing_flag,
                         const std::string& next, int sheets);

// How many times what occurs in text, without overlaps.
int count_of(const std::string& text, const std::string& what);

bool file_exists(const std::string& name);

// A new, empty folder of the system's temporary folder (or of `in`), named
// prefix and digits; empty when none could be made.
std::filesystem::path fresh_folder(const std::string& prefix,
                                   const std::filesystem::path& in = {});

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Output files of this test's folder ("YYYYMMDDhhmmss[-N].txt"), sorted.
  std::vector<std::string> output_files() const;

  void start_capture();
  // Standard output since start_capture. GoogleTest reads it back in text
  // mode, which on Windows reads each CR LF as "\n" itself.
  std::string captured();

  // Where the test's own folder is made; empty: the system's temporary
  // folder.
  virtual std::filesystem::path folder_base() const;

  std::filesystem::path folder_;
  std::filesystem::path previous_folder_;
  bool capturing_ = false;
};
