#pragma once

#include <typeinfo>

namespace BRIK
{

// Orders maps keyed by run-time type information.
struct TypeInfoLess
{
    bool operator()(const std::type_info* a, const std::type_info* b) const { return a->before(*b); }
};

} // namespace BRIK
