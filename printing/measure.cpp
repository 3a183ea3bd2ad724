#include "printing/measure.h"

#include <climits>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "printing/job_source.h"
#include "printing/line_reader.h"
#include "printing/measure_scan.h"
#include "state/printer.h"

namespace printdesk {
namespace {

// The sheets the lines so far fill.
long long sheets_for(long long lines) {
  return (lines + kLinesPerSheet - 1) / kLinesPerSheet;
}

enum class Going { kOn, kBeyondTheStock, kStopped };

// Larger reads make fewer calls for the same bytes (each read of a file
// that may have holes is two calls: a look for data, then the read), and a
// read of this size is still searched while the processor's cache holds it.
static_assert(kWholeMeasureReadBytes >= kJobBufferBytes);

// Reads from the current position to the end, or until look(the need so
// far) says to stop: when the rest cannot change the answer, the ink and
// sheet needs are returned as kBeyondAnyStock. Holes of a sparse file are
// counted, not read.
template <typename Look>
JobMeasure measure_until(const platform::File& file, std::size_t read_bytes, Look look) {
  // Not cleared first: a small file's measure touches only what it reads.
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(read_bytes);
  Scan scan;
  for (;;) {
    long long hole = 0;
    long long got = platform::read_file_data(file, buffer.get(), read_bytes, &hole);
    add_nuls(scan, hole);
    if (got > 0) add_bytes_vector(scan, buffer.get(), static_cast<std::size_t>(got));
    if constexpr (!std::is_same_v<Look, std::nullptr_t>) {
      // Closed reads only: what is counted so far is never more than the
      // whole file's need.
      JobMeasure so_far = scan.measure;
      so_far.sheets = sheets_for(so_far.lines);
      Going going = look(so_far);
      if (going == Going::kBeyondTheStock) {
        so_far.ink = so_far.sheets = kBeyondAnyStock;
        return so_far;
      }
      if (going == Going::kStopped) {
        so_far.stopped = true;
        return so_far;
      }
    }
    if (got < 0) scan.measure.unreadable = true;
    if (got <= 0) break;
  }
  if (scan.open_bytes > 0) close_read(scan);
  scan.measure.sheets = sheets_for(scan.measure.lines);
  return scan.measure;
}

// A stop that came during the measure (one that came before skips the job
// as it skips every job after a stop, once measured) or the end of the run
// ends the measure at once, whatever is left to read. Both needs so far above the stock: the stock only grows while a
// job is measured (refills; only the worker, which is measuring, takes from
// it), so the job is refused for both whatever the rest of the file holds.
Going admission_look(Printer& printer, const JobMeasure& so_far) EXCLUDES(printer.lock) {
  MutexLock hold(printer.lock);
  if (printer.shutting_down || (printer.admission_measure_under_way && printer.Stop_Signal != 0)) {
    return Going::kStopped;
  }
  bool beyond = whole_units(printer.ink_paper_data[1]) < saturate_to_int(so_far.ink) &&
                whole_units(printer.ink_paper_data[0]) < saturate_to_int(so_far.sheets);
  return beyond ? Going::kBeyondTheStock : Going::kOn;
}

JobMeasure measure_named_file(const std::string& file) {
  platform::File source = open_job_file(file);
  if (!source.valid()) return JobMeasure{};
  return measure_open_file(source);
}

}  // namespace

int saturate_to_int(long long count) {
  return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

JobMeasure measure_open_file(const platform::File& file) {
  return measure_until(file, kWholeMeasureReadBytes, nullptr);
}

JobMeasure measure_for_admission(Printer& printer, const platform::File& file) {
  static_assert(kInkCapacity < INT_MAX && kPaperCapacity < INT_MAX,
                "a need of INT_MAX must be beyond every stock");
  return measure_until(file, kJobBufferBytes, [&printer](const JobMeasure& so_far) {
    return admission_look(printer, so_far);
  });
}

int Count_Char(const std::string& file) {
  return saturate_to_int(measure_named_file(file).ink);
}

int Count_Low(const std::string& file) {
  return saturate_to_int(measure_named_file(file).lines);
}

int Count_needpaper(const std::string& file) {
  return saturate_to_int(measure_named_file(file).sheets);
}

int Compare_RealInk(Printer& printer, int need) {
  MutexLock hold(printer.lock);
  return whole_units(printer.ink_paper_data[1]) >= need ? 1 : 0;
}

int Compare_RealPaper(Printer& printer, int need) {
  MutexLock hold(printer.lock);
  return whole_units(printer.ink_paper_data[0]) >= need ? 1 : 0;
}

}  // namespace printdesk
