#include "console/input.h"

#include <stdio.h>

#include <cctype>

namespace {

std::FILE* console_in = nullptr;

std::FILE* in() { return console_in != nullptr ? console_in : stdin; }

// Only the console thread reads the console, so the stream needs no lock per
// byte; that keeps a token of hundreds of megabytes quick to pass over.
int next_byte() { return getc_unlocked(in()); }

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

}  // namespace

void set_console_input(std::FILE* stream) { console_in = stream; }

bool read_token(std::string* token) {
  BoundedText text(token);
  int c;
  do {
    c = next_byte();
  } while (c != EOF && std::isspace(c));
  if (c == EOF) return false;
  while (c != EOF && !std::isspace(c)) {
    text.add(c);
    c = next_byte();
  }
  if (c != EOF) std::ungetc(c, in());
  return true;
}

void drop_rest_of_line() {
  int c;
  do {
    c = next_byte();
  } while (c != EOF && c != '\n');
}

bool read_line(std::string* line) {
  BoundedText text(line);
  int c = next_byte();
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    int after = next_byte();
    if (c == '\r' && (after == '\n' || after == EOF)) break;
    text.add(c);
    c = after;
  }
  return true;
}
