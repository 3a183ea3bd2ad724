#include "admin/admin_control.h"

#include <cstdlib>
#include <string>

#include "admin/refill.h"
#include "admin/user_table.h"
#include "state/say.h"

namespace printdesk {

namespace {

constexpr std::size_t kLongestCommand = 19;

// CP949 and UTF-8 bytes of "id는 최대 9글자 // 명령어는 최대 19글자 입니다": an
// id has at most 9 characters, a command at most 19.
constexpr const char kLengthMessageCp949[] =
    "id\xb4\xc2 \xc3\xd6\xb4\xeb 9\xb1\xdb\xc0\xda // "
    "\xb8\xed\xb7\xc9\xbe\xee\xb4\xc2 \xc3\xd6\xb4\xeb 19\xb1\xdb\xc0\xda "
    "\xc0\xd4\xb4\xcf\xb4\xd9";
constexpr const char kLengthMessageUtf8[] =
    "id\xeb\x8a\x94 \xec\xb5\x9c\xeb\x8c\x80 9\xea\xb8\x80\xec\x9e\x90 // "
    "\xeb\xaa\x85\xeb\xa0\xb9\xec\x96\xb4\xeb\x8a\x94 \xec\xb5\x9c\xeb\x8c\x80 "
    "19\xea\xb8\x80\xec\x9e\x90 \xec\x9e\x85\xeb\x8b\x88\xeb\x8b\xa4";

// CP949 and UTF-8 bytes of "충전양은 4자리 이내로 입력하세요": enter the amount
// with at most 4 digits.
constexpr const char kAmountMessageCp949[] =
    "\xc3\xe6\xc0\xfc\xbe\xe7\xc0\xba 4\xc0\xda\xb8\xae "
    "\xc0\xcc\xb3\xbb\xb7\xce \xc0\xd4\xb7\xc2\xc7\xcf\xbc\xbc\xbf\xe4";
constexpr const char kAmountMessageUtf8[] =
    "\xec\xb6\xa9\xec\xa0\x84\xec\x96\x91\xec\x9d\x80 4\xec\x9e\x90\xeb\xa6\xac "
    "\xec\x9d\xb4\xeb\x82\xb4\xeb\xa1\x9c \xec\x9e\x85\xeb\xa0\xa5\xed\x95\x98"
    "\xec\x84\xb8\xec\x9a\x94";

// The message in the bytes that the terminal shows as Korean text.
void put_korean(Printer& printer, const char* cp949, const char* utf8) {
  say_line(printer, printer.console.charset == MessageCharset::kUtf8 ? utf8 : cp949);
}

constexpr std::string_view kList = "Admin Show UserList";
constexpr std::string_view kRemove = "Admin Del ";
constexpr std::string_view kRegister = "Admin Reg ";
constexpr std::string_view kPaper = "Admin A4 ";
constexpr std::string_view kInk = "Admin ink ";
constexpr std::size_t kAmountDigits = 4;

// Reads the amount text as the standard atof does (leading blanks, sign,
// fraction, exponent, inf and nan forms; 0 when no number begins it), by
// the strtod that atof is defined as: with MinGW-w64 strtod is the C99 one
// on every Windows, where the system's own atof reads no inf or nan.
double read_amount(std::string_view text) {
  std::string amount(text);
  return std::strtod(amount.c_str(), nullptr);
}

// Hands one amount to the refill engine, or refuses an amount too long.
void refill(Printer& printer, std::string_view line, std::string_view prefix, int index) {
  if (line.size() > prefix.size() + kAmountDigits) {
    put_korean(printer, kAmountMessageCp949, kAmountMessageUtf8);
    return;
  }
  double request[2] = {0.0, 0.0};
  request[index] = read_amount(line.substr(prefix.size()));
  Refill_ink_paper(printer, request);
}

}  // namespace

int Admin_Control(Printer& printer, std::string_view line) {
  // The command is text: a NUL byte ends it, as it ends every C string.
  line = line.substr(0, line.find('\0'));

  if (line.size() > kLongestCommand) {
    say_line(printer, "Input Again!");
    put_korean(printer, kLengthMessageCp949, kLengthMessageUtf8);
  } else if (line == kList) {
    Open_UserList(printer);
  } else if (line.starts_with(kRemove)) {
    Remove_User(printer, line.substr(kRemove.size()));
  } else if (line.starts_with(kRegister)) {
    Register_User(printer, line.substr(kRegister.size()));
  } else if (line.starts_with(kPaper)) {
    refill(printer, line, kPaper, 0);
  } else if (line.starts_with(kInk)) {
    refill(printer, line, kInk, 1);
  } else if (line == "5") {
    return 0;
  } else {
    say_line(printer, "Input Again");
  }
  return 1;
}

}  // namespace printdesk
