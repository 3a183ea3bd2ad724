#include "admin/refill.h"

#include <cmath>
#include <ctime>

#include "platform/clock.h"
#include "platform/pacing.h"
#include "state/details_notes.h"
#include "state/say.h"
#include "state/state_change.h"

namespace printdesk {

namespace {


// A refill of one kind (index 0 paper, 1 ink) under way: what it was asked
// for, what it has added, and when its paced steps began.
struct PacedRefill {
  int index = 0;
  int amount = 0;
  int step_size = 0;
  long long added = 0;
  long long started_ms = 0;
};

// One step, which the detailed status follows too.
void add_to_stock(Printer& printer, PacedRefill& refill, int amount) EXCLUDES(printer.lock) {
  MutexLock hold(printer.lock);
  printer.ink_paper_data[refill.index] += amount;
  refill.added += amount;
  note_refill_step(printer, refill.index == 0, refill.amount, refill.added, refill.step_size,
                   refill.started_ms);
}

// Adds amount in whole steps of step_size, one per second, then the remainder
// at the same rate; each step is reported before its pause.
void paced_add(Printer& printer, int index, int amount, int step_size)
    EXCLUDES(printer.lock) {
  platform::Pacer pacer = platform::start_pacing();
  PacedRefill refill{index, amount, step_size, 0, pacer.deadline_us / 1000};
  for (int i = 0; i < amount / step_size; ++i) {
    add_to_stock(printer, refill, step_size);
    state_changed(printer);
    platform::pace_step(pacer, kRefillStepMs);
  }
  int rest = amount % step_size;
  if (rest != 0) {
    add_to_stock(printer, refill, rest);
    state_changed(printer);
    platform::pace_step(pacer, rest * kRefillStepMs / step_size);
  }
}

// Writes the six time fields, each followed by " - " but the last, which
// gets the given ending.
void write_time(Printer& printer, const char* title, const char* last_separator)
    EXCLUDES(printer.lock) {
  std::tm now{};
  say_line(printer, title);
  if (!platform::local_time(&now)) {
    say_line(printer, "(the local time cannot be read)");
    return;
  }
  say_format(printer, "%d - %d - %d - %d - %d - %d%s\n", now.tm_year + 1900, now.tm_mon + 1,
             now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec, last_separator);
}

}  // namespace

bool is_valid_refill_amount(double amount) {
  if (std::isnan(amount) || std::isinf(amount)) return false;
  if (amount < 0.0) return false;
  if (std::trunc(amount) != amount) return false;
  return amount < 2147483648.0;
}

void Refill_ink_paper(Printer& printer, double* request) {
  if (!is_valid_refill_amount(request[0]) ||
      !is_valid_refill_amount(request[1])) {
    say_line(printer, "Input is wrong!!");
    request[0] = request[1] = 0.0;
    return;
  }
  double paper_now;
  double ink_now;
  {
    MutexLock hold(printer.lock);
    paper_now = printer.ink_paper_data[0];
    ink_now = printer.ink_paper_data[1];
  }
  if (paper_now + request[0] > kPaperCapacity ||
      ink_now + request[1] > kInkCapacity) {
    say_line(printer, "*******Exceed Full Amount of Charging*******");
    say_format(printer, "Able to charge amount of Paper : %f\n", kPaperCapacity - paper_now);
    say_format(printer, "Able to charge amount of Ink : %f\n", kInkCapacity - ink_now);
    say_line(printer, "****************************************");
    request[0] = request[1] = 0.0;
    return;
  }

  write_time(printer, "Start Charging Time", " -");
  paced_add(printer, 0, static_cast<int>(request[0]), kPaperRefillStep);
  paced_add(printer, 1, static_cast<int>(request[1]), kInkRefillStep);
  write_time(printer, "Complete Charging Time", "");
  {
    MutexLock hold(printer.lock);
    paper_now = printer.ink_paper_data[0];
    ink_now = printer.ink_paper_data[1];
  }
  say_format(printer, "Now Amount of Paper : %f\nNow Amount of Ink : %f\n", paper_now, ink_now);
  request[0] = request[1] = 0.0;
}

}  // namespace printdesk
