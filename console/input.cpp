#include "console/input.h"

#include <cctype>

namespace {

std::FILE* console_in = nullptr;

std::FILE* in() { return console_in != nullptr ? console_in : stdin; }

void cut_at_nul(std::string* text) {
  std::size_t nul = text->find('\0');
  if (nul != std::string::npos) text->resize(nul);
}

}  // namespace

void set_console_input(std::FILE* stream) { console_in = stream; }

bool read_token(std::string* token) {
  token->clear();
  int c;
  do {
    c = std::getc(in());
  } while (c != EOF && std::isspace(c));
  if (c == EOF) return false;
  while (c != EOF && !std::isspace(c)) {
    token->push_back(static_cast<char>(c));
    c = std::getc(in());
  }
  if (c != EOF) std::ungetc(c, in());
  cut_at_nul(token);
  return true;
}

void drop_rest_of_line() {
  int c;
  do {
    c = std::getc(in());
  } while (c != EOF && c != '\n');
}

bool read_line(std::string* line) {
  line->clear();
  int c = std::getc(in());
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line->push_back(static_cast<char>(c));
    c = std::getc(in());
  }
  cut_at_nul(line);
  return true;
}
