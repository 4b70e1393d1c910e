#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Behavior.h"
#include "bricklib/Element.h"
#include "bricklib/RefPointer.h"

namespace BRIK
{

// An element that can carry behaviours: the scene itself, bricks, parts, groups and primitive elements.
class BehaviorElement : public Element
{
public:
    // Scene 1, brick group 2, brick 3, part 4, primitive element 5.
    static constexpr int32_t kScene = 1;
    static constexpr int32_t kBrickGroup = 2;
    static constexpr int32_t kBrick = 3;
    static constexpr int32_t kPart = 4;
    static constexpr int32_t kPrimitiveElement = 5;

    virtual int32_t GetElementType() = 0;

    // Also entered into the scene's set while the element is in a scene.
    void AddBehavior(Behavior* behavior);
    void RemoveBehavior(Behavior* behavior);

    BasicArray<RefPointer<Behavior>> behaviors;
};

} // namespace BRIK
