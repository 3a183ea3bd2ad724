// The fixture the engine tests share: each test runs in a fresh temporary
// folder, on the fake platform, with a printer of its own as a program makes
// it at start, and can capture what the system writes on standard output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "printdesk/status_file.h"
#include "state/printer.h"
#include "support/engine_programs.h"
#include "support/fake_platform.h"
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
  EngineTest();

  void SetUp() override;
  void TearDown() override;

  // From now on the printer's changes rewrite its status file, as in printdesk.
  void report_to_status_file();
  // Puts a new printer (and status file) in the place of this test's, as a
  // program makes it at start: reporting to nothing, no program's parts
  // around it. For a test that runs a table of cases one after another.
  void fresh_printer();
  // The program's parts around this test's printer, wired as its main wires
  // them (made at the first call; the program stays the same for the test).
  ProgramParts& program(const EngineProgram& which);

  // A folder beside this test's, made at the first call and removed after
  // the test: a place out of the system's reach, for the shells that start
  // a program and for what a hostile name in the folder points to.
  const std::filesystem::path& outside_folder();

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
  std::filesystem::path outside_;  // empty until outside_folder() makes it
  bool capturing_ = false;

 private:
  // Let go only once no job thread is left to use it.
  std::unique_ptr<printdesk::Printer> owned_printer_;

 protected:
  printdesk::Printer& printer;
  // printdesk's status file, for the tests that have the printer report to it.
  printdesk::StatusFile status_file;

 private:
  std::unique_ptr<ProgramParts> parts_;
};
