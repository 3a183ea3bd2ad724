// A job measured the slow, plain way: line by line through the printer's own
// line reader, as the print pass reads it. The reference the fast measure is
// checked and benchmarked against.
#pragma once

#include <string>

#include "printing/measure.h"

namespace printdesk {

JobMeasure measure_as_printed(const std::string& name);

}  // namespace printdesk

namespace printdesk {

// Which of the measure's two searches for newlines and NULs
// (printing/measure_scan.h) a file is scanned with.
enum class ScanWay { kVector, kPlain };

// The named file read as the measure reads it (holes of a sparse file
// counted, not read) and scanned the given way.
JobMeasure scan_file(const std::string& name, ScanWay way);

}  // namespace printdesk
