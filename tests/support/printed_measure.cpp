#include "support/printed_measure.h"

#include <string_view>

#include "printing/line_reader.h"

JobMeasure measure_as_printed(const std::string& name) {
  UniqueFd source = open_job_source(name);
  LineReader reader;
  start_reading(reader, source.fd);
  JobMeasure measure;
  std::string_view text;
  while (next_line(reader, &text)) {
    ++measure.lines;
    measure.ink += ink_for_line(text.size());
  }
  measure.sheets = (measure.lines + kLinesPerSheet - 1) / kLinesPerSheet;
  return measure;
}
