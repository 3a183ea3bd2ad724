/*
 * Gives each engine test a folder, a printer and the fake platform, and takes them away again.
 * SetUp moves the process into the new folder and installs the fake; TearDown waits for the job
 * threads before it destroys what they use, and leaves the folder before deleting it. Between
 * cases the printer and status file are rebuilt at their old addresses, so references to them
 * hold. The free functions build and search the texts that tests compare.
 */
#include "support/engine_fixture.h"

#include <algorithm>
#include <random>

#include <chrono>
#include <memory>

using namespace printdesk;


std::string stamp(int second) {
  return "2026-12-22 10:15:0" + std::to_string(second) + "\n";
}

std::string numbered_lines(int count) { return lines_between(1, count); }

std::string lines_between(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

std::string status_lines(int paper, int ink, const std::string& head, int printing_flag,
                         int stop, const std::string& next, int sheets) {
  return std::to_string(paper) + "\n" + std::to_string(ink) + "\n" + head + "\n" +
         std::to_string(printing_flag) + "\n" + std::to_string(stop) + "\n" + next + "\n" +
         std::to_string(sheets) + "\n";
}

std::string status_lines(int paper, int ink, const std::string& head, int printing_flag,
                         const std::string& next, int sheets) {
  return status_lines(paper, ink, head, printing_flag, 0, next, sheets);
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  // The search goes on behind the match, so "aa" counts once in "aaa". The text searched for must
  // not be empty, as the position would then never move on.
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

bool file_exists(const std::string& name) {
  return std::filesystem::exists(name);
}

std::filesystem::path fresh_folder(const std::string& prefix, const std::filesystem::path& in) {
  static std::mt19937_64 names{std::random_device{}()};
  std::error_code error;
  std::filesystem::path temporary = in.empty() ? std::filesystem::temp_directory_path(error) : in;
  // create_directory returns false without an error when the name is taken, so another number is
  // tried. A real error, also one from finding the temporary folder, ends the loop and gives the
  // empty path.
  for (int tries = 0; tries < 100 && !error; ++tries) {
    std::filesystem::path folder = temporary / (prefix + std::to_string(names() % 1000000000));
    if (std::filesystem::create_directory(folder, error)) return folder;
  }
  return {};
}

EngineTest::EngineTest()
    : owned_printer_(std::make_unique<Printer>()), printer(*owned_printer_) {}

void EngineTest::SetUp() {
  previous_folder_ = std::filesystem::current_path();
  folder_ = fresh_folder("printdesk-test-", folder_base());
  ASSERT_FALSE(folder_.empty());
  std::filesystem::current_path(folder_);
  fake::install();
  // install() forgets the watched lock, so the watch has to be set after it.
  fake::watch_lock(&printer.lock);
}

void EngineTest::report_to_status_file() {
  printer.report_state_change = [this] { Screen_Interface(printer, status_file); };
}

namespace {

// Whether the printer's job threads have all ended, waiting up to a few
// seconds of real time for the last ones.
bool job_threads_ended(Printer& printer) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  MutexLock hold(printer.lock);
  while (printer.job_threads_alive != 0) {
    // Rounded up, a last 0.3 ms is still waited for as 1 ms instead of counting as no time left.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                             std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    printer.printer_idle.wait_for(printer.lock, left);
  }
  return true;
}

}  // namespace

void EngineTest::fresh_printer() {
  ASSERT_TRUE(job_threads_ended(printer)) << "a job thread outlived its case";
  parts_.reset();
  std::destroy_at(&status_file);
  std::construct_at(&status_file);
  // Rebuilt in the same storage, so the reference printer and the lock address given to the fake
  // stay good.
  std::destroy_at(owned_printer_.get());
  std::construct_at(owned_printer_.get());
}

ProgramParts& EngineTest::program(const EngineProgram& which) {
  if (parts_ == nullptr) parts_ = std::make_unique<ProgramParts>(printer, which);
  return *parts_;
}


void EngineTest::TearDown() {
  // A test that ended early may have left standard output captured, and GoogleTest allows one
  // capture at a time.
  if (capturing_) captured();
  // No test may see the engine sleep or touch a file holding the state lock.
  EXPECT_EQ(fake::calls_under_lock(), 0);
  if (!job_threads_ended(printer)) {
    ADD_FAILURE() << "a job thread outlived its test";
    // Its printer stays, as it may still use it.
    owned_printer_.release();
  }
  fake::uninstall();
  if (owned_printer_ != nullptr) {
    // A status file's retry thread (let go of any pause point) ends while
    // the folder is still the test's.
    parts_.reset();
    // The fixture's destructor will destroy status_file once more, so a live object has to stand
    // here again.
    std::destroy_at(&status_file);
    std::construct_at(&status_file);
  }
  std::filesystem::current_path(previous_folder_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
  if (!outside_.empty()) std::filesystem::remove_all(outside_, ignored);
}

std::filesystem::path EngineTest::folder_base() const { return {}; }

const std::filesystem::path& EngineTest::outside_folder() {
  if (outside_.empty()) {
    outside_ = folder_.string() + "-outside";
    std::filesystem::create_directory(outside_);
  }
  return outside_;
}

std::vector<std::string> EngineTest::output_files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    std::string name = entry.path().filename().string();
    if (is_output_name(name)) names.push_back(name);
  }
  // Directory order is unspecified. As '-' sorts before '.', a name ending in "-1.txt" comes
  // before the plain ".txt" name of the same second.
  std::sort(names.begin(), names.end());
  return names;
}

void EngineTest::start_capture() {
  testing::internal::CaptureStdout();
  capturing_ = true;
}

std::string EngineTest::captured() {
  capturing_ = false;
  return testing::internal::GetCapturedStdout();
}
