// A job measured the slow, plain way: line by line through the printer's own
// line reader, as the print pass reads it. The reference the fast measure is
// checked and benchmarked against.
#pragma once

#include <string>

#include "printing/measure.h"

namespace printdesk {

JobMeasure measure_as_printed(const std::string& name);

}  // namespace printdesk
