#pragma once

#include "bricklib/CastException.h"

#include <typeinfo>

namespace BRIK
{

// Down-cast with a run-time type check: null for null or an object of another class.
template <class To, class From> To* CheckedCast(From* object)
{
    if (!object)
        return nullptr;
    try
    {
        return dynamic_cast<To*>(object);
    }
    catch (const std::bad_cast&)
    {
        throw CastException();
    }
}

} // namespace BRIK
