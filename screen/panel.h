// The panel: a status reading turned into the lines the display shows, with
// whether printdesk runs and when the file was written, stock bars, the
// printer's state and the queue's head and next job; with printdesk's
// detailed status beside it (screen/details_read.h), the printing job's
// progress, the queue ranked with when each job is expected to print and
// whether the stock lasts for it, the jobs ended lately, a refill under way
// and the last message. A printdesk that is not running is never shown
// printing: the state line says what it was doing when it stopped.
//
// Every line is kept to the width in terminal columns (screen/columns.h):
// from 8 columns up it gives up whole items, shorter forms of its words and
// the ends of names (marked "...") rather than cut a word; only narrower
// still is a line cut. The same text serves a terminal (colours) and plain
// output. Text only: no lock, nothing outside touched.
#pragma once

#include <string>

#include "screen/details_read.h"
#include "screen/status_read.h"

namespace printdesk {

struct PanelStyle {
  bool colour = false;
  int width = 0;  // columns to fit in; 0 for no limit
  // The key hint under the panel: empty for none.
  std::string footer;
};

// Every line ends in '\n'. details: the detailed status that agrees with
// reading, or nullptr for the seven lines alone.
std::string render_panel(const StatusReading& reading, const DetailedStatus* details,
                         Presence printdesk, const std::string& folder, const PanelStyle& style);

}  // namespace printdesk
