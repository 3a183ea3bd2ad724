#include "support/printed_measure.h"

#include <string_view>

#include <vector>

#include "printing/job_source.h"
#include "printing/line_reader.h"
#include "printing/measure_scan.h"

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
  measure.sheets = (measure.lines + kLinesPerSheet - 1) / kLinesPerSheet;
  return measure;
}

JobMeasure scan_file(const std::string& name, ScanWay way) {
  platform::File source = open_job_file(name);
  std::vector<char> buffer(kJobBufferBytes);
  Scan scan;
  for (;;) {
    long long hole = 0;
    long long got = platform::read_file_data(source, buffer.data(), buffer.size(), &hole);
    add_nuls(scan, hole);
    if (got <= 0) break;
    if (way == ScanWay::kPlain) {
      add_bytes_plain(scan, buffer.data(), static_cast<std::size_t>(got));
    } else {
      add_bytes_vector(scan, buffer.data(), static_cast<std::size_t>(got));
    }
  }
  if (scan.open_bytes > 0) close_read(scan);
  scan.measure.sheets = (scan.measure.lines + kLinesPerSheet - 1) / kLinesPerSheet;
  return scan.measure;
}

}  // namespace printdesk
