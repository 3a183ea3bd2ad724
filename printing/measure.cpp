#include "printing/measure.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

#include "printing/line_reader.h"
#include "state/printer_state.h"

namespace {

constexpr std::size_t kScanBufferBytes = 64 * 1024;
constexpr long long kReadBytes = static_cast<long long>(kLineReadBytes);

// Measures the text as the line reader cuts it, without copying any line:
// a source line of n bytes (its newline included) is read as n / 254 full
// reads and a shorter last one, so whole runs of bytes are counted by
// arithmetic and only the bytes around a NUL are looked at one read at a
// time.
struct Scan {
  JobMeasure measure;
  long long open_bytes = 0;   // bytes of the read in progress, 0..253
  bool open_cut = false;      // a NUL stood in the read in progress
  long long open_text = 0;    // its text before that NUL
};

void close_read(Scan& scan) {
  long long text = scan.open_cut ? scan.open_text : scan.open_bytes;
  ++scan.measure.lines;
  scan.measure.ink += text < kLineWidth ? text : kLineWidth;
  scan.open_bytes = 0;
  scan.open_cut = false;
  scan.open_text = 0;
}

// Adds bytes that hold no newline and no NUL.
void add_plain(Scan& scan, long long bytes) {
  long long total = scan.open_bytes + bytes;
  if (total < kReadBytes) {
    scan.open_bytes = total;
    return;
  }
  scan.open_bytes = kReadBytes;
  close_read(scan);
  long long rest = total - kReadBytes;
  long long full = rest / kReadBytes;
  scan.measure.lines += full;
  scan.measure.ink += full * kLineWidth;
  scan.open_bytes = rest % kReadBytes;
}

// Adds bytes that hold no NUL.
void add_text(Scan& scan, const char* from, std::size_t size) {
  const char* end = from + size;
  while (from < end) {
    const void* found = std::memchr(from, '\n', static_cast<std::size_t>(end - from));
    if (found == nullptr) {
      add_plain(scan, end - from);
      return;
    }
    const char* newline = static_cast<const char*>(found);
    add_plain(scan, newline - from);
    ++scan.open_bytes;  // the newline ends the read it falls in
    close_read(scan);
    from = newline + 1;
  }
}

void add_nul(Scan& scan) {
  if (!scan.open_cut) {
    scan.open_cut = true;
    scan.open_text = scan.open_bytes;
  }
  if (++scan.open_bytes == kReadBytes) close_read(scan);
}

void add_bytes(Scan& scan, const char* from, std::size_t size) {
  const char* end = from + size;
  while (from < end) {
    const void* found = std::memchr(from, '\0', static_cast<std::size_t>(end - from));
    const char* nul = found != nullptr ? static_cast<const char*>(found) : end;
    add_text(scan, from, static_cast<std::size_t>(nul - from));
    if (nul == end) return;
    add_nul(scan);
    from = nul + 1;
  }
}

JobMeasure measure_named_file(const std::string& file) {
  UniqueFd source = open_job_source(file);
  if (!source.valid()) return JobMeasure{};
  return measure_open_file(source.fd);
}

}  // namespace

int saturate_to_int(long long count) {
  return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

JobMeasure measure_open_file(int fd) {
  std::vector<char> buffer(kScanBufferBytes);
  Scan scan;
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of file, or a read error ends the text
    add_bytes(scan, buffer.data(), static_cast<std::size_t>(got));
  }
  if (scan.open_bytes > 0) close_read(scan);
  scan.measure.sheets =
      (scan.measure.lines + kLinesPerSheet - 1) / kLinesPerSheet;
  return scan.measure;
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

int Compare_RealInk(int need) {
  std::lock_guard<std::mutex> hold(printer_state_lock);
  return whole_units(ink_paper_data[1]) >= need ? 1 : 0;
}

int Compare_RealPaper(int need) {
  std::lock_guard<std::mutex> hold(printer_state_lock);
  return whole_units(ink_paper_data[0]) >= need ? 1 : 0;
}
