#include "printing/print_engine.h"

#include <cstdio>
#include <string_view>

#include "platform/pacing.h"
#include "platform/platform.h"
#include "printing/job_queue.h"
#include "printing/line_reader.h"
#include "printing/measure.h"
#include "printing/output_file.h"
#include "state/printer_state.h"
#include "state/state_change.h"

namespace {

constexpr int kPagePauseMs = 1000;

// A time to name files by until the clock has been read once.
std::tm unknown_time() {
  std::tm time{};
  time.tm_mday = 1;
  return time;
}

// Replaces *time with the local time now; keeps the old reading, with a
// message, when the clock cannot be read.
void read_naming_time(std::tm* time) {
  std::tm now{};
  if (platform::local_time(&now)) {
    *time = now;
  } else {
    std::puts("The local time cannot be read; the last reading is used");
  }
}

// Takes the job in row 0 as the current job; false when the queue is empty,
// in which case the run is over and its marks are cleared in the same step.
bool take_next_job() EXCLUDES(printer_state_lock) {
  MutexLock hold(printer_state_lock);
  if (arraysize == 0) {
    printing = 0;
    Stop_Signal = 0;
    worker_running = false;
    return false;
  }
  current_username = userarray[0];
  current_contentname = contentarray[0];
  return true;
}

bool stop_requested() EXCLUDES(printer_state_lock) {
  MutexLock hold(printer_state_lock);
  return Stop_Signal != 0;
}

void use_stock(int index, long long amount) EXCLUDES(printer_state_lock) {
  MutexLock hold(printer_state_lock);
  ink_paper_data[index] -= static_cast<double>(amount);
}

// Tells why a job is refused; true when it may print.
bool admit(const JobMeasure& need) {
  int ink_ok = Compare_RealInk(saturate_to_int(need.ink));
  int paper_ok = Compare_RealPaper(saturate_to_int(need.sheets));
  if (ink_ok && paper_ok) return true;
  if (!ink_ok && paper_ok) {
    std::puts("Ink is not enough...Request Admin\n");
  } else if (ink_ok) {
    std::puts("Paper is not enough...Request Admin\n");
  } else {
    std::puts("Ink & Paper are not enough...Request Admin\n");
  }
  return false;
}

// Appends one line as printed: at most 30 characters, ended by a newline
// that takes no ink when the line was cut at the width or by a NUL byte (so
// a cut line never runs on into the next). Returns the ink it takes.
long long print_line(std::string_view text, bool cut_by_nul, std::string* page) {
  long long width = ink_for_line(text.size());
  page->append(text.data(), static_cast<std::size_t>(width));
  bool cut_at_width = width == kLineWidth && text[kLineWidth - 1] != '\n';
  if (cut_at_width || cut_by_nul) page->push_back('\n');
  return width;
}

// Copies the source into the output page by page. Returns false when the
// output could not be written.
bool print_pages(int source, long long lines, int output, std::tm* naming)
    EXCLUDES(printer_state_lock) {
  LineReader reader;
  start_reading(reader, source);
  Pacer pacer = start_pacing();
  std::string page;
  for (long long line = 1; line <= lines; ++line) {
    if (stop_requested()) break;
    std::string_view text;
    if (!next_line(reader, &text)) break;
    use_stock(1, print_line(text, reader.cut_by_nul, &page));
    bool last = line == lines;
    if (line % kLinesPerSheet != 0 && !last) continue;

    use_stock(0, 1);
    read_naming_time(naming);
    page += timeToString(*naming);
    page += '\n';
    if (!platform::write_all(output, page)) return false;
    page.clear();
    state_changed();
    if (!last) pace_step(pacer, kPagePauseMs);
  }
  return platform::write_all(output, page);
}

void print_current_job(std::tm* naming) EXCLUDES(printer_state_lock) {
  UniqueFd source = open_job_source(current_contentname);
  if (!source.valid()) {
    std::puts("Not exist File!!.\n");
    return;
  }
  JobMeasure need = measure_open_file(source.fd);
  if (!admit(need)) return;

  std::string output_name;
  UniqueFd output = create_output_file(makeToString(*naming), &output_name);
  if (!output.valid()) {
    std::printf("Cannot create an output file for %s of %s; it is not printed\n",
                current_contentname.c_str(), current_username.c_str());
    return;
  }
  {
    MutexLock hold(printer_state_lock);
    printing = 1;
  }
  state_changed();
  bool written = platform::seek_file(source.fd, 0, SEEK_SET) == 0 &&
                 print_pages(source.fd, need.lines, output.fd, naming);
  if (!written || output.close() != 0) {
    std::printf("Output file %s could not be written completely\n",
                output_name.c_str());
  }
}

std::string format_time(const char* format, const std::tm& time) {
  char text[96];
  std::snprintf(text, sizeof text, format, time.tm_year + 1900,
                time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min,
                time.tm_sec);
  return text;
}

}  // namespace

std::string timeToString(const std::tm& time) {
  return format_time("%04d-%02d-%02d %02d:%02d:%02d", time);
}

std::string makeToString(const std::tm& time) {
  return format_time("%04d%02d%02d%02d%02d%02d.txt", time);
}

void update_reseve() {
  {
    MutexLock hold(printer_state_lock);
    pop_Queue();
  }
  state_changed();
}

void print() {
  std::tm naming = unknown_time();
  read_naming_time(&naming);
  while (take_next_job()) {
    print_current_job(&naming);
    update_reseve();
    platform::pause_point(platform::PausePoint::kWorkerBeforeEmptyTest);
  }
  // The run has cleared its flags: the printer is idle again.
  state_changed();
}
