// The one table make bench prints: each figure with its target and the ratio
// of the figure to the target. A target is an upper bound ("at most") or a
// lower bound ("at least"); a figure with no target is shown for reference.
#pragma once

#include <string>

enum class Bound { kAtMost, kAtLeast, kReference };

void add_section(const std::string& title);
// value and target in the same unit (a NaN value: not run, target missed); note says what the target is counted
// against when that is not plain.
void add_figure(const std::string& name, double value, const std::string& unit,
                Bound bound, double target, const std::string& note = "");
// Prints the table as Markdown with the number of missed targets; returns it.
int print_report();
