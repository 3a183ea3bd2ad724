#include "console/samples_folder.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/paths.h"

#ifndef PRINTDESK_SOURCE_SAMPLES
#define PRINTDESK_SOURCE_SAMPLES ""
#endif

namespace printdesk {
namespace {

bool holds_samples(const std::filesystem::path& folder) {
  std::error_code failed;
  // With the error_code overload a failed lookup counts as no folder instead of throwing.
  return !folder.empty() && std::filesystem::is_directory(folder, failed);
}

// Paths from and to the programs' UTF-8 text: a path made from a plain
// string would take it in the ANSI code page on Windows.
std::filesystem::path path_of(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
std::string text_of(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::string find_samples_folder(const char* argv0) {
  std::string bin;
  if (platform::program_folder(argv0, &bin)) {
    std::filesystem::path installed = path_of(bin).parent_path() / "share" / "printdesk" / "samples";
    if (holds_samples(installed)) return text_of(installed);
  }
  std::filesystem::path source = path_of(PRINTDESK_SOURCE_SAMPLES);
  return holds_samples(source) ? text_of(source) : "";
}

}  // namespace printdesk
