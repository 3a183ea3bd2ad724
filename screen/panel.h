// The panel: a status reading turned into the lines the display shows, with
// whether printdesk runs and when the file was written, stock bars, the
// printer's state and the queue's head and next job. The same text serves a
// terminal (colours, cut to its width) and plain output. Text only: no
// lock, nothing outside touched.
#pragma once

#include <string>

#include "screen/status_read.h"

namespace printdesk {

struct PanelStyle {
  bool colour = false;
  int width = 0;  // columns to fit in; 0 for no limit
  // The key hint under the panel: empty for none.
  std::string footer;
};

// Every line ends in '\n'.
std::string render_panel(const StatusReading& reading, Presence printdesk,
                         const std::string& folder, const PanelStyle& style);

}  // namespace printdesk
