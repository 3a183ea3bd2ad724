#include "printing/measure_scan.h"

#include <cstring>

#include "printing/line_reader.h"

namespace printdesk {
namespace {

constexpr long long kReadBytes = static_cast<long long>(kLineReadBytes);

void add_nul(Scan& scan) {
  if (!scan.open_cut) {
    scan.open_cut = true;
    scan.open_text = scan.open_bytes;
  }
  if (++scan.open_bytes == kReadBytes) close_read(scan);
}

}  // namespace

void close_read(Scan& scan) {
  long long text = scan.open_cut ? scan.open_text : scan.open_bytes;
  ++scan.measure.lines;
  scan.measure.ink += text < kLineWidth ? text : kLineWidth;
  scan.open_bytes = 0;
  scan.open_cut = false;
  scan.open_text = 0;
}

namespace {

// A run of bytes with no newline: it fills the read in progress, then whole
// reads of ink_per_read each, and leaves a read open with what is left.
void add_run(Scan& scan, long long bytes, long long ink_per_read) {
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
  scan.measure.ink += full * ink_per_read;
  scan.open_bytes = rest % kReadBytes;
}

}  // namespace

void add_plain(Scan& scan, long long bytes) { add_run(scan, bytes, kLineWidth); }


void add_stop(Scan& scan, const char* from, const char* stop) {
  add_plain(scan, stop - from);
  if (*stop == '\n') {
    ++scan.open_bytes;  // the newline ends the read it falls in
    close_read(scan);
  } else {
    add_nul(scan);
  }
}

void add_rest(Scan& scan, const char* from, const char* at, const char* end) {
  auto find = [end](const char* start, char byte) {
    const void* found = std::memchr(start, byte, static_cast<std::size_t>(end - start));
    return found != nullptr ? static_cast<const char*>(found) : end;
  };
  const char* nul = find(at, '\0');
  while (at < end) {
    if (nul < at) nul = find(at, '\0');
    const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(nul - at));
    const char* stop = newline != nullptr ? static_cast<const char*>(newline) : nul;
    if (stop == end) break;
    add_stop(scan, from, stop);
    from = at = stop + 1;
  }
  add_plain(scan, end - from);
}

void add_nuls(Scan& scan, long long count) {
  if (count <= 0) return;
  // The first NUL ends the text of the read it falls in; the rest of that
  // read and every whole read of NULs after it hold no text.
  if (!scan.open_cut) {
    scan.open_cut = true;
    scan.open_text = scan.open_bytes;
  }
  add_run(scan, count, 0);
  // A read left open holds NULs only, or began before them and is cut.
  scan.open_cut = scan.open_bytes > 0;
}

void add_bytes_plain(Scan& scan, const char* from, std::size_t size) {
  add_rest(scan, from, from, from + size);
}

}  // namespace printdesk
