#pragma once

#include "bricklib/BasicMap.h"
#include "bricklib/Element.h"

namespace BRIK
{

class Brick;
class BrickGroup;
class Part;
class PrimitiveElement;

// What a copy of bricks made: each source object with its copy, in the sources' creation order.
struct CopyMaps
{
    BasicMap<Brick*, Brick*, CreationOrderLess<Brick>> bricks;
    BasicMap<Part*, Part*, CreationOrderLess<Part>> parts;
    BasicMap<PrimitiveElement*, PrimitiveElement*, CreationOrderLess<PrimitiveElement>> primitiveElements;
    BasicMap<BrickGroup*, BrickGroup*, CreationOrderLess<BrickGroup>> groups;
};

} // namespace BRIK
