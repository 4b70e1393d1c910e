/*
 * Gives std::map a virtual destructor and Less as its default ordering; as in the standard map,
 * inserting an existing key leaves its value unchanged.
 */
#pragma once

#include "bricklib/Less.h"

#include <map>

namespace BRIK
{

// Ordered map with unique keys.
template <class K, class V, class Cmp = Less<K>> class BasicMap : public std::map<K, V, Cmp>
{
public:
    using std::map<K, V, Cmp>::map;
    BasicMap() = default;
    virtual ~BasicMap() = default;
    BasicMap(const BasicMap&) = default;
    BasicMap(BasicMap&&) noexcept = default;
    BasicMap& operator=(const BasicMap&) = default;
    BasicMap& operator=(BasicMap&&) noexcept = default;
};

} // namespace BRIK
