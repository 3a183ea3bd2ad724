#include "state/state_change.h"

void (*report_state_change)() = nullptr;

void state_changed() {
  if (report_state_change != nullptr) report_state_change();
}
