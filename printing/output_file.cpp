#include "printing/output_file.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/platform.h"

namespace {

constexpr int kMostSuffixes = 9999;

std::string with_suffix(const std::string& wanted, int suffix) {
  std::string stem = wanted;
  std::string ending;
  if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".txt") == 0) {
    ending = ".txt";
    stem.resize(stem.size() - 4);
  }
  return stem + "-" + std::to_string(suffix) + ending;
}

}  // namespace

UniqueFd create_output_file(const std::string& wanted, std::string* name) {
  for (int suffix = 0; suffix <= kMostSuffixes; ++suffix) {
    std::string candidate = suffix == 0 ? wanted : with_suffix(wanted, suffix);
    UniqueFd file = platform::open_file(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (file.valid()) {
      *name = candidate;
      return file;
    }
    if (errno != EEXIST) break;
  }
  return UniqueFd();
}
