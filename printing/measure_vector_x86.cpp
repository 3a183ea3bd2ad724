// The measure's search for newlines and NULs with SSE2, which every x86-64
// has, and AVX2 for long lines where the processor has it.
#include <immintrin.h>

#include <cstdint>

#include "printing/measure_scan.h"

namespace printdesk {
namespace {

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

// The first 128-byte block from at on that holds a newline or a NUL, or the
// place where fewer than 128 bytes are left.
const char* skip_plain(const char* at, const char* end) {
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  if (has_avx2) return skip_plain_avx2(at, end);
  while (end - at >= 128 && !any_stop_in_128(at)) at += 128;
  return at;
}

// Only newlines and NULs matter to the measure, so the bytes are searched
// for both at once, with SSE2 (every x86-64) 64 bytes at a time and long
// lines 128 at a time: the file is read at memory speed, and a second search
// would cost as much as the first.
}  // namespace

void add_bytes_vector(Scan& scan, const char* from, std::size_t size) {
  const char* end = from + size;
  const char* at = from;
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
  add_rest(scan, from, at, end);
}

}  // namespace printdesk
