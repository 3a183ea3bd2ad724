#include "state/state_change.h"

namespace printdesk {

void (*report_state_change)() = nullptr;

void state_changed() {
  if (report_state_change == nullptr) return;
  // A signal ending the process waits for a rewrite under way and lets none
  // begin after it, so none is cut off with its temporary left behind.
  FileWrite write;
  if (write.begun()) report_state_change();
}

}  // namespace printdesk
