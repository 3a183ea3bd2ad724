// A job's output file: created without ever replacing an existing one (the
// name made from the naming time, or, when that is taken, the same digits
// with "-1", "-2", ... before ".txt"), then appended to page by page.
//
// The stock is charged only for what reached the file, in the locked step
// that ends its write; a failed write cuts the file back to its whole writes,
// so it never ends in part of a page, and removes it when that leaves
// nothing. Each creation, write and cut is a file write bracketed for the
// end of the run (state/file_write.h): it waits for the one under way before
// it reports, and once it has marked the shutdown none begins
// (printing/shutdown.h). None of it may be called holding the printer's
// lock.
#pragma once

#include <string>

#include "platform/files.h"
#include "state/printer.h"

namespace printdesk {

// Creates the file exclusively; on success *name says which name it got.
platform::File create_output_file(const std::string& wanted, std::string* name);

struct JobOutput {
  platform::File file;
  std::string name;
  long long kept = 0;    // bytes that reached the file in whole writes
  bool removed = false;  // a failed write left it empty, and it went
  bool part_page_left = false;  // a failed write's part could not be cut off
};

enum class OutputStep {
  kDone,
  kFailed,        // the file could not be created or written
  kShuttingDown,  // a signal is ending the process: nothing was tried
};

// Creates the current job's output from the wanted name; when it is there,
// printing is 1 and the job in row 0 is printing into it, from the same step.
OutputStep start_job_output(Printer& printer, const std::string& wanted, JobOutput* out)
    EXCLUDES(printer.lock);

// Appends bytes and charges ink units and sheets for them once they are in
// the file. The write that completes the job finishes it in that same step.
OutputStep append_to_output(Printer& printer, JobOutput& out, const std::string& bytes,
                            long long ink, int sheets, bool completes_job)
    EXCLUDES(printer.lock);

// Gives up on an output that will get nothing more: cut back as after a
// failed write.
void abandon_output(Printer& printer, JobOutput& out) EXCLUDES(printer.lock);

}  // namespace printdesk
