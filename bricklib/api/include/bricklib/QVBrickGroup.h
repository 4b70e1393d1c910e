#pragma once

#include "bricklib/QVObject.h"

#include <cstdint>

namespace BRIK
{

class QVBrick;
class QVBrickGroupList;
class QVPartList;
struct BoundingBox;

// The public handle of one group of the scene: a named, nested set of parts of placed bricks. A group
// argument stands for its scene group; returned handles and lists carry a reference for the caller.
class QVBrickGroup : public QVObject
{
public:
    // Null for a top-level group.
    virtual QVBrickGroup* GetParent() = 0;
    // Null makes the group top-level.
    virtual void SetParent(QVBrickGroup* parent) = 0;
    // The topmost ancestor, the group itself without a parent.
    virtual QVBrickGroup* GetRoot() = 0;
    virtual bool IsChildOf(QVBrickGroup* group) = 0;
    virtual bool IsDescendantOf(QVBrickGroup* group) = 0;
    // The optional lists are emptied and receive the parts this call moved and the groups they left.
    virtual void AddParts(QVPartList* parts, QVPartList* added, QVBrickGroupList* previousGroups) = 0;
    virtual void RemoveParts(QVPartList* parts, QVPartList* removed, QVBrickGroupList* previousGroups) = 0;
    // The group's own parts.
    virtual QVPartList* GetParts() = 0;
    virtual QVBrickGroupList* GetChildGroups() = 0;
    // In world coordinates: the parts' boxes and the child groups'.
    virtual void GetBoundingBox(BoundingBox& out) = 0;
    virtual bool ContainsPart(QVBrick* brick, uint32_t part, bool recursive) = 0;
    // The own parts, then each child's, depth first.
    virtual QVPartList* GetAllParts() = 0;
    virtual void GetAllPartsInto(QVPartList* parts) = 0;
    // The caller's value: never read, counted, freed or copied by the library.
    virtual void* GetUser() = 0;
    virtual void SetUser(void* user) = 0;
};

// A set of group handles in insertion order.
class QVBrickGroupList : public QVObject
{
public:
    // Nothing when the handle is already listed.
    virtual void AddGroup(QVBrickGroup* group) = 0;
    virtual void RemoveGroup(QVBrickGroup* group) = 0;
    virtual void RemoveAllGroups() = 0;
    virtual uint32_t GetNumberOfGroups() = 0;
    virtual QVBrickGroup* GetGroup(uint32_t index) = 0;
    // A new list of the same handles.
    virtual QVBrickGroupList* Clone() = 0;
};

} // namespace BRIK
