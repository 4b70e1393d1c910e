#pragma once

#include "kynruzadezoreru/B3Part.h"

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>
#include <set>
#include <vector>

namespace BRIK
{
class QVBrick;
}
class B3BrickGroup;
class KYNInterfaceTable;

// The program's twin of a library brick in the scene or on the click stick: its user object, owning one part
// object per part of the brick, each below the given node.
class B3Brick : public NiRefObject
{
public:
    using Set = std::set<NiPointer<B3Brick>>;

    // Adds a reference to the brick, becomes its user object and makes its parts.
    B3Brick(KYNInterfaceTable& table, NiNode* parent, BRIK::QVBrick* brick);
    ~B3Brick() override;
    B3Brick(const B3Brick&) = delete;
    B3Brick& operator=(const B3Brick&) = delete;

    void showParts();
    void hideParts();
    void highlightParts(const NiColorA& colour);
    void unHighlightParts();
    void showPartBounds(const NiColorA& colour);
    void hidePartBounds();
    // The group object of the brick's library group (its part 0), reference added; null outside any group.
    void getGroup(NiPointer<B3BrickGroup>& group) const;
    // Every part joins the group (null: none); the old group and the new one refresh their bounds.
    void setGroup(B3BrickGroup* group);

    BRIK::QVBrick* GetLibraryBrick() const { return mBrick; }
    const std::vector<B3PartPtr>& GetParts() const { return mParts; }
    // Null beyond the brick's parts.
    B3Part* GetPart(uint32_t index) const { return index < mParts.size() ? mParts[index].data() : nullptr; }
    // The brick object a library brick carries; null when it has none.
    static B3Brick* FromLibrary(BRIK::QVBrick* brick);

private:
    std::vector<B3PartPtr> mParts;
    BRIK::QVBrick* mBrick;
};

using B3BrickPtr = NiPointer<B3Brick>;
