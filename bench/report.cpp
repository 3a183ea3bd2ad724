/*
 * Collects figures in one list, in the order they are added, and prints them as a Markdown table.
 * Rows with a bound are judged and count towards the missed total that print_report returns;
 * section titles and reference figures are only shown. Printing does not clear the list, so a
 * second call repeats the rows.
 */
#include "report.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>


namespace {

struct Row {
  bool section = false;
  std::string name;
  double value = 0;
  std::string unit;
  Bound bound = Bound::kReference;
  double target = 0;
  std::string note;
};

std::vector<Row> rows;

// Picks the digits by magnitude: 0.001234 gives 0.00123, 3.14159 gives 3.14 and 250.7 gives 251.
// Zero takes the two-decimal form, 0.00.
std::string number(double value) {
  char text[64];
  double size = value < 0 ? -value : value;
  if (size != 0 && size < 0.01) {
    std::snprintf(text, sizeof text, "%.3g", value);
  } else if (size < 100) {
    std::snprintf(text, sizeof text, "%.2f", value);
  } else {
    std::snprintf(text, sizeof text, "%.0f", value);
  }
  return text;
}

bool met(const Row& row) {
  // NaN would fail both comparisons anyway; testing it first keeps it from passing as a reference
  // too.
  if (std::isnan(row.value)) return false;
  switch (row.bound) {
    case Bound::kAtMost:
      return row.value <= row.target;
    case Bound::kAtLeast:
      return row.value >= row.target;
    case Bound::kReference:
      return true;
  }
  return true;
}

}  // namespace

void add_section(const std::string& title) {
  Row row;
  row.section = true;
  row.name = title;
  rows.push_back(row);
}

void add_figure(const std::string& name, double value, const std::string& unit,
                Bound bound, double target, const std::string& note) {
  rows.push_back(Row{false, name, value, unit, bound, target, note});
}

int print_report() {
  int missed = 0;
  std::printf("\n| figure | value | target | ratio | met |\n|---|---|---|---|---|\n");
  for (const Row& row : rows) {
    if (row.section) {
      std::printf("| **%s** | | | | |\n", row.name.c_str());
      continue;
    }
    std::string value =
        std::isnan(row.value) ? std::string("not run") : number(row.value) + " " + row.unit;
    std::string target = "-";
    std::string ratio = "-";
    std::string verdict = "-";
    if (row.bound != Bound::kReference) {
      target = std::string(row.bound == Bound::kAtMost ? "<= " : ">= ") +
               number(row.target) + " " + row.unit;
      if (!row.note.empty()) target += " (" + row.note + ")";
      // A zero target allows no division, so the dash stays. 150 against 200 gives 0.75, which
      // meets an upper bound and misses a lower one.
      if (row.target != 0) ratio = number(row.value / row.target);
      verdict = met(row) ? "yes" : "**no**";
      if (!met(row)) ++missed;
    } else if (!row.note.empty()) {
      target = row.note;
    }
    std::printf("| %s | %s | %s | %s | %s |\n", row.name.c_str(), value.c_str(),
                target.c_str(), ratio.c_str(), verdict.c_str());
  }
  std::printf("\n%d target%s missed\n", missed, missed == 1 ? "" : "s");
  std::fflush(stdout);
  return missed;
}
