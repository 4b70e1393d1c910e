#pragma once

namespace BRIK
{

// The ordering functor of the library's maps and sets: the type's own less-than (pointers by address).
template <class T> struct Less
{
    bool operator()(const T& a, const T& b) const { return a < b; }
};

} // namespace BRIK
