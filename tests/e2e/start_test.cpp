// How the programs start: the locale they are started in, which picks the
// bytes of the two Korean messages (on the scaled clock), and the command
// line, which the programs as they ship answer before any clock is read.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"

using namespace printdesk;

namespace {

// The messages as written in the source of this test (UTF-8).
const std::string kLengthText = "id는 최대 9글자 // 명령어는 최대 19글자 입니다";
const std::string kAmountText = "충전양은 4자리 이내로 입력하세요";

// The same text in CP949, as the system's iconv converts it.
std::string to_cp949(const std::string& utf8) {
  iconv_t convert = iconv_open("CP949", "UTF-8");
  if (convert == reinterpret_cast<iconv_t>(-1)) return "";
  std::string in = utf8;
  std::string out(in.size() * 2, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t from_left = in.size();
  std::size_t to_left = out.size();
  std::size_t done = iconv(convert, &from, &from_left, &to, &to_left);
  iconv_close(convert);
  if (done == static_cast<std::size_t>(-1) || from_left != 0) return "";
  out.resize(out.size() - to_left);
  return out;
}

std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

struct Locale {
  const char* name;
  std::vector<std::string> env;  // over the tests' own
  bool utf8;
};

void PrintTo(const Locale& l, std::ostream* os) { *os << l.name; }

class KoreanMessageTest : public EngineTest,
                          public testing::WithParamInterface<std::tuple<Program, Locale>> {};

// The whole admin session byte for byte: only the two Korean lines follow
// the locale; the refill figures ("%f") and everything else stay as in C.
TEST_P(KoreanMessageTest, FollowTheLocaleAndNothingElseDoes) {
  auto [program, locale] = GetParam();
  // On Windows the console's output code page decides, not the locale, and
  // a program whose output is a pipe has no console: CP949 in every locale
  // (tests/windows/console_windows_test.cpp has the code pages).
  bool utf8 = locale.utf8 && !kWindowsPrograms;
  std::string length = utf8 ? kLengthText : to_cp949(kLengthText);
  std::string amount = utf8 ? kAmountText : to_cp949(kAmountText);
  ASSERT_FALSE(length.empty() || amount.empty()) << "iconv cannot convert to CP949";

  ProgramStart start;
  start.env = locale.env;
  ProgramRun r = run_program(program.binary, folder_,
                             "1\nAdmin Reg abcdefghijk\nAdmin A4 12345\nAdmin A4 10\n5\n4\n",
                             30000, start);
  const std::string exceed =
      "*******Exceed Full Amount of Charging*******\n"
      "Able to charge amount of Paper : 0.000000\n"
      "Able to charge amount of Ink : 0.000000\n"
      "****************************************\n";
  EXPECT_EQ(r.out, kMenu + kAdminMenu + "Input Again!\n" + length + "\n" + kAdminMenu +
                       amount + "\n" + kAdminMenu + exceed + kAdminMenu + kMenu +
                       "Goodbye.\n");
  EXPECT_EQ(r.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramsAndLocales, KoreanMessageTest,
    testing::Combine(testing::ValuesIn(kPrograms),
                     testing::Values(
                         Locale{"utf8", {"LC_ALL=C.UTF-8"}, true},
                         Locale{"C", {"LC_ALL=C"}, false},
                         // Locales a fresh machine has not installed: their
                         // names still say what the terminal shows.
                         Locale{"missing_utf8_lang", {"LC_ALL=", "LC_CTYPE=", "LANG=xx_XX.UTF-8"},
                                true},
                         Locale{"missing_utf8_ctype",
                                {"LC_ALL=", "LC_CTYPE=xx_XX.utf8", "LANG=C"}, true},
                         Locale{"missing_euckr", {"LC_ALL=xx_XX.EUC-KR"}, false})),
    [](const auto& test) {
      return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
    });

struct Arguments {
  std::vector<std::string> args;
  int exit_status;
};

void PrintTo(const Arguments& a, std::ostream* os) {
  for (const std::string& arg : a.args) *os << arg << ' ';
}

class CommandLineTest : public EngineTest,
                        public testing::WithParamInterface<std::tuple<Program, Arguments>> {
 protected:
  // The console, if it started by mistake, would print this job.
  ProgramRun run(const std::vector<std::string>& args) {
    write_file("memo.txt", "memo\n");
    ProgramStart start;
    start.args = args;
    start.capture_err = true;
    return run_program(std::get<0>(GetParam()).binary, folder_, "2\nuserA memo.txt\n", 30000,
                       start);
  }
};

// Every answer ends the program at once: no menu, no file, one stream.
TEST_P(CommandLineTest, AnswersWithoutStartingTheConsole) {
  auto [program, arguments] = GetParam();
  ProgramRun r = run(arguments.args);
  std::string name = program.name;
  EXPECT_EQ(r.exit_status, arguments.exit_status);
  EXPECT_EQ(folder_entries(folder_), std::vector<std::string>{"memo.txt"});
  if (arguments.exit_status != 0) {
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with(name + ": unexpected argument '")) << r.err;
    EXPECT_EQ(count_of(r.err, "\n"), 1) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
  } else if (arguments.args[0] == "--version") {
    // The version, then one line of copyright and licence, as GNU tools give.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), name + " " PRINTDESK_VERSION "\n");
    EXPECT_EQ(count_of(r.out, "\n"), 2) << r.out;
    for (const char* fact : {"\nCopyright (C) ", " the printdesk authors", "MIT License"}) {
      EXPECT_NE(r.out.find(fact), std::string::npos) << fact << " in " << r.out;
    }
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_TRUE(r.out.starts_with("Usage: " + name + " [--help | --version]\n")) << r.out;
    // A program of the build folder names the source tree's samples.
    for (const char* fact : {"standard input", "the folder it is started in",
                             "YYYYMMDDhhmmss.txt", "\n  " PRINTDESK_SOURCE_SAMPLES "\n"}) {
      EXPECT_NE(r.out.find(fact), std::string::npos) << fact;
    }
    EXPECT_EQ(r.out.find("Screen_Interface.txt") != std::string::npos, program.writes_status);
    EXPECT_EQ(r.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CommandLineTest,
    testing::Combine(testing::ValuesIn(kRealPrograms),
                     testing::Values(Arguments{{"--help"}, 0}, Arguments{{"--version"}, 0},
                                     Arguments{{"--halp"}, 2}, Arguments{{"--help", "x"}, 2},
                                     Arguments{{"-h"}, 0}, Arguments{{"-h", "--help"}, 2},
                                     Arguments{{"-x"}, 2})),
    [](const auto& test) {
      std::string name = std::get<0>(test.param).name;
      for (const std::string& arg : std::get<1>(test.param).args) {
        for (char c : arg) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

}  // namespace
