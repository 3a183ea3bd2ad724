/*
 * Cuts a stock figure to an int: NaN gives 0 and 1e300 gives INT_MAX, because casting either
 * directly is undefined.
 */
#include "state/printer.h"

#include <climits>
#include <cmath>

namespace printdesk {

int whole_units(double stock) {
  if (std::isnan(stock)) return 0;
  double whole = std::trunc(stock);
  if (whole >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (whole <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(whole);
}

}  // namespace printdesk
