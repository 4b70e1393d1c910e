#pragma once

#include "bricklib/Less.h"

#include <map>

namespace BRIK
{

// Ordered map with repeated keys, equal keys in insertion order.
template <class K, class V, class Cmp = Less<K>> class BasicMultimap : public std::multimap<K, V, Cmp>
{
public:
    using std::multimap<K, V, Cmp>::multimap;
    BasicMultimap() = default;
    virtual ~BasicMultimap() = default;
    BasicMultimap(const BasicMultimap&) = default;
    BasicMultimap(BasicMultimap&&) noexcept = default;
    BasicMultimap& operator=(const BasicMultimap&) = default;
    BasicMultimap& operator=(BasicMultimap&&) noexcept = default;
};

} // namespace BRIK
