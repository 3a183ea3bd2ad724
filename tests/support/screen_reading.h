// A good reading of the status file, as the display's unit tests build it,
// written at kReadingWritten.
#pragma once

#include <ctime>
#include <string>
#include <utility>

#include "screen/status_read.h"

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

}  // namespace printdesk
