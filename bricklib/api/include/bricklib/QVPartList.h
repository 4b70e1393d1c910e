#pragma once

#include "bricklib/QVBrick.h"
#include "bricklib/QVObject.h"
#include "bricklib/RefPointer.h"
#include "bricklib/Vector3.h"

#include <cstdint>

namespace BRIK
{

class QVBrickList;

// One entry of a part list: a part of a brick and, when a pick made it, the pick's squared distance key and
// the picked element's bounding sphere in world coordinates (all 0 otherwise).
struct QVPickedPart
{
    RefPointer<QVBrick> brick;
    uint32_t part = 0;
    float distance = 0.0f;
    Vector3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

static_assert(sizeof(QVPickedPart) == 32);

// A list of (brick, part) entries in insertion order; AddPart and AddBrick keep each pair once.
class QVPartList : public QVObject
{
public:
    virtual void AddBrick(QVBrick* brick) = 0;
    virtual void AddPart(QVBrick* brick, uint32_t part) = 0;
    // The first matching entry.
    virtual void RemovePart(QVBrick* brick, uint32_t part) = 0;
    virtual void RemoveAllParts() = 0;
    // Every entry of the brick.
    virtual void RemoveBrick(QVBrick* brick) = 0;
    virtual uint32_t GetNumberOfParts() = 0;
    // The brick with a reference added for the caller.
    virtual QVBrick* GetPart(uint32_t index, uint32_t& part) = 0;
    // The entry itself, valid until the list changes.
    virtual const QVPickedPart* GetPickedPart(uint32_t index) = 0;
    // A new list of the entries' bricks, each once, in order of first appearance.
    virtual QVBrickList* AsBrickList() = 0;
    virtual QVPartList* Clone() = 0;
};

} // namespace BRIK
