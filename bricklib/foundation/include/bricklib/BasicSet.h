/*
 * Gives std::set a virtual destructor and Less as its default ordering; two values count as
 * duplicates when neither orders before the other.
 */
#pragma once

#include "bricklib/Less.h"

#include <set>

namespace BRIK
{

// Ordered set of unique values.
template <class T, class Cmp = Less<T>> class BasicSet : public std::set<T, Cmp>
{
public:
    using std::set<T, Cmp>::set;
    BasicSet() = default;
    virtual ~BasicSet() = default;
    BasicSet(const BasicSet&) = default;
    BasicSet(BasicSet&&) noexcept = default;
    BasicSet& operator=(const BasicSet&) = default;
    BasicSet& operator=(BasicSet&&) noexcept = default;
};

} // namespace BRIK
