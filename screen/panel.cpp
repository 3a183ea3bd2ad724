#include "screen/panel.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/clock.h"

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

// The length of the well-formed UTF-8 sequence text starts with, 0 when it
// starts with none: no overlong forms, surrogates or code points past
// U+10FFFF, no sequence cut short.
std::size_t sequence_length(std::string_view text) {
  unsigned char lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the second byte's range; the rest are 80..BF
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char c = static_cast<unsigned char>(text[k]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// Names and folders come from outside; a control in one, C0 or C1, raw or
// encoded, must not reach the terminal as a command. A byte that is no part
// of a well-formed character shows as '?' too, so each column counted is one
// the terminal draws.
std::string printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t length = sequence_length(rest);
    unsigned char lead = static_cast<unsigned char>(rest[0]);
    bool control = (length == 1 && (lead < 0x20 || lead == 0x7f)) ||
                   (length == 2 && lead == 0xC2 && static_cast<unsigned char>(rest[1]) < 0xA0);
    if (length == 0 || control) {
      out += '?';
      rest.remove_prefix(length == 0 ? 1 : length);
    } else {
      out.append(rest.substr(0, length));
      rest.remove_prefix(length);
    }
  }
  return out;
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

// Under a tenth of capacity: time to refill.
bool is_low(int amount, int capacity) { return amount * 10LL < capacity; }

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
Line fitting(std::initializer_list<std::string> forms, int width, const char* colour = nullptr) {
  for (const std::string& form : forms) {
    if (width <= 0 || columns(form) <= width) return {{form, colour}};
  }
  return {{*(forms.end() - 1), colour}};
}

std::string clock_time(std::time_t when) {
  std::tm local{};
  char text[16];
  if (!platform::local_time_at(when, &local) ||
      std::strftime(text, sizeof text, "%H:%M:%S", &local) == 0) {
    return "--:--:--";
  }
  return text;
}

// What is known of the file's writer: whether it runs, and when it wrote.
// On a narrow terminal words give way before the time does, down to the
// time alone.
Line presence_line(const StatusReading& reading, Presence printdesk, int width) {
  bool good = reading.kind == StatusKind::ok;
  std::string time = good ? clock_time(reading.written) : "";
  switch (printdesk) {
    case Presence::running:
      if (good) {
        return fitting({"printdesk is running; status as of " + time, "running, as of " + time,
                        "running, " + time, time},
                       width);
      }
      if (reading.kind == StatusKind::missing) {
        return fitting({"printdesk is running; no status written yet", "running, no status yet"},
                       width);
      }
      return fitting({"printdesk is running", "running"}, width);
    case Presence::absent:
      if (good) {
        return fitting({"printdesk is not running in this folder; last state as of " + time,
                        "not running; last state as of " + time, "not running; as of " + time,
                        "not running, " + time, time},
                       width, kWarning);
      }
      return fitting({"printdesk is not running in this folder", "not running"}, width, kWarning);
    case Presence::unknown:
      break;
  }
  if (good) {
    return fitting({"status as of " + time + "; cannot tell whether printdesk is running",
                    "status as of " + time, "as of " + time, time},
                   width);
  }
  return {};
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

  if (status.stopping) {
    lines.push_back({{"state  ", nullptr}, {"stopping", kStopping}});
  } else if (status.printing) {
    lines.push_back({{"state  ", nullptr}, {"printing", kBusy}});
  } else {
    lines.push_back({{"state  ", nullptr}, {"idle", nullptr}});
  }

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
    case StatusKind::ok:
      lines.push_back(header(shown, style.width));
      lines.push_back(presence);
      for (Line& line : status_lines(reading.status, style.width)) lines.push_back(line);
      break;
    case StatusKind::missing:
      if (printdesk == Presence::running) {
        lines.push_back(header(shown, style.width));
        lines.push_back(presence);
      } else {
        lines.push_back({{"waiting for printdesk in ", nullptr},
                         {fit_folder(shown, room_after(style.width, 25)), nullptr}});
      }
      break;
    case StatusKind::unreadable:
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
