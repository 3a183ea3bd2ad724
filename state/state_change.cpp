#include "state/state_change.h"

#include "state/file_write.h"

namespace printdesk {

void state_changed(Printer& printer) {
  if (!printer.report_state_change) return;
  // The end of a run waits for a rewrite under way and lets none begin
  // after it, so none is cut off with its temporary left behind.
  FileWrite write(printer);
  if (write.begun()) printer.report_state_change();
}

}  // namespace printdesk
