// Fuzzes the whole console of both programs: byte 0 picks the program (even:
// printdesk, with its status file; odd: printdesk_basic), the rest is the
// console's input. It runs in a private folder holding a few job files, on
// the fake clock, with job threads run inline so every run is repeatable.
// Afterwards the printer must be idle, the stock within its bounds, every
// output file a complete printout of the file it was asked for, and the job
// files untouched.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/input.h"
#include "console/main_menu.h"
#include "basic/job_thread.h"
#include "console/print_control.h"
#include "printdesk/job_thread.h"
#include "fuzz_support.h"
#include "print_model.h"
#include "printing/job_queue.h"
#include "printing/print_engine.h"
#include "printdesk/status_file.h"
#include "state/printer.h"
#include "state/state_change.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

using namespace printdesk;

namespace {

constexpr char kFolderJob[] = "folder";

struct JobFile {
  std::string name;
  std::string text;
  PrintModel model;
};

std::vector<JobFile> job_files;

std::string numbered(const char* word, int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += std::string(word) + " line " + std::to_string(i) + "\n";
  return text;
}

void make_job_files() {
  std::vector<std::pair<std::string, std::string>> files = {
      {"memo.txt", numbered("memo", 3)},
      {"letter.txt", numbered("letter", 23)},
      {"empty.txt", ""},
      {"long.txt", std::string(300, 'x') + "\n" + std::string(31, 'y') + "\nshort\n" +
                       std::string(29, 'z') + "\n" + std::string(45, 'w')},
  };
  for (auto& [name, text] : files) {
    write_file(name, text);
    job_files.push_back({name, text, model_print(text)});
  }
  if (::mkdir(kFolderJob, 0755) != 0) {
    std::perror("mkdir");
    std::abort();
  }
}

bool is_job_file(const std::string& name) {
  if (name == kFolderJob) return true;
  for (const JobFile& file : job_files) {
    if (file.name == name) return true;
  }
  return false;
}

// Output names in the order they were taken: by time, then by suffix.
bool taken_before(const std::string& a, const std::string& b) {
  auto suffix = [](const std::string& name) {
    return name.size() > 18 ? std::stol(name.substr(15, name.size() - 19)) : 0L;
  };
  if (a.compare(0, 14, b, 0, 14) != 0) return a.compare(0, 14, b, 0, 14) < 0;
  return suffix(a) < suffix(b);
}

// Every field of the status file within its bounds; with jobs run inline no
// job waits behind another when it is written.
void check_status_file(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) break;
    lines.push_back(content.substr(start, end - start));
    start = end + 1;
  }
  std::string shown = "status file \"" + fuzz::printable(content) + "\": ";
  FUZZ_CHECK(start == content.size() && lines.size() == 7, shown + "not seven lines");
  auto number = [](const std::string& text, long low, long high) {
    if (text.empty() || text.size() > 7) return false;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
    }
    long value = std::stol(text);
    return value >= low && value <= high;
  };
  FUZZ_CHECK(number(lines[0], 0, 100), shown + "paper");
  FUZZ_CHECK(number(lines[1], 0, 300000), shown + "ink");
  FUZZ_CHECK(lines[3] == "0" || lines[3] == "1", shown + "printing flag");
  FUZZ_CHECK(lines[4] == "0" || lines[4] == "1", shown + "stop flag");
  FUZZ_CHECK(lines[5] == "notexist" && lines[6] == "0", shown + "a job waits behind another");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::silence_stdout();
  fuzz::make_private_folder("console", argc, argv);
  {
    fuzz::InPrivateFolder here;
    make_job_files();
  }
  fake::install();
  fake::set_thread_mode(fake::ThreadMode::kInline);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::InPrivateFolder here;
  fake::set_time(fake::kStartTime);
  fake::clear_sleeps();
  const bool basic = (data[0] & 1) != 0;
  Printer printer;
  StatusFile status_file;
  fake::watch_lock(&printer.lock);
  JobThreadBody job_thread = basic_print_start;
  if (!basic) {
    printer.report_state_change = [&] { Screen_Interface(printer, status_file); };
    job_thread = [&status_file](Printer& on, const PrintRequest& request) {
      print_start(on, status_file, request);
    };
  }

  std::string script(reinterpret_cast<const char*>(data) + 1, size - 1);
  fake::set_console_text(script);
  int status = run_console(printer, job_thread);
  fake::set_console_text(std::nullopt);

  std::string run = std::string(basic ? "printdesk_basic" : "printdesk") + " on \"" +
                    fuzz::printable(script, 120) + "\": ";
  FUZZ_CHECK(status == 0, run + "exit status " + std::to_string(status));
  FUZZ_CHECK(!printer.worker_running, run + "the worker is still marked running");
  FUZZ_CHECK(printer.arraysize == 0, run + "queue holds " + std::to_string(printer.arraysize));
  FUZZ_CHECK(printer.printing == 0, run + "printing is " + std::to_string(printer.printing));
  FUZZ_CHECK(printer.Stop_Signal == 0, run + "Stop_Signal is " + std::to_string(printer.Stop_Signal));
  FUZZ_CHECK(printer.job_threads_alive == 0, run + std::to_string(printer.job_threads_alive) + " job threads");
  double paper = printer.Real_Ink_paper[0];
  double ink = printer.Real_Ink_paper[1];
  FUZZ_CHECK(paper >= 0 && paper <= kPaperCapacity, run + "paper " + std::to_string(paper));
  FUZZ_CHECK(ink >= 0 && ink <= kInkCapacity, run + "ink " + std::to_string(ink));
  FUZZ_CHECK(fake::calls_under_lock() == 0, run + "slept holding the printer-state lock");

  // Names a job could reach beyond the job files and earlier outputs.
  const bool other_sources = script.find('/') != std::string::npos ||
                             script.find("Screen_Interface") != std::string::npos;
  std::vector<std::string> outputs;
  for (const std::string& name : fuzz::folder_names()) {
    if (is_job_file(name)) continue;
    if (name == kStatusFileName) {
      FUZZ_CHECK(!basic, run + "printdesk_basic wrote the status file");
      check_status_file(read_file(name));
      fuzz::remove_file(name);
      continue;
    }
    FUZZ_CHECK(is_output_name(name), run + "left a file named \"" + fuzz::printable(name) +
                                               "\"");
    outputs.push_back(name);
  }
  std::sort(outputs.begin(), outputs.end(), taken_before);

  // Each output is the whole printout of a job file, or of an earlier output
  // that a user asked to print.
  std::vector<PrintModel> earlier;
  for (const std::string& name : outputs) {
    std::string output = read_file(name);
    bool known = false;
    for (const JobFile& file : job_files) {
      std::vector<std::string> stamps;
      std::string why;
      known = known || matches_model(output, file.model, file.model.pages.size(), &stamps, &why);
    }
    for (const PrintModel& model : earlier) {
      std::vector<std::string> stamps;
      std::string why;
      known = known || matches_model(output, model, model.pages.size(), &stamps, &why);
    }
    FUZZ_CHECK(known || other_sources,
               run + "output " + name + " is no printout of a job file: \"" +
                   fuzz::printable(output) + "\"");
    earlier.push_back(model_print(output));
    fuzz::remove_file(name);
  }
  for (const JobFile& file : job_files) {
    FUZZ_CHECK(read_file(file.name) == file.text, run + "job file " + file.name +
                                                            " changed");
  }
  return 0;
}
