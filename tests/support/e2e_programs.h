// The two console programs as the end-to-end tests run them: the binaries
// built beside the tests, whose paths the build defines. Most tests run the
// test builds on the scaled clock (support/scaled_clock.h); those whose
// point is real time, and the command line's answers, run the programs as
// they ship.
#pragma once

#include <ostream>

#include "support/scaled_clock.h"

struct Program {
  const char* name;
  const char* binary;
  bool writes_status;  // printdesk keeps Screen_Interface.txt, basic does not
};

inline void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

// The programs are the Windows build's, run through a launcher (wine): see
// tests/CMakeLists.txt, PRINTDESK_E2E_PROGRAM_DIR.
#if defined(PRINTDESK_WINDOWS_PROGRAMS) && PRINTDESK_WINDOWS_PROGRAMS
inline constexpr bool kWindowsPrograms = true;
#else
inline constexpr bool kWindowsPrograms = false;
#endif

// On the scaled clock.
inline const Program kPrograms[] = {{"printdesk", PRINTDESK_SCALED_BINARY, true},
                                    {"printdesk_basic", PRINTDESK_BASIC_SCALED_BINARY, false}};
// On the system's clock.
inline const Program kRealPrograms[] = {{"printdesk", PRINTDESK_BINARY, true},
                                        {"printdesk_basic", PRINTDESK_BASIC_BINARY, false}};

// The console's pause before the print prompt, and a job's between pages,
// in real milliseconds on the scaled clock.
inline constexpr int kScaledPromptPauseMs = 500 / kClockScale;
inline constexpr int kScaledPagePauseMs = 1000 / kClockScale;
