/*
 * Opens a job's file through platform::open_job_source, either silently or, for the worker, with a
 * refusal turned into a line of text.
 */
#include "printing/job_source.h"

#include "state/say.h"

namespace printdesk {
namespace {

// An empty reason means the file opened or is missing, and nothing is told for it; kFailed leaves
// the switch to get the text of opened.error.
std::string why_not(const platform::SourceOpen& opened) {
  switch (opened.refusal) {
    case platform::SourceRefusal::kNone:
    case platform::SourceRefusal::kMissing:
      return "";
    case platform::SourceRefusal::kNotInFolder:
      return "it is not a file of the working folder (a path, or a link out of it)";
    case platform::SourceRefusal::kNotRegular:
      return "it is not a regular file";
    case platform::SourceRefusal::kOtherNames:
      return "it has other names (hard links) besides this one";
    case platform::SourceRefusal::kFailed:
      break;
  }
  return platform::error_text(opened.error);
}

}  // namespace

platform::File open_job_file(const std::string& name) {
  return platform::open_job_source(name).file;
}

platform::File open_job_file_to_print(Printer& printer, const std::string& name,
                                      std::string* refusal) {
  platform::SourceOpen opened = platform::open_job_source(name);
  std::string why = why_not(opened);
  std::string told;
  if (!why.empty()) told = "The job file " + name + " cannot be printed: " + why + "\n";
  if (!told.empty()) say_error(printer, told);
  // Assigned even when empty, so a line left from an earlier call does not survive.
  if (refusal != nullptr) *refusal = told;
  return std::move(opened.file);
}

}  // namespace printdesk
