// Fuzzes the print engine with arbitrary job texts: the input becomes a job
// file, one job is queued and the worker prints it on the fake clock, maybe
// with a stop request during one of its page pauses. What it printed and
// charged is checked against the reference model in print_model.h, and its
// admission against the stock it started with.
//
// Input layout: four bytes that set the scene, then the job's text.
//   byte 0 < 128: paper = byte % 101; else the job's sheets - 2 .. + 2
//   byte 1 < 64: ink = 16 * byte (small); < 128: up to the capacity in
//                steps; else the job's ink need - 2 .. + 2
//   byte 2 bit 7: the text is repeated and cut to 65282 .. 65790 bytes, so
//                its lines cross the engine's 64 KiB read buffer at
//                different places
//   byte 3: 0, or a user asks to stop printing in the pause after that page
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/print_control.h"
#include "fuzz_support.h"
#include "print_model.h"
#include "printing/job_queue.h"
#include "printing/measure.h"
#include "printing/print_engine.h"
#include "basic/job_thread.h"
#include "console/print_control.h"
#include "state/printer.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

using namespace printdesk;

namespace {

constexpr char kJobFile[] = "job.txt";
constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kReadBufferBytes = 64 * 1024;
constexpr int kPagePauseMs = 1000;

long long clamp(long long value, long long low, long long high) {
  return std::max(low, std::min(value, high));
}

std::string job_text(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data) + kHeaderBytes, size - kHeaderBytes);
  if ((data[2] & 0x80) != 0 && !text.empty()) {
    std::size_t wanted = kReadBufferBytes - kModelChunkBytes + (data[2] & 0x7f) * 4u;
    std::string stretched;
    while (stretched.size() < wanted) stretched += text;
    stretched.resize(wanted);
    text = std::move(stretched);
  }
  return text;
}

double pick_paper(std::uint8_t byte, const PrintModel& model) {
  if (byte < 128) return static_cast<double>(byte % 101);
  return static_cast<double>(clamp(model.sheets() - 2 + byte % 5, 0,
                                   static_cast<long long>(kPaperCapacity)));
}

double pick_ink(std::uint8_t byte, const PrintModel& model) {
  long long capacity = static_cast<long long>(kInkCapacity);
  if (byte < 64) return static_cast<double>(16 * byte);
  if (byte < 128) return static_cast<double>(clamp((byte - 64) * 4762LL, 0, capacity));
  return static_cast<double>(clamp(model.ink - 2 + byte % 5, 0, capacity));
}

std::vector<std::string> output_names() {
  std::vector<std::string> names;
  for (const std::string& name : fuzz::folder_names()) {
    if (name != kJobFile) names.push_back(name);
  }
  return names;
}

// The page after whose pause a stop is asked for (0: none), and the pauses
// seen so far.
int stop_after_page = 0;
int pauses_seen = 0;
// The printer of the input under way.
Printer* fuzzed = nullptr;

void on_pause(int ms) {
  if (ms != kPagePauseMs) return;
  if (++pauses_seen == stop_after_page) {
    Print_Control(*fuzzed, PrintRequest{"stop", "print"}, basic_print_start);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::silence_stdout();
  fuzz::make_private_folder("job", argc, argv);
  fake::install();
  fake::set_thread_mode(fake::ThreadMode::kInline);
  fake::on_sleep(on_pause);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return 0;
  fuzz::InPrivateFolder here;
  Printer printer;
  fuzzed = &printer;
  fake::watch_lock(&printer.lock);
  fake::set_time(fake::kStartTime);
  fake::clear_sleeps();
  stop_after_page = data[3];
  pauses_seen = 0;

  std::string text = job_text(data, size);
  write_file(kJobFile, text);
  PrintModel model = model_print(text);
  const double paper = pick_paper(data[0], model);
  const double ink = pick_ink(data[1], model);
  printer.Real_Ink_paper[0] = paper;
  printer.Real_Ink_paper[1] = ink;
  const bool fits = ink >= static_cast<double>(model.ink) &&
                    paper >= static_cast<double>(model.sheets());
  // A stop asked for in the pause after page k leaves k pages printed; there
  // is no pause after the last page.
  const bool stopped = stop_after_page > 0 && stop_after_page < model.sheets();
  const std::size_t pages = stopped ? static_cast<std::size_t>(stop_after_page) : model.pages.size();
  long long ink_printed = 0;
  for (std::size_t i = 0; i < pages; ++i) ink_printed += model.page_ink[i];

  std::string job = "job of " + std::to_string(text.size()) + " bytes (" +
                    std::to_string(model.chunks) + " lines, ink " + std::to_string(model.ink) +
                    ", sheets " + std::to_string(model.sheets()) + ") on paper " +
                    std::to_string(paper) + ", ink " + std::to_string(ink) +
                    (stopped ? ", stopped after page " + std::to_string(stop_after_page) : "") +
                    ": ";

  {
    MutexLock hold(printer.lock);
    push_Queue(printer, PrintRequest{"userA", kJobFile});
  }
  printer.worker_running = true;
  print(printer);

  FUZZ_CHECK(printer.arraysize == 0, job + "queue holds " + std::to_string(printer.arraysize));
  FUZZ_CHECK(!printer.worker_running, job + "the worker is still marked running");
  FUZZ_CHECK(printer.printing == 0, job + "printing is " + std::to_string(printer.printing));
  FUZZ_CHECK(printer.Stop_Signal == 0, job + "Stop_Signal is " + std::to_string(printer.Stop_Signal));
  FUZZ_CHECK(printer.Real_Ink_paper[0] >= 0 && printer.Real_Ink_paper[1] >= 0,
             job + "stock went negative: " + std::to_string(printer.Real_Ink_paper[0]) + " / " +
                 std::to_string(printer.Real_Ink_paper[1]));
  FUZZ_CHECK(fake::calls_under_lock() == 0, job + "slept holding the printer-state lock");

  // The measurement agrees with the model whether or not the job printed.
  int measured_ink = Count_Char(kJobFile);
  int measured_lines = Count_Low(kJobFile);
  int measured_sheets = Count_needpaper(kJobFile);
  FUZZ_CHECK(measured_ink == model.ink, job + "Count_Char says " + std::to_string(measured_ink));
  FUZZ_CHECK(measured_lines == model.chunks,
             job + "Count_Low says " + std::to_string(measured_lines));
  FUZZ_CHECK(measured_sheets == model.sheets(),
             job + "Count_needpaper says " + std::to_string(measured_sheets));

  std::vector<std::string> outputs = output_names();
  FUZZ_CHECK(outputs.size() <= 1, job + std::to_string(outputs.size()) + " output files");
  if (outputs.empty()) {
    FUZZ_CHECK(!fits, job + "refused although the stock suffices");
    FUZZ_CHECK(printer.Real_Ink_paper[0] == paper && printer.Real_Ink_paper[1] == ink,
               job + "a refused job changed the stock to " + std::to_string(printer.Real_Ink_paper[0]) +
                   " / " + std::to_string(printer.Real_Ink_paper[1]));
    FUZZ_CHECK(fake::sleeps().empty(), job + "a refused job paused");
    return 0;
  }

  const std::string& name = outputs[0];
  FUZZ_CHECK(fits, job + "admitted although the stock is short");
  FUZZ_CHECK(is_output_name(name), job + "output file named \"" + name + "\"");
  std::string output = read_file(name);
  fuzz::remove_file(name);

  std::vector<std::string> stamps;
  std::string why;
  FUZZ_CHECK(matches_model(output, model, pages, &stamps, &why), job + why);
  FUZZ_CHECK(lines_within_width(output, &why), job + why);
  for (std::size_t i = 1; i < stamps.size(); ++i) {
    FUZZ_CHECK(stamps[i - 1] <= stamps[i], job + "stamp " + stamps[i] + " after " + stamps[i - 1]);
  }
  if (!stamps.empty()) {
    // Named by the time the job began, no later than its first page.
    std::string first_digits;
    for (char c : stamps[0]) {
      if (c >= '0' && c <= '9') first_digits.push_back(c);
    }
    FUZZ_CHECK(name.substr(0, 14) <= first_digits,
               job + "output " + name + " named after its first stamp " + stamps[0]);
  }
  double ink_used = ink - printer.Real_Ink_paper[1];
  double paper_used = paper - printer.Real_Ink_paper[0];
  FUZZ_CHECK(ink_used == ink_printed, job + "charged " + std::to_string(ink_used) + " ink for " +
                                          std::to_string(ink_printed) + " printed");
  FUZZ_CHECK(stopped || ink_used == measured_ink,
             job + "charged " + std::to_string(ink_used) + " ink, Count_Char says " +
                 std::to_string(measured_ink));
  FUZZ_CHECK(paper_used == static_cast<double>(pages) &&
                 paper_used == static_cast<double>(stamps.size()),
             job + "charged " + std::to_string(paper_used) + " sheets for " +
                 std::to_string(stamps.size()) + " stamps");
  FUZZ_CHECK(stopped || paper_used == measured_sheets,
             job + "charged " + std::to_string(paper_used) + " sheets, Count_needpaper says " +
                 std::to_string(measured_sheets));
  // A pause follows every page but the last one printed in full; a stop
  // comes in the pause after the last page it lets print.
  std::size_t pauses = fake::sleeps().size();
  std::size_t expected_pauses = stopped ? pages : (pages == 0 ? 0 : pages - 1);
  FUZZ_CHECK(pauses == expected_pauses, job + std::to_string(pauses) + " pauses for " +
                                            std::to_string(stamps.size()) + " pages");
  return 0;
}
