#pragma once

#include "bricklib/BasicSet.h"
#include "bricklib/DirectoryElement.h"
#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

// One entry of a directory listing; listings order and unify entries by name without regard to case.
struct Descriptor
{
    String name;
    DirectoryElement::Attributes attributes;
    DirectoryElement::Times times;
    uint64_t size = 0;
};

bool operator<(const Descriptor& a, const Descriptor& b);

using DescriptorSet = BasicSet<Descriptor>;

} // namespace BRIK
