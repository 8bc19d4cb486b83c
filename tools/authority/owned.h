// Ownership of what the C libraries allocate.
#pragma once

#include <memory>

namespace authority {

template <auto release>
struct Releaser {
    void operator()(auto* pointer) const { release(pointer); }
};

template <class T, auto release>
using Owned = std::unique_ptr<T, Releaser<release>>;

} // namespace authority
