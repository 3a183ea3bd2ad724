#include "printing/measure.h"

#include <climits>
#include <mutex>
#include <string_view>

#include "printing/line_reader.h"
#include "state/printer_state.h"

namespace {

JobMeasure measure_named_file(const std::string& file) {
  UniqueFd source = open_job_source(file);
  if (!source.valid()) return JobMeasure{};
  return measure_open_file(source.fd);
}

}  // namespace

int saturate_to_int(long long count) {
  return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

JobMeasure measure_open_file(int fd) {
  LineReader reader;
  start_reading(reader, fd);
  JobMeasure measure;
  std::string_view text;
  while (next_line(reader, &text)) {
    ++measure.lines;
    measure.ink += ink_for_line(text.size());
  }
  measure.sheets = (measure.lines + kLinesPerSheet - 1) / kLinesPerSheet;
  return measure;
}

int Count_Char(const std::string& file) {
  return saturate_to_int(measure_named_file(file).ink);
}

int Count_Low(const std::string& file) {
  return saturate_to_int(measure_named_file(file).lines);
}

int Count_needpaper(const std::string& file) {
  return saturate_to_int(measure_named_file(file).sheets);
}

int Compare_RealInk(int need) {
  std::lock_guard<std::mutex> hold(printer_state_lock);
  return whole_units(ink_paper_data[1]) >= need ? 1 : 0;
}

int Compare_RealPaper(int need) {
  std::lock_guard<std::mutex> hold(printer_state_lock);
  return whole_units(ink_paper_data[0]) >= need ? 1 : 0;
}
