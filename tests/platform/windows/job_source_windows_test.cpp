// Which names of the working folder open as a job's text file on Windows,
// and how a job's CR LF text is measured and printed. The POSIX cases
// (FIFOs, devices and symbolic links planted by the test) are in
// job_source_test.cpp; these are Windows' own.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/hooks.h"
#include "platform/windows/entry_name_windows.h"
#include "platform/windows/job_source_checks_windows.h"
#include "platform/windows/long_path_windows.h"
#include "printing/job_queue.h"
#include "printing/job_source.h"
#include "printing/measure.h"
#include "printing/print_engine.h"
#include "state/printer.h"
#include "support/engine_fixture.h"

using namespace printdesk;
using platform::SourceRefusal;

namespace {

namespace fs = std::filesystem;

SourceRefusal refusal_of(const std::string& name) {
  return platform::system_hooks().open_job_source(name).refusal;
}

std::string raw_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using JobSourceWindowsTest = EngineTest;

TEST_F(JobSourceWindowsTest, APlainFileOfTheFolderOpens) {
  write_file("memo.txt", numbered_lines(12));
  EXPECT_EQ(refusal_of("memo.txt"), SourceRefusal::kNone);
  EXPECT_EQ(refusal_of("MEMO.TXT"), SourceRefusal::kNone);  // names ignore case here
  EXPECT_EQ(Count_needpaper("memo.txt"), 2);
  EXPECT_EQ(refusal_of("gone.txt"), SourceRefusal::kMissing);
}

TEST_F(JobSourceWindowsTest, NamesThatAreNoEntryOfTheFolderAreRefusedUnopened) {
  write_file("memo.txt", numbered_lines(12));
  fs::create_directory("sub");
  write_file("sub/inner.txt", numbered_lines(12));
  for (const char* name :
       {"sub\\inner.txt", "sub/inner.txt", "..\\memo.txt", "C:memo.txt", "memo.txt:stream",
        "memo.txt::$DATA", "\\\\server\\share\\x.txt", "CON", "con", "NUL", "nul.txt",
        "Aux.log", "PRN", "COM1", "com9.txt", "LPT1", "lpt0", "CONIN$", "CONOUT$", "CLOCK$",
        "CON .txt", "memo.txt.", "memo.txt ", "*.txt", "memo?.txt", "a<b", "a>b", "a|b",
        "a\"b", ".", ".."}) {
    EXPECT_EQ(refusal_of(name), SourceRefusal::kNotInFolder) << name;
  }
  // The console marks an over-long token with a NUL byte.
  EXPECT_EQ(refusal_of(std::string("memo.txt\0x", 10)), SourceRefusal::kNotInFolder);
  EXPECT_EQ(refusal_of("memo\ttxt"), SourceRefusal::kNotInFolder);
  EXPECT_EQ(Count_needpaper("NUL"), 0);
}

TEST_F(JobSourceWindowsTest, NamesLikeDevicesThatAreNoneArePlainNames) {
  for (const wchar_t* name : {L"console.txt", L"con-notes.txt", L"nul2", L"COM10.txt",
                              L"LPT.txt", L"auxiliary", L"prn_", L"memo.txt"}) {
    EXPECT_TRUE(platform::is_windows_entry_name(name)) << static_cast<int>(name[0]);
  }
  EXPECT_TRUE(platform::is_reserved_device_name(L"COM\u00b9"));
  EXPECT_TRUE(platform::is_reserved_device_name(L"lpt\u00b3.txt"));
}

// The folder's full name and the file's name pass MAX_PATH together: the
// file opens, in the long form, and is told to lie inside the folder
// (where the system gives no full name that long, by its volume and its
// path within it). A name in Korean or emoji opens as typed (UTF-8).
TEST_F(JobSourceWindowsTest, LongAndUnicodeNamesOpenAndPrint) {
  std::string long_name = std::string(250, 'n') + ".txt";
  ASSERT_GT(folder_.wstring().size() + 1 + long_name.size(), 260u);
  const std::string korean = "\xeb\xa9\x94\xeb\xaa\xa8 \xf0\x9f\x93\x84.txt";  // "메모 📄.txt"
  for (const std::string& name : {long_name, korean}) {
    HANDLE file = CreateFileW(platform::long_form(fs::current_path().wstring() + L"\\" +
                                                  fs::path(std::u8string(name.begin(), name.end()))
                                                      .wstring())
                                  .c_str(),
                              GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    std::string text = numbered_lines(12);
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
    CloseHandle(file);
    platform::SourceOpen opened = platform::system_hooks().open_job_source(name);
    EXPECT_EQ(opened.refusal, SourceRefusal::kNone) << platform::error_text(opened.error);
  }
  start_capture();
  push_Queue(printer, PrintRequest{"userA", long_name});
  printer.worker_running = true;
  print(printer);
  EXPECT_EQ(captured(), "");
  ASSERT_EQ(output_files().size(), 1u);
  EXPECT_EQ(without_stamps(read_file(output_files()[0])), numbered_lines(12));
}

TEST_F(JobSourceWindowsTest, AFolderIsNoFile) {
  fs::create_directory("reports");
  EXPECT_EQ(refusal_of("reports"), SourceRefusal::kNotRegular);
}

TEST_F(JobSourceWindowsTest, AFileWithOtherNamesIsRefused) {
  write_file("memo.txt", numbered_lines(12));
  const fs::path& outside = outside_folder();
  write_file((outside / "secret.txt").string(), numbered_lines(12));
  ASSERT_TRUE(CreateHardLinkW(L"inside", L"memo.txt", nullptr));
  ASSERT_TRUE(CreateHardLinkW(L"outside", (outside / "secret.txt").wstring().c_str(), nullptr));
  EXPECT_EQ(refusal_of("inside"), SourceRefusal::kOtherNames);
  EXPECT_EQ(refusal_of("memo.txt"), SourceRefusal::kOtherNames);
  EXPECT_EQ(refusal_of("outside"), SourceRefusal::kOtherNames);
  EXPECT_EQ(Count_needpaper("outside"), 0);
}

// Symbolic links and junctions, where this system makes them: Windows does
// for a user with the right (or in developer mode); Wine 8 makes neither.
TEST_F(JobSourceWindowsTest, ReparsePointsAreRefused) {
  write_file("memo.txt", numbered_lines(12));
  fs::create_directory("sub");
  write_file("sub/inner.txt", numbered_lines(12));
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  CreateSymbolicLinkW(L"link", L"memo.txt", kUnprivileged);
  CreateSymbolicLinkW(L"folder-link", L"sub", SYMBOLIC_LINK_FLAG_DIRECTORY | kUnprivileged);
  auto is_reparse_point = [](const wchar_t* name) {
    DWORD attributes = GetFileAttributesW(name);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  };
  if (!is_reparse_point(L"link")) {
    GTEST_SKIP() << "this system makes no symbolic links here (Wine 8 does not); the "
                    "refusal's rule is checked by RefusalOfWhatWasOpened";
  }
  EXPECT_EQ(refusal_of("link"), SourceRefusal::kNotRegular);
  EXPECT_EQ(Count_needpaper("link"), 0);
  if (is_reparse_point(L"folder-link")) {
    EXPECT_NE(refusal_of("folder-link"), SourceRefusal::kNone);
  }
}

TEST(JobSourceWindowsRules, RefusalOfWhatWasOpened) {
  using platform::refusal_for_opened;
  const DWORD plain = FILE_ATTRIBUTE_ARCHIVE;
  EXPECT_EQ(refusal_for_opened(FILE_TYPE_DISK, plain, 0, 1), SourceRefusal::kNone);
  EXPECT_EQ(refusal_for_opened(FILE_TYPE_DISK, FILE_ATTRIBUTE_NORMAL, 0, 1),
            SourceRefusal::kNone);
  EXPECT_EQ(refusal_for_opened(FILE_TYPE_CHAR, plain, 0, 1), SourceRefusal::kNotRegular);
  EXPECT_EQ(refusal_for_opened(FILE_TYPE_PIPE, plain, 0, 1), SourceRefusal::kNotRegular);
  EXPECT_EQ(refusal_for_opened(FILE_TYPE_DISK, FILE_ATTRIBUTE_DIRECTORY, 0, 1),
            SourceRefusal::kNotRegular);
  const DWORD reparse = plain | FILE_ATTRIBUTE_REPARSE_POINT;
  for (DWORD link : {static_cast<DWORD>(IO_REPARSE_TAG_SYMLINK),
                     static_cast<DWORD>(IO_REPARSE_TAG_MOUNT_POINT),
                     static_cast<DWORD>(0xA000001Du) /* LX_SYMLINK */}) {
    EXPECT_EQ(refusal_for_opened(FILE_TYPE_DISK, reparse, link, 1), SourceRefusal::kNotRegular)
        << std::hex << link;
  }
  // A cloud file: printed while its data is on this disk, refused when
  // reading it would fetch it; an offline file likewise.
  const DWORD cloud = 0x9000001Au;  // IO_REPARSE_TAG_CLOUD_1
  EXPECT_EQ(refusal_for_opened(FILE_TYPE_DISK, reparse, cloud, 1), SourceRefusal::kNone);
  EXPECT_EQ(refusal_for_opened(FILE_TYPE_DISK, reparse | FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS,
                               cloud, 1),
            SourceRefusal::kNotRegular);
  EXPECT_EQ(refusal_for_opened(FILE_TYPE_DISK, plain | FILE_ATTRIBUTE_OFFLINE, 0, 1),
            SourceRefusal::kNotRegular);
  EXPECT_EQ(refusal_for_opened(FILE_TYPE_DISK, plain, 0, 2), SourceRefusal::kOtherNames);
}

// A CR LF is one newline: the measure counts as for the same text with LF
// ends, a lone CR counts as a character, and a CR LF split between two reads
// still pairs.
TEST_F(JobSourceWindowsTest, CrLfTextMeasuresAsItsLfText) {
  std::string lf = numbered_lines(23) + "a lone\rcarriage return\n\nlast line without an end";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  write_file("lf.txt", lf);
  write_file("crlf.txt", crlf);
  for (std::size_t most : {0u, 1u, 2u, 3u, 7u}) {
    fake::set_short_reads(most);
    EXPECT_EQ(Count_Char("crlf.txt"), Count_Char("lf.txt")) << most;
    EXPECT_EQ(Count_Low("crlf.txt"), Count_Low("lf.txt")) << most;
    EXPECT_EQ(Count_Low("crlf.txt"), 26) << most;
  }
  fake::set_short_reads(0);
}

// The job prints as its LF text would, each line ended by CR LF, for the
// same ink.
TEST_F(JobSourceWindowsTest, CrLfJobPrintsItsLinesWithCrLf) {
  write_file("crlf.txt", "first\r\nsecond\rstill second\r\nthird\r\n");
  start_capture();
  push_Queue(printer, PrintRequest{"userA", "crlf.txt"});
  printer.worker_running = true;
  print(printer);
  captured();
  ASSERT_EQ(output_files().size(), 1u);
  EXPECT_EQ(raw_bytes(output_files()[0]), "first\r\nsecond\rstill second\r\nthird\r\n" +
                                              std::string("2026-12-22 10:15:00\r\n"));
  MutexLock hold(printer.lock);
  EXPECT_EQ(printer.Real_Ink_paper[1], 300000 - (6 + 20 + 6));
  EXPECT_EQ(printer.Real_Ink_paper[0], 99);
}

}  // namespace
