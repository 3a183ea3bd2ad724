// The measure's search for newlines and NULs on x86-64: SSE2, which every
// x86-64 has, and AVX2 with the bit instructions that come with it where the
// processor has them.
//
// Text of short lines, the common case, is counted a 64-byte block at a
// time without a look at any line: the block's newlines make a 64-bit mask,
// the bits set are the reads the block ends, and the ink is the number of
// bytes among the first 30 of their line, which are those with a newline at
// most 30 bytes before them (or near enough to the start of the line
// carried in from the blocks before). A block with a NUL, or one in which
// the read in progress could reach 254 bytes, goes stop by stop; a long
// line is passed over 128 bytes at a time, its reads counted by arithmetic.
#include <cpuid.h>
#include <immintrin.h>

#include <cstdint>

#include "printing/line_reader.h"
#include "printing/measure_scan.h"

#define PRINTDESK_ALWAYS_INLINE inline __attribute__((always_inline))
#define PRINTDESK_AVX2 __attribute__((target("avx2,bmi,bmi2,lzcnt,popcnt")))

namespace printdesk {
namespace {

constexpr long long kFullRead = static_cast<long long>(kLineReadBytes);

// Zero in exactly the bytes that are a newline or a NUL.
PRINTDESK_ALWAYS_INLINE __m128i zero_at_stops(const char* at) {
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

PRINTDESK_AVX2 PRINTDESK_ALWAYS_INLINE __m256i load_avx2(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// A long line is passed over by a coarser look: a byte with none of the
// bits of 0xF5 is a NUL, a newline, or one of the control characters 0x02
// and 0x08, which text hardly holds. One AND and one MIN a vector, where
// finding exactly the two takes an XOR and two MINs; where the look stops,
// the exact one (any_stop_in_128) decides, and goes on when it was neither.
constexpr char kNotStopBits = static_cast<char>(0xF5);

// AVX2 where the processor has it: twice the width of SSE2, so a line of
// megabytes is searched as fast as it is read.
PRINTDESK_AVX2 const char* skip_plain_avx2(const char* at, const char* end) {
  const __m256i bits = _mm256_set1_epi8(kNotStopBits);
  for (; end - at >= 128; at += 128) {
    __m256i least = _mm256_and_si256(load_avx2(at), bits);
    for (int part = 1; part < 4; ++part) {
      least = _mm256_min_epu8(least, _mm256_and_si256(load_avx2(at + 32 * part), bits));
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(least, _mm256_setzero_si256())) != 0) break;
  }
  return at;
}

// The first 128-byte block from at on that may hold a newline or a NUL, or
// the place where fewer than 128 bytes are left.
const char* skip_plain_sse2(const char* at, const char* end) {
  const __m128i bits = _mm_set1_epi8(kNotStopBits);
  for (; end - at >= 128; at += 128) {
    __m128i least = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), bits);
    for (int part = 1; part < 8; ++part) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
      least = _mm_min_epu8(least, _mm_and_si128(bytes, bits));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0) break;
  }
  return at;
}

// What the blocks of short lines counted so far add up to. The read in
// progress is counted with them: its ink so far is in ink, and taken off
// again at the end, as the scan counts that read's ink when it ends.
struct ShortLines {
  long long open;  // bytes of the read in progress, 0..253
  long long ink = 0;
  long long lines = 0;
};

// While the read in progress is shorter than this, the next 64 bytes leave
// it shorter than 254 bytes however many newlines they hold.
constexpr long long kShortOpen = kFullRead - 64;
// Bits 0 to 29: the first 30 bytes of a line that begins at bit 0.
constexpr std::uint64_t kFirstWidth = (std::uint64_t{1} << kLineWidth) - 1;

PRINTDESK_ALWAYS_INLINE long long ink_so_far(long long open) {
  return open < kLineWidth ? open : kLineWidth;
}

PRINTDESK_ALWAYS_INLINE ShortLines start_short_lines(const Scan& scan) {
  ShortLines run{scan.open_bytes};
  run.ink = ink_so_far(run.open);
  return run;
}

PRINTDESK_ALWAYS_INLINE void end_short_lines(Scan& scan, const ShortLines& run) {
  scan.measure.ink += run.ink - ink_so_far(run.open);
  scan.measure.lines += run.lines;
  scan.open_bytes = run.open;
}

// Counts a 64-byte block with no NUL whose newlines are the bits of
// newlines; false, counting nothing, when the read in progress is too long
// for it. Its lines are counted with bit operations, not one by one: a
// branch on each would go one way or the other at random. Inlined into each
// way's loop, it takes that way's bit instructions.
PRINTDESK_ALWAYS_INLINE bool add_short_block(ShortLines& run, std::uint64_t newlines) {
  if (run.open >= kShortOpen) return false;
  // The bytes within 30 after a newline: bit i set where one of the 30 bits
  // below it is.
  std::uint64_t inked = newlines << 1;
  inked |= inked << 1;
  inked |= inked << 2;
  inked |= inked << 4;
  inked |= inked << 8;
  inked |= inked << 14;
  // And those that go on the read in progress, as far as its 30th.
  inked |= kFirstWidth >> ink_so_far(run.open);
  run.ink += __builtin_popcountll(inked);
  run.lines += __builtin_popcountll(newlines);
  run.open = newlines != 0 ? __builtin_clzll(newlines) : run.open + 64;
  return true;
}

PRINTDESK_AVX2 PRINTDESK_ALWAYS_INLINE std::uint64_t newlines_avx2(__m256i low, __m256i high) {
  const __m256i newline = _mm256_set1_epi8('\n');
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, newline))) |
         static_cast<std::uint64_t>(
             static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, newline))))
             << 32;
}

PRINTDESK_AVX2 PRINTDESK_ALWAYS_INLINE bool has_nul_avx2(__m256i least) {
  __m256i nuls = _mm256_cmpeq_epi8(least, _mm256_setzero_si256());
  return !_mm256_testz_si256(nuls, nuls);
}

// Counts the 64-byte blocks from at on while add_short_block can and they
// hold no NUL; returns where it stopped. Four blocks at a time, with one
// look for NULs among them, then one at a time for the last ones and up to
// a block with a NUL.
PRINTDESK_AVX2 const char* add_short_lines_avx2(Scan& scan, const char* at, const char* end) {
  ShortLines run = start_short_lines(scan);
  bool going = true;
  while (going && end - at >= 256) {
    __m256i bytes[8];
    __m256i least = bytes[0] = load_avx2(at);
    for (int part = 1; part < 8; ++part) {
      bytes[part] = load_avx2(at + 32 * part);
      least = _mm256_min_epu8(least, bytes[part]);
    }
    if (has_nul_avx2(least)) break;
    for (int block = 0; block < 4 && going; ++block) {
      going = add_short_block(run, newlines_avx2(bytes[2 * block], bytes[2 * block + 1]));
      if (going) at += 64;
    }
  }
  for (; going && end - at >= 64; at += 64) {
    __m256i low = load_avx2(at);
    __m256i high = load_avx2(at + 32);
    if (has_nul_avx2(_mm256_min_epu8(low, high)) ||
        !add_short_block(run, newlines_avx2(low, high))) {
      break;
    }
  }
  end_short_lines(scan, run);
  return at;
}

// The same a block at a time with SSE2.
const char* add_short_lines_sse2(Scan& scan, const char* at, const char* end) {
  const __m128i newline = _mm_set1_epi8('\n');
  ShortLines run = start_short_lines(scan);
  for (; end - at >= 64; at += 64) {
    std::uint64_t newlines = 0;
    __m128i least = _mm_set1_epi8(-1);
    for (int part = 0; part < 4; ++part) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
      newlines |= static_cast<std::uint64_t>(static_cast<unsigned>(
                      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))))
                  << (16 * part);
      least = _mm_min_epu8(least, bytes);
    }
    bool nul = _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
    if (nul || !add_short_block(run, newlines)) break;
  }
  end_short_lines(scan, run);
  return at;
}

// The whole search: short lines block by block, the rest stop by stop or,
// for a long line, 128 bytes at a time.
template <const char* (*add_short_lines)(Scan&, const char*, const char*),
          const char* (*skip_plain)(const char*, const char*)>
void add_bytes_way(Scan& scan, const char* from, std::size_t size) {
  const char* end = from + size;
  const char* at = from;
  while (end - at >= 64) {
    // The plain bytes from the last stop on are counted, so that the read
    // in progress is known.
    add_plain(scan, at - from);
    from = at;
    if (!scan.open_cut && scan.open_bytes < kShortOpen) {
      from = at = add_short_lines(scan, at, end);
      if (end - at < 64) break;
    }
    if (end - at >= 128 && !any_stop_in_128(at)) {
      at = skip_plain(at + 128, end);
      continue;
    }
    add_block(scan, at, &from);
    at += 64;
  }
  add_rest(scan, from, at, end);
}

// LZCNT, which not every compiler's __builtin_cpu_supports names.
bool has_lzcnt() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_LZCNT) != 0;
}

}  // namespace

bool has_scan_way(ScanWay way) {
  static const bool has_avx2 = __builtin_cpu_supports("avx2") &&
                               __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                               __builtin_cpu_supports("popcnt") && has_lzcnt();
  return way != ScanWay::kAvx2 || has_avx2;
}

void add_bytes_by(Scan& scan, const char* from, std::size_t size, ScanWay way) {
  switch (way) {
    case ScanWay::kPlain:
      add_bytes_plain(scan, from, size);
      return;
    case ScanWay::kSse2:
      add_bytes_way<add_short_lines_sse2, skip_plain_sse2>(scan, from, size);
      return;
    case ScanWay::kAvx2:
      add_bytes_way<add_short_lines_avx2, skip_plain_avx2>(scan, from, size);
      return;
  }
}

void add_bytes_vector(Scan& scan, const char* from, std::size_t size) {
  static const ScanWay fastest = has_scan_way(ScanWay::kAvx2) ? ScanWay::kAvx2 : ScanWay::kSse2;
  add_bytes_by(scan, from, size, fastest);
}

}  // namespace printdesk
