/*
 * Counts a file write as in progress until end_locked or the destructor, unless shutdown had
 * already begun; the last one to end signals file_writes_done.
 */
#include "state/file_write.h"

namespace printdesk {

FileWrite::FileWrite(Printer& printer) : printer_(printer) {
  MutexLock hold(printer_.lock);
  if (printer_.shutting_down) return;
  ++printer_.file_writes_in_progress;
  open_ = true;
}

FileWrite::~FileWrite() {
  if (!open_) return;
  MutexLock hold(printer_.lock);
  end_locked(printer_);
}

void FileWrite::end_locked(Printer& printer) {
  if (!open_) return;
  // Cleared first, so the destructor cannot count down twice.
  open_ = false;
  if (--printer.file_writes_in_progress == 0) printer.file_writes_done.signal_all();
}

}  // namespace printdesk
