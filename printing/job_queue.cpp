/*
 * Keeps the queue in two parallel arrays whose first arraysize rows are in use; the head stays in
 * row 0, so a pop shifts the rest down.
 */
#include "printing/job_queue.h"

#include "state/say.h"

namespace printdesk {

int push_Queue(Printer& printer, const PrintRequest& request) {
  if (printer.arraysize >= kQueueRows) return 0;
  printer.userarray[printer.arraysize] = request.username;
  printer.contentarray[printer.arraysize] = request.contentname;
  ++printer.arraysize;
  return 1;
}

void pop_Queue(Printer& printer) {
  // With three jobs, rows 1 and 2 move to 0 and 1.
  for (int i = 1; i < printer.arraysize; ++i) {
    printer.userarray[i - 1] = printer.userarray[i];
    printer.contentarray[i - 1] = printer.contentarray[i];
  }
  --printer.arraysize;
}

PrintRequest queued_request(const Printer& printer, int row) {
  return PrintRequest{printer.userarray[row], printer.contentarray[row]};
}

void write_overflow(Printer& printer) { say_line(printer, kOverflowMessage); }

}  // namespace printdesk
