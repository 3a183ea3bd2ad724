/*
 * Measures a job by reading its file through the line reader, summing lines and ink, then deriving
 * the sheets from the lines.
 */
#include "support/printed_measure.h"

#include <string_view>

#include "printing/job_source.h"
#include "printing/line_reader.h"

using namespace printdesk;

namespace printdesk {

JobMeasure measure_as_printed(const std::string& name) {
  platform::File source = open_job_file(name);
  LineReader reader;
  start_reading(reader, source);
  JobMeasure measure;
  std::string_view text;
  while (next_line(reader, &text)) {
    ++measure.lines;
    measure.ink += ink_for_line(text.size());
  }
  // Rounds up: at 10 lines a sheet, 21 lines would take 3 sheets and no lines none.
  measure.sheets = (measure.lines + kLinesPerSheet - 1) / kLinesPerSheet;
  return measure;
}

}  // namespace printdesk
