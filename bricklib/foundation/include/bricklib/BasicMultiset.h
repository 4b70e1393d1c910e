#pragma once

#include "bricklib/Less.h"

#include <set>

namespace BRIK
{

// Ordered set with repeated values, equal values in insertion order.
template <class T, class Cmp = Less<T>> class BasicMultiset : public std::multiset<T, Cmp>
{
public:
    using std::multiset<T, Cmp>::multiset;
    BasicMultiset() = default;
    virtual ~BasicMultiset() = default;
    BasicMultiset(const BasicMultiset&) = default;
    BasicMultiset(BasicMultiset&&) noexcept = default;
    BasicMultiset& operator=(const BasicMultiset&) = default;
    BasicMultiset& operator=(BasicMultiset&&) noexcept = default;
};

} // namespace BRIK
