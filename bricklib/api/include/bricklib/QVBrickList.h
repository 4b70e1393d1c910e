#pragma once

#include "bricklib/QVObject.h"

#include <cstdint>

namespace BRIK
{

class QVBrick;
class QVPartList;

// A set of bricks in insertion order, compared by object; the list holds a reference to each.
class QVBrickList : public QVObject
{
public:
    // Nothing when the brick is already listed.
    virtual void AddBrick(QVBrick* brick) = 0;
    virtual void RemoveBrick(QVBrick* brick) = 0;
    virtual void RemoveAllBricks() = 0;
    virtual uint32_t GetNumberOfBricks() = 0;
    // With a reference added for the caller.
    virtual QVBrick* GetBrick(uint32_t index) = 0;
    // A new part list of every part of every brick, in order, without pick data.
    virtual QVPartList* AsPartList() = 0;
    // A new list of the same bricks.
    virtual QVBrickList* Clone() = 0;
    // Appends a deep copy of every brick to the target, in list order.
    virtual void CloneBricks(QVBrickList* target) = 0;
};

// The same set for read-only bricks.
class QVConstBrickList : public QVObject
{
public:
    virtual void AddBrick(const QVBrick* brick) = 0;
    virtual void RemoveBrick(const QVBrick* brick) = 0;
    virtual void RemoveAllBricks() = 0;
    virtual uint32_t GetNumberOfBricks() = 0;
    virtual const QVBrick* GetBrick(uint32_t index) = 0;
};

} // namespace BRIK
