// The measure's scan of a job's bytes, shared by its ways of finding the
// newlines and NULs: the plain one, which is the reference, and the vector
// ones where the processor has them (printing/measure_vector_*.cpp), which
// count text of short lines a 64-byte block at a time.
#pragma once

#include <cstddef>

#include "printing/measure.h"

namespace printdesk {

// The text as the line reader cuts it, counted without copying any line: a
// source line of n bytes (its newline included) is read as n / 254 full
// reads and a shorter last one, so whole runs of bytes are counted by
// arithmetic and, the blocks of short lines aside, only newlines and NULs
// are looked at one by one.
struct Scan {
  JobMeasure measure;
  long long open_bytes = 0;   // bytes of the read in progress, 0..253
  bool open_cut = false;      // a NUL stood in the read in progress
  long long open_text = 0;    // its text before that NUL
};

// Ends the read in progress.
void close_read(Scan& scan);
// Adds bytes that hold no newline and no NUL.
void add_plain(Scan& scan, long long bytes);
// Adds count NUL bytes (a hole of a sparse file reads as them).
void add_nuls(Scan& scan, long long count);
// A newline or a NUL at stop; the bytes from from up to it are plain.
void add_stop(Scan& scan, const char* from, const char* stop);
// Adds the bytes from at to end, the plain ones from from on, finding the
// stops with memchr.
void add_rest(Scan& scan, const char* from, const char* at, const char* end);

// Adds size bytes at from, finding the stops with memchr alone.
void add_bytes_plain(Scan& scan, const char* from, std::size_t size);

// The ways to search the bytes: the plain one, and the vector ones of x86-64
// (none elsewhere), which count short lines a block at a time.
enum class ScanWay { kPlain, kSse2, kAvx2 };
// Whether this processor has the way.
bool has_scan_way(ScanWay way);
// Adds size bytes at from, searched the given way, which the processor has.
void add_bytes_by(Scan& scan, const char* from, std::size_t size, ScanWay way);
// The fastest way this processor has.
void add_bytes_vector(Scan& scan, const char* from, std::size_t size);

}  // namespace printdesk
