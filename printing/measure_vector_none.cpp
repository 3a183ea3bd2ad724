// Where the processor has no vector search the measure uses: the plain way.
#include "printing/measure_scan.h"

namespace printdesk {

void add_bytes_vector(Scan& scan, const char* from, std::size_t size) {
  add_bytes_plain(scan, from, size);
}

}  // namespace printdesk
