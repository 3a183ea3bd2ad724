// What the fuzz targets share (besides support/test_files.h): a quiet
// standard output, a private working folder, small folder helpers and the check that stops the run (with a
// message on standard error) when an invariant breaks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Sends everything the system prints on standard output to /dev/null.
void silence_stdout();

// Creates a private folder under $TMPDIR (or /tmp) for the system's files,
// removed with its contents when the process exits normally; returns its
// path. Call it from LLVMFuzzerInitialize with libFuzzer's arguments: as
// libFuzzer reads them only afterwards, the file and folder paths among them
// are made absolute first, and findings are saved in the folder the fuzzer
// was started in unless an artifact prefix is given, so `./job_fuzzer
// corpus/` and `./job_fuzzer crash-...` work as usual from anywhere.
std::string make_private_folder(const char* name, int* argc, char*** argv);

// The private folder is the current folder while one of these lives (each
// input runs inside one); libFuzzer itself works in the folder it was
// started in.
struct InPrivateFolder {
  InPrivateFolder();
  ~InPrivateFolder();
  InPrivateFolder(const InPrivateFolder&) = delete;
  InPrivateFolder& operator=(const InPrivateFolder&) = delete;
};

[[noreturn]] void fail(const char* file, int line, const char* condition,
                       const std::string& detail);

// Names in the current folder, sorted, without "." and "..".
std::vector<std::string> folder_names();
// Removes a file (or an empty folder); a missing one is fine.
void remove_file(const std::string& name);

// The bytes with control and non-ASCII bytes escaped, cut after limit bytes.
std::string printable(std::string_view bytes, std::size_t limit = 160);

}  // namespace fuzz

// Aborts the run with the condition, the place and the detail when cond is
// false. detail is only evaluated then.
#define FUZZ_CHECK(cond, detail)                                  \
  do {                                                            \
    if (!(cond)) fuzz::fail(__FILE__, __LINE__, #cond, (detail)); \
  } while (0)
