// Measures a job's text file against the stock: the ink it will use, its
// lines and the sheets they fill. The ink need counts exactly what printing
// charges: the first 30 characters of every line, blanks and the line's own
// newline among them included. Counts are kept in 64 bits and saturate at
// INT_MAX where an int is returned; a file that cannot be opened measures 0.
#pragma once

#include <climits>
#include <cstddef>
#include <string>

#include "platform/files.h"
#include "state/printer.h"

namespace printdesk {

constexpr int kLineWidth = 30;
constexpr int kLinesPerSheet = 10;

struct JobMeasure {
  long long ink = 0;
  long long lines = 0;
  long long sheets = 0;
  bool stopped = false;      // a stop or the end of the run came first
  bool unreadable = false;   // a read failed: the rest is not known
};

// Each reads the named file of the working folder from start to end (not
// holding the printer's lock, as nothing that reads a file may).
int Count_Char(const std::string& file);
int Count_Low(const std::string& file);
int Count_needpaper(const std::string& file);

// 1 if the printer's ink (paper) stock, truncated to a whole number, is at
// least need.
int Compare_RealInk(Printer& printer, int need) EXCLUDES(printer.lock);
int Compare_RealPaper(Printer& printer, int need) EXCLUDES(printer.lock);

// How much a whole measure reads at a time: four times what the admission
// check reads, which looks at the stock and for a stop after each read.
constexpr std::size_t kWholeMeasureReadBytes = 256 * 1024;

// Measures an open file from its current position to its end.
JobMeasure measure_open_file(const platform::File& file);

// A need no stock meets: stock never exceeds its capacity.
constexpr long long kBeyondAnyStock = INT_MAX;

// Measures an open file from its current position for its admission check:
// reading stops as soon as the ink and the sheet need so far both exceed the
// stock, since then the job is refused for both whatever follows; ink and
// sheets are then kBeyondAnyStock (lines as far as read), which the check
// refuses for both as the whole measure would be. A job that may be admitted
// is always measured whole, with the same result as measure_open_file. A
// stop request or the end of the run ends it within one read of the file
// (stopped is then set and the rest is not known).
JobMeasure measure_for_admission(Printer& printer, const platform::File& file)
    EXCLUDES(printer.lock);

// The ink a line takes: its first 30 characters.
inline long long ink_for_line(std::size_t text_length) {
  return text_length < static_cast<std::size_t>(kLineWidth)
             ? static_cast<long long>(text_length)
             : kLineWidth;
}

int saturate_to_int(long long count);

}  // namespace printdesk
