// A whole-number setting that cannot leave its range.
#pragma once

#include <algorithm>

namespace printing {

template <int lowest, int highest>
class Bounded {
public:
    constexpr Bounded(int value) : value_(std::clamp(value, lowest, highest)) {}
    constexpr operator int() const { return value_; }

private:
    int value_;
};

} // namespace printing
