#pragma once

#include "bricklib/AbstractBrick.h"
#include "bricklib/BasicArray.h"
#include "bricklib/BehaviorElement.h"
#include "bricklib/Part.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"

namespace BRIK
{

class Part;

// A brick of the scene: its parts in the order of the public brick's parts.
class Brick : public AbstractBrick, public BehaviorElement
{
public:
    explicit Brick(uint32_t designID_) : designID(designID_) {}

    void GetBoundingBox(BoundingBox& out, bool recompute) override;
    // The scene of the first part; null without parts.
    Scene* GetScene() override;
    int32_t GetElementType() override { return kBrick; }
    uint32_t GetDesignID() override { return designID; }
    uint32_t GetNumberOfParts() override { return static_cast<uint32_t>(parts.size()); }
    AbstractPart* GetPart(uint32_t index) override;

    // Only Part::SetBrick keeps the list and the parts' brick pointers in step; these two are its steps.
    void AddPart(Part* part);
    void RemovePart(Part* part);

    BasicArray<RefPointer<Part>> parts;
    uint32_t designID;
    String itemNumbers;
    bool flag = false;
};

} // namespace BRIK
