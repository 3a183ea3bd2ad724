#include "printdesk/status_snapshot.h"

#include "platform/clock.h"
#include "state/details_notes.h"

namespace printdesk {

StatusSnapshot take_status_snapshot(Printer& printer, WaitingSheets& sheets, bool detailed) {
  StatusSnapshot snap;
  if (detailed) snap.now_ms = platform::steady_ms();
  {
    MutexLock hold(printer.lock);
    snap.paper = whole_units(printer.ink_paper_data[0]);
    snap.ink = whole_units(printer.ink_paper_data[1]);
    snap.head_user = printer.userarray[0];
    snap.printing = printer.printing;
    snap.stop = printer.Stop_Signal;
    snap.size = printer.arraysize;
    snap.next_user = printer.userarray[1];
    snap.next_file = printer.contentarray[1];
    if (detailed) {
      // The head's names are only shown; the waiting jobs' files are looked
      // up by their whole names.
      for (int row = 0; row < printer.arraysize; ++row) {
        const std::string& file = printer.contentarray[row];
        snap.queue.push_back(QueuedJob{kept_name(printer.userarray[row]),
                                       row == 0 ? kept_name(file) : file, {}});
      }
      snap.head_job = printer.head_job;
      snap.head_output = printer.head_job_output;
      snap.details = printer.details;
    }
  }
  // The first waiting job's need serves line 7 and the detailed status alike.
  if (snap.size >= 2) {
    WaitingNeed next = known_need(sheets, snap.next_file);
    snap.next_sheets = next.known ? next.sheets : 0;
    if (detailed) snap.queue[1].need = next;
  }
  for (std::size_t row = 2; row < snap.queue.size(); ++row) {
    snap.queue[row].need = known_need(sheets, snap.queue[row].file);
  }
  return snap;
}

}  // namespace printdesk
