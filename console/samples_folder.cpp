/*
 * Looks for the samples beside the installed program first, then at the path compiled in, and
 * returns the first that is an existing folder.
 */
#include "console/samples_folder.h"

#include <filesystem>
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

}  // namespace

std::string find_samples_folder(const char* argv0) {
  std::string bin;
  if (platform::program_folder(argv0, &bin)) {
    // A program folder of /opt/bin gives /opt/share/printdesk/samples.
    std::filesystem::path installed =
        std::filesystem::path(bin).parent_path() / "share" / "printdesk" / "samples";
    if (holds_samples(installed)) return installed.string();
  }
  std::filesystem::path source = PRINTDESK_SOURCE_SAMPLES;
  return holds_samples(source) ? source.string() : "";
}

}  // namespace printdesk
