// The paced refill of paper and ink: 10 sheets or 100 ink units a second,
// up to the capacities, with start and completion times on the console. It
// runs on the console thread and blocks the admin mode until it is done; each
// addition is one locked step and every pause is taken without the lock, so a
// job printing meanwhile keeps using stock.
#pragma once

#include "state/printer_state.h"

namespace printdesk {

// stock: [0] paper, [1] ink (ink_paper_data). request: {paper, ink} amounts,
// one of them nonzero; both are 0 again on return.
void Refill_ink_paper(double* stock, double* request) EXCLUDES(printer_state_lock);

// A whole number from 0 to 2^31 - 1 (negative zero counts as 0).
bool is_valid_refill_amount(double amount);

}  // namespace printdesk
