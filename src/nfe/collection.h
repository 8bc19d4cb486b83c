// The list of a document's repeated group.
#pragma once

#include <deque>

namespace nfe {

template <class Item>
struct Collection : std::deque<Item> {
    /// Appends an empty item. The reference stays valid when more are appended.
    Item& New() { return this->emplace_back(); }
};

} // namespace nfe
