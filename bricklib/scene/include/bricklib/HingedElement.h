#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Element.h"
#include "bricklib/RefPointer.h"
#include "bricklib/RigidElement.h"

namespace BRIK
{

class RigidElement;

// One connected assembly: rigid elements joined by joints that are not rigid.
class HingedElement : public Element
{
public:
    HingedElement() = default;

    // World coordinates either way.
    void GetBoundingBox(BoundingBox& out, bool recompute) override;
    Scene* GetScene() override { return scene; }

    // The element with more rigid elements survives (on a tie the second); the other leaves the scene.
    static HingedElement* Merge(HingedElement* a, HingedElement* b);
    // Leaves the scene when empty, else falls apart into its connected assemblies.
    void Split();

    Scene* scene = nullptr;
    BasicArray<RefPointer<RigidElement>> rigidElements;
};

} // namespace BRIK
