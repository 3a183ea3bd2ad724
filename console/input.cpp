#include "console/input.h"

#include <algorithm>
#include <optional>

#include "platform/console.h"

namespace printdesk {
namespace {

// Only the console thread reads the console, so the buffer needs no lock.
struct ConsoleBuffer {
  char bytes[64 * 1024];
  std::size_t pos = 0;
  std::size_t len = 0;
  std::optional<std::string> given;  // a test's input in place of standard input
  std::size_t given_pos = 0;
};

ConsoleBuffer& console() {
  static ConsoleBuffer buffer;
  return buffer;
}

constexpr int kEnd = -1;

std::size_t refill(ConsoleBuffer& in) {
  if (!in.given) return platform::read_in(in.bytes, sizeof in.bytes);
  std::size_t count = std::min(sizeof in.bytes, in.given->size() - in.given_pos);
  in.given->copy(in.bytes, count, in.given_pos);
  in.given_pos += count;
  return count;
}

int next_byte() {
  ConsoleBuffer& in = console();
  if (in.pos == in.len) {
    in.pos = 0;
    in.len = refill(in);
    if (in.len == 0) return kEnd;
  }
  return static_cast<unsigned char>(in.bytes[in.pos++]);
}

// Gives back the byte just read.
void put_back() { --console().pos; }

// Gathers the text of one token or line within the bound: after a NUL byte,
// or once the bound is reached, the bytes are read and dropped.
class BoundedText {
 public:
  explicit BoundedText(std::string* text) : text_(text) { text_->clear(); }

  void add(int c) {
    if (ended_) return;
    if (c == '\0') {
      ended_ = true;
    } else if (text_->size() == kConsoleTextBytes) {
      text_->push_back(kOverLongMark);
      ended_ = true;
    } else {
      text_->push_back(static_cast<char>(c));
    }
  }

 private:
  std::string* text_;
  bool ended_ = false;
};

// White space as the C locale has it, whatever the locale.
bool is_blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// For tests: the console reads text instead of standard input (nullopt puts
// standard input back).
void set_console_text(std::optional<std::string> text) {
  ConsoleBuffer& in = console();
  in.given = std::move(text);
  in.given_pos = in.pos = in.len = 0;
}

bool read_token(std::string* token) {
  BoundedText text(token);
  int c;
  do {
    c = next_byte();
  } while (c != kEnd && is_blank(c));
  if (c == kEnd) return false;
  while (c != kEnd && !is_blank(c)) {
    text.add(c);
    c = next_byte();
  }
  if (c != kEnd) put_back();
  return true;
}

void drop_rest_of_line() {
  int c;
  do {
    c = next_byte();
  } while (c != kEnd && c != '\n');
}

bool read_line(std::string* line) {
  BoundedText text(line);
  int c = next_byte();
  if (c == kEnd) return false;
  while (c != kEnd && c != '\n') {
    int after = next_byte();
    if (c == '\r' && (after == '\n' || after == kEnd)) break;
    text.add(c);
    c = after;
  }
  return true;
}

}  // namespace printdesk
