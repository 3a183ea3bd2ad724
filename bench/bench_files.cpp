#include "bench_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "platform/posix/write_whole.h"

namespace {

std::string folder;
std::string previous;

// Prose-like lines of 20 to 80 characters with blanks between words.
std::string typical_text(std::size_t bytes, std::mt19937& random) {
  std::string text;
  text.reserve(bytes + 128);
  while (text.size() < bytes) {
    std::size_t length = 20 + random() % 61;
    std::size_t start = text.size();
    while (text.size() - start < length) {
      std::size_t word = 1 + random() % 9;
      for (std::size_t i = 0; i < word; ++i) text.push_back(static_cast<char>('a' + random() % 26));
      text.push_back(' ');
    }
    text.back() = '\n';
  }
  text.resize(bytes);
  return text;
}

}  // namespace

void enter_bench_folder() {
  if (!folder.empty()) return;
  previous = std::filesystem::current_path().string();
  std::string pattern =
      (std::filesystem::temp_directory_path() / "printdesk-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  folder = pattern;
  std::filesystem::current_path(folder);
}

void clear_bench_folder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  ::sync();
}

void leave_bench_folder() {
  if (folder.empty()) return;
  std::filesystem::current_path(previous);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  folder.clear();
}

std::string bench_folder() { return folder; }

void make_text_file(const std::string& name, long long bytes, TextShape shape) {
  std::error_code missing;
  if (static_cast<long long>(std::filesystem::file_size(name, missing)) == bytes && !missing) {
    return;
  }
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(name.c_str());
    std::exit(1);
  }
  // Written in blocks of 4 MiB, so a 1 GiB file costs no more memory here
  // than a small one.
  constexpr long long kBlock = 4 << 20;
  std::mt19937 random(static_cast<unsigned>(bytes));
  std::string block = shape == TextShape::kTypicalLines
                          ? typical_text(kBlock, random)
                          : std::string(kBlock, 'x');
  // Blocks end inside a line; keep the last line ending at a newline so a
  // typical file never holds a line longer than 80 characters at the joins.
  if (shape == TextShape::kTypicalLines) block.back() = '\n';
  long long left = bytes;
  while (left > 0) {
    std::size_t size = static_cast<std::size_t>(left < kBlock ? left : kBlock);
    if (!printdesk::platform::write_whole(fd, std::string_view(block.data(), size))) {
      std::perror(name.c_str());
      std::exit(1);
    }
    left -= static_cast<long long>(size);
  }
  if (shape == TextShape::kTypicalLines && bytes > 0) {
    // The text ends with a newline, as a text file does.
    ::pwrite(fd, "\n", 1, bytes - 1);
  }
  ::close(fd);
}

long long free_bytes() {
  struct statvfs info {};
  if (::statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) return 0;
  return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}
