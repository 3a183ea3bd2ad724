// The paced refill of paper and ink: 10 sheets or 100 ink units a second,
// up to the capacities, with start and completion times on the console. It
// runs on the console thread and blocks the admin mode until it is done; each
// addition is one locked step and every pause is taken without the lock, so a
// job printing meanwhile keeps using stock.
#pragma once

#include "state/printer.h"

namespace printdesk {

// What each step adds, one step a second; a remainder smaller than a step
// comes last, after its share of a second.
inline constexpr int kPaperRefillStep = 10;  // sheets
inline constexpr int kInkRefillStep = 100;   // ink units
inline constexpr int kRefillStepMs = 1000;

// request: {paper, ink} amounts, one of them nonzero, for the printer's
// stock (ink_paper_data); both are 0 again on return.
void Refill_ink_paper(Printer& printer, double* request) EXCLUDES(printer.lock);

// A whole number from 0 to 2^31 - 1 (negative zero counts as 0).
bool is_valid_refill_amount(double amount);

}  // namespace printdesk
