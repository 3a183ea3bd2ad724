// What the panel's end-to-end tests share: its programs (the test build on
// a faster clock, and the real one where real intervals are the point), the
// status file's name, and the moment their status files are dated.
#pragma once

#include <ctime>
#include <string>

inline const std::string kScreen = PRINTDESK_SCREEN_SCALED_BINARY;
inline const std::string kRealScreen = PRINTDESK_SCREEN_BINARY;
inline constexpr char kStatus[] = "Screen_Interface.txt";
inline constexpr std::time_t kWritten = 1700000000;
