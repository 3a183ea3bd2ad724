// Puts the printer state, the queue and the advance hook back as at program
// start. Only while no job thread runs.
#pragma once

void reset_printer_state();
