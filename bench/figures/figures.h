// Measures for the benchmark programs, and prints their figures.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace figures {

/// One "name value" line on the standard output.
void print(std::string_view name, double value);

double median(std::vector<double> values);

/// The wall-clock time of one call, for work that cannot simply be repeated.
double millisecondsOf(const std::function<void()>& work);

/// The median wall-clock time of a call to each piece of work, which is repeated many times. The pieces take turns,
/// so that a load on the machine weighs on all of them alike.
std::vector<double> medianMilliseconds(const std::vector<std::function<void()>>& pieces);

} // namespace figures
