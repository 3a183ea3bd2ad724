// A job measured the slow, plain way: line by line through the printer's own
// line reader, as the print pass reads it. The reference the fast measure is
// checked and benchmarked against.
#pragma once

#include <string>
#include <vector>

#include "printing/measure.h"
#include "printing/measure_scan.h"

namespace printdesk {

JobMeasure measure_as_printed(const std::string& name);

}  // namespace printdesk

namespace printdesk {

// The named file read as the measure reads it (holes of a sparse file
// counted, not read) and scanned the given way (printing/measure_scan.h),
// which the processor must have.
JobMeasure scan_file(const std::string& name, ScanWay way);

// The ways of scanning this processor has, the plain one first.
std::vector<ScanWay> scan_ways();
const char* scan_way_name(ScanWay way);

}  // namespace printdesk
