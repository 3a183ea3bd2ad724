#include "screen/panel.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "screen/presence.h"
#include "screen/shown_text.h"

namespace printdesk {
namespace {

constexpr const char kBold[] = "\x1b[1m";
constexpr const char kWarning[] = "\x1b[1;31m";
constexpr const char kBusy[] = "\x1b[32m";
constexpr const char kStopping[] = "\x1b[33m";
constexpr const char kReset[] = "\x1b[0m";

constexpr int kBarWidth = 20;
constexpr int kSmallestBar = 5;
constexpr int kLabelWidth = 7;  // "paper  ", "head   ", ...

struct Segment {
  std::string text;
  const char* colour = nullptr;
};

using Line = std::vector<Segment>;

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int columns(const std::string& text) {
  int count = 0;
  for (char c : text) count += is_continuation(c) ? 0 : 1;
  return count;
}

// The first count columns of text, never splitting a UTF-8 sequence.
std::string first_columns(const std::string& text, int count) {
  std::size_t at = 0;
  int seen = 0;
  while (at < text.size()) {
    if (!is_continuation(text[at])) {
      if (seen == count) break;
      ++seen;
    }
    ++at;
  }
  return text.substr(0, at);
}

std::string last_columns(const std::string& text, int count) {
  int total = columns(text);
  std::size_t at = 0;
  int skipped = 0;
  while (at < text.size() && skipped < total - count) {
    ++at;
    while (at < text.size() && is_continuation(text[at])) ++at;
    ++skipped;
  }
  return text.substr(at);
}

// A name kept to room columns: its start, as names are told apart by it.
std::string fit_name(const std::string& name, int room) {
  if (room <= 0 || columns(name) <= room) return name;
  if (room <= 3) return first_columns(name, room);
  return first_columns(name, room - 3) + "...";
}

// A folder kept to room columns: its end, the part that tells folders apart.
std::string fit_folder(const std::string& folder, int room) {
  if (room <= 0 || columns(folder) <= room) return folder;
  if (room <= 3) return last_columns(folder, room);
  return "..." + last_columns(folder, room - 3);
}

int room_after(int width, int used) { return width <= 0 ? 0 : std::max(1, width - used); }

// Rounded, but a little stock never looks empty and a little use never
// looks full.
std::string bar(int amount, int capacity, int width) {
  int filled = static_cast<int>((static_cast<long long>(amount) * width * 2 + capacity) /
                                (2LL * capacity));
  if (amount > 0) filled = std::max(filled, 1);
  if (amount < capacity) filled = std::min(filled, width - 1);
  std::string text = "[";
  text.append(static_cast<std::size_t>(filled), '#');
  text.append(static_cast<std::size_t>(width - filled), '.');
  text += "]  ";
  return text;
}

std::string format(const char* pattern, int a, int b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

Line stock_line(const char* label, int amount, int capacity, const std::string& figures,
                int bar_width) {
  bool low = is_low(amount, capacity);
  const char* colour = low ? kWarning : nullptr;
  Line line{{label, nullptr}};
  if (bar_width > 0) line.push_back({bar(amount, capacity, bar_width), colour});
  line.push_back({figures, colour});
  if (low) line.push_back({"  low", kWarning});
  return line;
}

Line header(const std::string& folder, int width) {
  return {{"printdesk in ", kBold}, {fit_folder(folder, room_after(width, 13)), kBold}};
}

// The first of forms (the whole sentence, then ever shorter ones) that fits,
// else the last, cut.
Line fitting(const std::vector<std::string>& forms, int width, const char* colour) {
  for (const std::string& form : forms) {
    if (width <= 0 || columns(form) <= width) return {{form, colour}};
  }
  return {{forms.back(), colour}};
}

// What is known of the file's writer: whether it runs, and when it wrote.
Line presence_line(const StatusReading& reading, Presence printdesk, int width) {
  PresenceWords words = presence_words(reading, printdesk);
  if (words.forms.empty()) return {};
  return fitting(words.forms, width, words.warning ? kWarning : nullptr);
}

std::vector<Line> status_lines(const PrinterStatus& status, int width) {
  // The ink line is the widest: label, bar, "300000 / 300000  100%", "  low".
  int bar_width = kBarWidth;
  if (width > 0) bar_width = std::min(kBarWidth, width - (kLabelWidth + 3 + 21 + 5));
  if (bar_width < kSmallestBar) bar_width = 0;

  std::vector<Line> lines;
  lines.push_back(stock_line("paper  ", status.paper, kPaperCapacity,
                             format("%3d / %d sheets", status.paper, kPaperCapacity),
                             bar_width));
  lines.push_back(stock_line(
      "ink    ", status.ink, kInkCapacity,
      format("%6d / %d", status.ink, kInkCapacity) +
          format("  %3d%%", static_cast<int>(status.ink * 100LL / kInkCapacity)),
      bar_width));

  const char* state_colour = status.stopping ? kStopping : status.printing ? kBusy : nullptr;
  lines.push_back({{"state  ", nullptr}, {state_word(status), state_colour}});

  std::string head = status.head_user.empty() ? "none" : printable(status.head_user);
  lines.push_back({{"head   ", nullptr}, {fit_name(head, room_after(width, kLabelWidth)),
                                           nullptr}});
  if (status.next_user.empty()) {
    lines.push_back({{"next   ", nullptr}, {"none", nullptr}});
  } else {
    std::string need = status.next_sheets == 1
                           ? std::string(" (1 sheet)")
                           : " (" + std::to_string(status.next_sheets) + " sheets)";
    std::string name = fit_name(printable(status.next_user),
                                room_after(width, kLabelWidth + columns(need)));
    lines.push_back({{"next   ", nullptr}, {name, nullptr}, {need, nullptr}});
  }
  return lines;
}

std::string emit(const std::vector<Line>& lines, const PanelStyle& style) {
  std::string out;
  for (const Line& line : lines) {
    int left = style.width;
    for (const Segment& segment : line) {
      std::string text = segment.text;
      if (style.width > 0) {
        if (left <= 0) break;
        text = first_columns(text, left);
        left -= columns(text);
      }
      if (style.colour && segment.colour != nullptr) {
        out += segment.colour + text + kReset;
      } else {
        out += text;
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace

std::string render_panel(const StatusReading& reading, Presence printdesk,
                         const std::string& folder, const PanelStyle& style) {
  std::string shown = printable(folder);
  std::vector<Line> lines;
  Line presence = presence_line(reading, printdesk, style.width);
  switch (reading.kind) {
    case StatusKind::kOk:
      lines.push_back(header(shown, style.width));
      lines.push_back(presence);
      for (Line& line : status_lines(reading.status, style.width)) lines.push_back(line);
      break;
    case StatusKind::kMissing:
      if (printdesk == Presence::kRunning) {
        lines.push_back(header(shown, style.width));
        lines.push_back(presence);
      } else {
        lines.push_back({{"waiting for printdesk in ", nullptr},
                         {fit_folder(shown, room_after(style.width, 25)), nullptr}});
      }
      break;
    case StatusKind::kUnreadable:
      lines.push_back({{"unreadable status", kWarning},
                       {" in " + fit_folder(shown, room_after(style.width, 21)), nullptr}});
      if (!presence.empty()) lines.push_back(presence);
      break;
  }
  if (!style.footer.empty()) {
    lines.push_back({});
    lines.push_back({{style.footer, nullptr}});
  }
  return emit(lines, style);
}

}  // namespace printdesk
