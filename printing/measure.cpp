#include "printing/measure.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/platform.h"
#include "printing/line_reader.h"
#include "state/printer_state.h"

namespace {

constexpr long long kReadBytes = static_cast<long long>(kLineReadBytes);

// Measures the text as the line reader cuts it, without copying any line:
// a source line of n bytes (its newline included) is read as n / 254 full
// reads and a shorter last one, so whole runs of bytes are counted by
// arithmetic and only newlines and NULs are looked at one by one.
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

void add_nul(Scan& scan) {
  if (!scan.open_cut) {
    scan.open_cut = true;
    scan.open_text = scan.open_bytes;
  }
  if (++scan.open_bytes == kReadBytes) close_read(scan);
}

// A newline or a NUL at stop; the bytes from from up to it are plain.
void add_stop(Scan& scan, const char* from, const char* stop) {
  add_plain(scan, stop - from);
  if (*stop == '\n') {
    ++scan.open_bytes;  // the newline ends the read it falls in
    close_read(scan);
  } else {
    add_nul(scan);
  }
}

// Adds the bytes from at to end, the plain ones from from on, finding the
// stops with memchr: all the bytes where there is no SSE2, the last few
// bytes of a buffer where there is.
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

#if defined(__SSE2__)
// Zero in exactly the bytes that are a newline or a NUL.
__m128i zero_at_stops(const char* at) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return _mm_min_epu8(_mm_xor_si128(bytes, _mm_set1_epi8('\n')), bytes);
}

bool any_stop_in_128(const char* at) {
  __m128i low = _mm_min_epu8(_mm_min_epu8(zero_at_stops(at), zero_at_stops(at + 16)),
                             _mm_min_epu8(zero_at_stops(at + 32), zero_at_stops(at + 48)));
  __m128i high = _mm_min_epu8(_mm_min_epu8(zero_at_stops(at + 64), zero_at_stops(at + 80)),
                              _mm_min_epu8(zero_at_stops(at + 96), zero_at_stops(at + 112)));
  __m128i zero = _mm_cmpeq_epi8(_mm_min_epu8(low, high), _mm_setzero_si128());
  return _mm_movemask_epi8(zero) != 0;
}

// Bit i is set where byte i of the 64 at block is a newline or a NUL.
std::uint64_t stops_in_64(const char* block) {
  std::uint64_t stops = 0;
  for (int part = 0; part < 4; ++part) {
    __m128i zero = _mm_cmpeq_epi8(zero_at_stops(block + 16 * part), _mm_setzero_si128());
    stops |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(zero)))
             << (16 * part);
  }
  return stops;
}

// Adds the stops of a 64-byte block; *from is where the plain bytes begin.
void add_block(Scan& scan, const char* block, const char** from) {
  for (std::uint64_t stops = stops_in_64(block); stops != 0; stops &= stops - 1) {
    const char* stop = block + __builtin_ctzll(stops);
    add_stop(scan, *from, stop);
    *from = stop + 1;
  }
}

#if defined(__x86_64__)
// Long lines are skipped with AVX2 where the processor has it: twice the
// width of SSE2, so a line of megabytes is searched as fast as it is read.
__attribute__((target("avx2"))) const char* skip_plain_avx2(const char* at, const char* end) {
  const __m256i newline = _mm256_set1_epi8('\n');
  const __m256i zero = _mm256_setzero_si256();
  for (; end - at >= 128; at += 128) {
    __m256i least = zero;
    for (int part = 0; part < 4; ++part) {
      __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * part));
      __m256i stops = _mm256_min_epu8(_mm256_xor_si256(bytes, newline), bytes);
      least = part == 0 ? stops : _mm256_min_epu8(least, stops);
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(least, zero)) != 0) break;
  }
  return at;
}
#endif

// The first 128-byte block from at on that holds a newline or a NUL, or the
// place where fewer than 128 bytes are left.
const char* skip_plain(const char* at, const char* end) {
#if defined(__x86_64__)
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  if (has_avx2) return skip_plain_avx2(at, end);
#endif
  while (end - at >= 128 && !any_stop_in_128(at)) at += 128;
  return at;
}
#endif

// Only newlines and NULs matter to the measure, so the bytes are searched
// for both at once, with SSE2 (every x86-64) 64 bytes at a time and long
// lines 128 at a time: the file is read at memory speed, and a second search
// would cost as much as the first.
void add_bytes(Scan& scan, const char* from, std::size_t size) {
  const char* end = from + size;
  const char* at = from;
#if defined(__SSE2__)
  while (end - at >= 128) {
    if (!any_stop_in_128(at)) {
      at = skip_plain(at + 128, end);
      continue;
    }
    add_block(scan, at, &from);
    add_block(scan, at + 64, &from);
    at += 128;
  }
  for (; end - at >= 64; at += 64) add_block(scan, at, &from);
#endif
  add_rest(scan, from, at, end);
}

// The sheets the lines so far fill.
long long sheets_for(long long lines) {
  return (lines + kLinesPerSheet - 1) / kLinesPerSheet;
}

// Reads from the current position to the end, or until enough(the need so
// far) says the rest cannot change the answer; then the ink and sheet needs
// are returned as kBeyondAnyStock.
JobMeasure measure_until(int fd, bool (*enough)(const JobMeasure& so_far)) {
  std::vector<char> buffer(kJobBufferBytes);
  Scan scan;
  for (;;) {
    ssize_t got = platform::read_file(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of file, or a read error ends the text
    add_bytes(scan, buffer.data(), static_cast<std::size_t>(got));
    if (enough != nullptr) {
      // Closed reads only: what is counted so far is never more than the
      // whole file's need.
      JobMeasure so_far = scan.measure;
      so_far.sheets = sheets_for(so_far.lines);
      if (enough(so_far)) {
        so_far.ink = so_far.sheets = kBeyondAnyStock;
        return so_far;
      }
    }
  }
  if (scan.open_bytes > 0) close_read(scan);
  scan.measure.sheets = sheets_for(scan.measure.lines);
  return scan.measure;
}

// Both needs so far above the stock now: the stock only grows while a job is
// measured (refills; only the worker, which is measuring, takes from it), so
// the job is refused for both whatever the rest of the file holds.
bool beyond_the_stock(const JobMeasure& so_far) EXCLUDES(printer_state_lock) {
  MutexLock hold(printer_state_lock);
  return whole_units(ink_paper_data[1]) < saturate_to_int(so_far.ink) &&
         whole_units(ink_paper_data[0]) < saturate_to_int(so_far.sheets);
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

JobMeasure measure_open_file(int fd) { return measure_until(fd, nullptr); }

JobMeasure measure_for_admission(int fd) {
  static_assert(kInkCapacity < INT_MAX && kPaperCapacity < INT_MAX,
                "a need of INT_MAX must be beyond every stock");
  return measure_until(fd, beyond_the_stock);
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
  MutexLock hold(printer_state_lock);
  return whole_units(ink_paper_data[1]) >= need ? 1 : 0;
}

int Compare_RealPaper(int need) {
  MutexLock hold(printer_state_lock);
  return whole_units(ink_paper_data[0]) >= need ? 1 : 0;
}
