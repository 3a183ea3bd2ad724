/*
 * Produces a JobMeasure by two routes: one takes lines from a LineReader, the other feeds raw
 * blocks to a Scan in a chosen way. Both total the lines first and work out the sheets from that
 * total at the end. The remaining functions list and name the ways has_scan_way reports.
 */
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
    // Added before the end test, so a hole reported along with a read of no bytes still counts.
    add_nuls(scan, hole);
    if (got <= 0) break;
    add_bytes_by(scan, buffer.data(), static_cast<std::size_t>(got), way);
  }
  if (scan.open_bytes > 0) close_read(scan);
  scan.measure.sheets = (scan.measure.lines + kLinesPerSheet - 1) / kLinesPerSheet;
  return scan.measure;
}

std::vector<ScanWay> scan_ways() {
  std::vector<ScanWay> ways;
  for (ScanWay way : {ScanWay::kPlain, ScanWay::kSse2, ScanWay::kAvx2}) {
    if (has_scan_way(way)) ways.push_back(way);
  }
  return ways;
}

const char* scan_way_name(ScanWay way) {
  switch (way) {
    case ScanWay::kPlain:
      return "plain";
    case ScanWay::kSse2:
      return "SSE2";
    case ScanWay::kAvx2:
      return "AVX2";
  }
  return "?";
}

}  // namespace printdesk
