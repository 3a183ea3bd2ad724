// Where the processor has no vector search the measure uses: the plain way.
#include "printing/measure_scan.h"

namespace printdesk {

bool has_scan_way(ScanWay way) { return way == ScanWay::kPlain; }

void add_bytes_by(Scan& scan, const char* from, std::size_t size, ScanWay) {
  add_bytes_plain(scan, from, size);
}

void add_bytes_vector(Scan& scan, const char* from, std::size_t size) {
  add_bytes_plain(scan, from, size);
}

}  // namespace printdesk
