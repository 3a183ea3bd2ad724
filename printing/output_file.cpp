/*
 * Writes a job's pages to a new file and keeps the stock in step with them. Starting an output
 * finds a free name and marks the job as printing; each append then does its file work first and
 * takes the printer's lock only afterwards, to charge and end the write together. The JobOutput
 * handed from call to call carries the length that a failed write is cut back to.
 */
#include "printing/output_file.h"

#include <cerrno>

#include "platform/pause_point.h"
#include "state/details_notes.h"
#include "state/file_write.h"

namespace printdesk {
namespace {

constexpr int kMostSuffixes = 9999;

std::string with_suffix(const std::string& wanted, int suffix) {
  std::string stem = wanted;
  std::string ending;
  // The size test comes first because size() - 4 would wrap around on a shorter name. With suffix
  // 2, "a.txt" becomes "a-2.txt" and "a" becomes "a-2".
  if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".txt") == 0) {
    ending = ".txt";
    stem.resize(stem.size() - 4);
  }
  return stem + "-" + std::to_string(suffix) + ending;
}

// A cut that fails is tried once more: an output that ends in part of a page
// holds text no stock paid for.
void cut_back(JobOutput& out) {
  if (!platform::cut_file(out.file, out.kept) && !platform::cut_file(out.file, out.kept)) {
    out.part_page_left = true;
    return;
  }
  out.part_page_left = false;
  if (out.kept == 0 && platform::remove_file(out.name)) out.removed = true;
}

}  // namespace

platform::File create_output_file(const std::string& wanted, std::string* name) {
  for (int suffix = 0; suffix <= kMostSuffixes; ++suffix) {
    std::string candidate = suffix == 0 ? wanted : with_suffix(wanted, suffix);
    platform::File file;
    if (platform::create_new_file(candidate, &file)) {
      *name = candidate;
      return file;
    }
    // Only a taken name is worth another suffix; any other error ends the search with an invalid
    // file.
    if (errno != EEXIST) break;
  }
  return platform::File();
}

OutputStep start_job_output(Printer& printer, const std::string& wanted, JobOutput* out) {
  FileWrite write(printer);
  if (!write.begun()) return OutputStep::kShuttingDown;
  out->file = create_output_file(wanted, &out->name);
  MutexLock hold(printer.lock);
  if (out->file.valid()) {
    printer.printing = 1;
    printer.head_job = HeadJob::kPrinting;
    printer.head_job_output = out->name;
  }
  write.end_locked(printer);
  return out->file.valid() ? OutputStep::kDone : OutputStep::kFailed;
}

OutputStep append_to_output(Printer& printer, JobOutput& out, const std::string& bytes,
                            long long ink, int sheets, bool completes_job) {
  FileWrite write(printer);
  if (!write.begun()) return OutputStep::kShuttingDown;
  platform::pause_point(platform::PausePoint::kWorkerWritingOutput);
  bool written = platform::write_file(out.file, bytes);
  if (written) {
    // Raised only after a whole write, so kept stays a page boundary that cut_back can return to.
    out.kept += static_cast<long long>(bytes.size());
  } else {
    cut_back(out);
  }
  MutexLock hold(printer.lock);
  if (written) {
    // Index 1 is ink and index 0 paper; a page stopped midway passes 0 sheets and so costs ink
    // alone.
    printer.ink_paper_data[1] -= static_cast<double>(ink);
    printer.ink_paper_data[0] -= static_cast<double>(sheets);
    note_job_charged(printer, ink, sheets);
    if (completes_job) printer.head_job = HeadJob::kFinished;
  }
  write.end_locked(printer);
  return written ? OutputStep::kDone : OutputStep::kFailed;
}

void abandon_output(Printer& printer, JobOutput& out) {
  FileWrite write(printer);
  // Once the shutdown is marked, the file stays as it is.
  if (write.begun()) cut_back(out);
}

}  // namespace printdesk
