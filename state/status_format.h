// The status file that printdesk keeps for an outside display and that
// printdesk_screen reads: its name, its seven lines and the capacities its
// stock figures are reported against. Header only, so the display shares
// this one definition without linking any of the printer's code.
#pragma once

namespace printdesk {

inline constexpr const char kStatusFileName[] = "Screen_Interface.txt";

// The stock's capacities: a full printer, and the most a refill may reach.
inline constexpr int kPaperCapacity = 100;   // sheets
inline constexpr int kInkCapacity = 300000;  // units, one per printed character

// The file's lines in order, each ended by a newline: paper and ink as whole
// numbers; the user of the job at the head of the queue (after a run, of the
// job removed last; empty before the first job); the printing and stop flags
// (0 or 1); the first waiting job's user, or kNoNextUser; and the sheets that
// job needs (0 when none waits).
enum StatusLine : int {
  kPaperLine,
  kInkLine,
  kHeadUserLine,
  kPrintingLine,
  kStopLine,
  kNextUserLine,
  kNextSheetsLine,
  kStatusLineCount
};

inline constexpr const char kNoNextUser[] = "notexist";

}  // namespace printdesk
