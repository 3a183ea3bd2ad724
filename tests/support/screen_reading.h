// A good reading of the status file, as the display's unit tests build it,
// written at kReadingWritten, and the sample detailed status beside it.
#pragma once

#include <ctime>
#include <string>
#include <utility>

#include "screen/details_read.h"
#include "screen/status_read.h"
#include "support/details_sample.h"

namespace printdesk {

inline constexpr std::time_t kReadingWritten = 1700000000;

inline StatusReading reading_of(int paper, int ink, std::string head, bool printing,
                                bool stopping, std::string next, int sheets) {
  StatusReading reading;
  reading.kind = StatusKind::kOk;
  reading.status = PrinterStatus{paper, ink, std::move(head), printing, stopping,
                                 std::move(next), sheets};
  reading.written = kReadingWritten;
  return reading;
}

// The sample detailed status (support/details_sample.h), dated by a file
// written at kReadingWritten to the millisecond, and the seven lines it
// agrees with.
inline DetailedStatus sample_status(const SampleNames& names = {}) {
  DetailedStatus details = *parse_details(sample_details(names));
  details.written = kReadingWritten;
  details.written_ms = kReadingWritten * 1000LL;
  return details;
}

inline StatusReading sample_seven(const SampleNames& names = {}) {
  return reading_of(97, 299310, names.head, true, false, names.next, 1);
}

}  // namespace printdesk
