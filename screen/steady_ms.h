// Milliseconds on the steady clock, from an arbitrary start: what the
// display's deadlines are kept on.
#pragma once

#include <chrono>

namespace printdesk {

inline long long steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace printdesk
