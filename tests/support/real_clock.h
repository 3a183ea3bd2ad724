// Milliseconds on the machine's own steady clock, for the deadlines of the
// tests' own waits (for a program's output, an answer, a file): never the
// platform seam's clock, which a test program may have replaced.
#pragma once

#include <chrono>

namespace printdesk {

inline long long real_steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace printdesk
