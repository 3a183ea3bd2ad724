// Brackets a write that the end of a run must not cut in half (the worker's
// creating, writing or cutting back of an output, a rewrite of the status
// file) for as long as it lives: the end of a run waits for the ones under
// way before it reports (printing/shutdown.h), and once it has marked the
// shutdown none begins.
#pragma once

#include "state/printer.h"

namespace printdesk {

class FileWrite {
 public:
  explicit FileWrite(Printer& printer) EXCLUDES(printer.lock);
  ~FileWrite();
  FileWrite(const FileWrite&) = delete;
  FileWrite& operator=(const FileWrite&) = delete;

  // False, and nothing is to be written, once the run is ending.
  bool begun() const { return open_; }
  // Ends it inside a locked step that records what the write did
  // (printer is the one it was begun on); otherwise it ends when it goes.
  void end_locked(Printer& printer) REQUIRES(printer.lock);

 private:
  Printer& printer_;
  bool open_ = false;
};

}  // namespace printdesk
