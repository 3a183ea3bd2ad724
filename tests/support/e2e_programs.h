// The two console programs as the end-to-end tests run them: the binaries
// built beside the tests, whose paths the build defines.
#pragma once

#include <ostream>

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

inline const Program kPrograms[] = {{"printdesk", PRINTDESK_BINARY, true},
                                    {"printdesk_basic", PRINTDESK_BASIC_BINARY, false}};
