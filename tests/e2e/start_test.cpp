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
  // LOCPATH names a folder that holds the system's C.UTF-8 under the name
  // "plain", which says nothing of its codeset.
  bool plain_named_utf8 = false;
};

// The system's C.UTF-8 locale files, copied to folder/plain; false when the
// system has none as files.
bool copy_utf8_locale_as_plain(const std::filesystem::path& folder) {
  for (const char* name : {"/usr/lib/locale/C.utf8", "/usr/lib/locale/C.UTF-8"}) {
    std::error_code failed;
    if (!std::filesystem::is_directory(name, failed)) continue;
    std::filesystem::copy(name, folder / "plain", std::filesystem::copy_options::recursive,
                          failed);
    return !failed;
  }
  return false;
}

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
  if (locale.plain_named_utf8) {
    std::filesystem::path locales = folder_.string() + "-locales";
    std::filesystem::create_directory(locales);
    if (!copy_utf8_locale_as_plain(locales)) {
      std::filesystem::remove_all(locales);
      GTEST_SKIP() << "no C.UTF-8 locale files to copy";
    }
    start.env.push_back("LOCPATH=" + locales.string());
  }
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
  if (locale.plain_named_utf8) std::filesystem::remove_all(folder_.string() + "-locales");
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
                         Locale{"missing_euckr", {"LC_ALL=xx_XX.EUC-KR"}, false},
                         // Installed and UTF-8, though its name does not
                         // say so, beside a category naming a missing one:
                         // the character set is LC_CTYPE's alone.
                         Locale{"unnamed_utf8_beside_missing",
                                {"LC_ALL=", "LANG=", "LC_CTYPE=plain",
                                 "LC_MESSAGES=xx_XX.missing"},
                                true, true})),
    [](const auto& test) {
      return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
    });

struct Arguments {
  std::vector<std::string> args;
  int exit_status;
  // For a refusal: the argument it names, as it shows it.
  const char* named = "";
};

// Each control byte as \xNN, so a failing case's name does not act on the
// terminal that shows it.
void PrintTo(const Arguments& a, std::ostream* os) {
  static const char kHex[] = "0123456789abcdef";
  for (const std::string& arg : a.args) {
    for (char c : arg) {
      unsigned char byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7f) {
        *os << "\\x" << kHex[byte >> 4] << kHex[byte & 15];
      } else {
        *os << c;
      }
    }
    *os << ' ';
  }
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
    // One line, naming the argument at fault with no byte a terminal would
    // take for a command.
    EXPECT_EQ(r.err, name + ": unexpected argument '" + arguments.named +
                         "'; it takes none, or -h, --help or --version alone\n"
                         "Try '" + name + " --help' for more information.\n");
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
                                     Arguments{{"--halp"}, 2, "--halp"},
                                     Arguments{{"--help", "x"}, 2, "x"},
                                     Arguments{{"-h"}, 0},
                                     Arguments{{"-h", "--help"}, 2, "--help"},
                                     Arguments{{"--version", "--version"}, 2, "--version"},
                                     Arguments{{"--version", "-h", "y", "z"}, 2, "y"},
                                     Arguments{{"-x"}, 2, "-x"},
                                     Arguments{{"-h", "a\tb\x1b[2J\x7f\r\n"}, 2, "a?b?[2J???"})),
    [](const auto& test) {
      std::string name = std::get<0>(test.param).name;
      for (const std::string& arg : std::get<1>(test.param).args) {
        for (char c : arg) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

}  // namespace
