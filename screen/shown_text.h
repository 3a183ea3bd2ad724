// What the panel and the status page both make of a reading's parts: names
// and folders made safe to show, stock under a tenth marked low, and the
// printer's state in one word. Text only: no lock.
#pragma once

#include <string>

#include "screen/status_read.h"

namespace printdesk {

// text with every control (C0 and C1, raw or UTF-8 encoded) and every byte
// that is no part of a well-formed UTF-8 character as '?'; the rest kept.
// So what is shown is whole UTF-8 and one column a character.
std::string printable(const std::string& text);

// Under a tenth of capacity: time to refill.
bool is_low(int amount, int capacity);

// "stopping" (which wins over printing), "printing" or "idle".
const char* state_word(const PrinterStatus& status);

}  // namespace printdesk
