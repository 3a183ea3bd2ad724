#include "console/input.h"

#include "platform/console.h"

namespace printdesk {
namespace {

constexpr int kEnd = -1;

int next_byte(ConsoleInput& in) {
  if (in.pos == in.len) {
    in.pos = 0;
    in.len = platform::read_in(in.bytes, sizeof in.bytes);
    if (in.len == 0) return kEnd;
  }
  return static_cast<unsigned char>(in.bytes[in.pos++]);
}

// Gives back the byte just read.
void put_back(ConsoleInput& in) { --in.pos; }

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

bool read_token(ConsoleInput& in, std::string* token) {
  BoundedText text(token);
  int c;
  do {
    c = next_byte(in);
  } while (c != kEnd && is_blank(c));
  if (c == kEnd) return false;
  while (c != kEnd && !is_blank(c)) {
    text.add(c);
    c = next_byte(in);
  }
  if (c != kEnd) put_back(in);
  return true;
}

void drop_rest_of_line(ConsoleInput& in) {
  int c;
  do {
    c = next_byte(in);
  } while (c != kEnd && c != '\n');
}

bool read_line(ConsoleInput& in, std::string* line) {
  BoundedText text(line);
  int c = next_byte(in);
  if (c == kEnd) return false;
  while (c != kEnd && c != '\n') {
    int after = next_byte(in);
    if (c == '\r' && (after == '\n' || after == kEnd)) break;
    text.add(c);
    c = after;
  }
  return true;
}

}  // namespace printdesk
