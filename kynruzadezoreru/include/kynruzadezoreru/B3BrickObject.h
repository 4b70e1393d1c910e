#pragma once

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <set>

class B3BrickGroup;
class B3Part;

// What the tools select: a brick part or a brick group of the model being built, treated alike by
// selection, the marquee and grouping.
class B3BrickObject : public NiRefObject
{
public:
    using Set = std::set<NiPointer<B3BrickObject>>;

    virtual void showBounds(const NiColorA& colour) = 0;
    virtual void hideBounds() = 0;
    // A part contains only itself; a group the parts of its library group (with its child groups' when
    // recursive).
    virtual bool containsPart(B3Part* part, bool recursive) = 0;
    // Every part below: a part itself; a group all its parts, child groups included.
    virtual void collectParts(Set& parts) = 0;
    // One level down: a part itself; a group its direct child groups, then its direct parts.
    virtual void collectChildren(Set& children) = 0;
    // A part moves its whole brick into the group; a group takes the given group as its parent.
    virtual void setGroup(B3BrickGroup* group) = 0;
    // The object as a group with a reference added; null for a part.
    virtual void asGroup(NiPointer<B3BrickGroup>& group) = 0;

    virtual bool IsGroup() const { return false; }
    // The group above a group, not counted; none for a part or at the model's top.
    virtual B3BrickObject* getParent() const { return nullptr; }
};

using B3BrickObjectPtr = NiPointer<B3BrickObject>;
