#pragma once

#include "kynruzadezoreru/B3BrickObject.h"

#include "platform/engine/NiNode.h"
#include "platform/engine/NiPointer.h"

#include <memory>
#include <set>

namespace BRIK
{
class QVBrickGroup;
}
class B3Brick;
class BoxGen;
class KYNInterfaceTable;
class ProceduralServices;

// The program's twin of a library brick group: attached to it as its user object, with a bounds box below the
// build root that follows the group's box.
class B3BrickGroup : public B3BrickObject
{
public:
    // Adds a reference to the group and becomes its user object; the bounds box hangs below the parent and,
    // while shown, is drawn by the render pipe of the table's render interface (with no table, nowhere).
    B3BrickGroup(NiNode* parent, BRIK::QVBrickGroup* group, KYNInterfaceTable* table = nullptr);
    ~B3BrickGroup() override;
    B3BrickGroup(const B3BrickGroup&) = delete;
    B3BrickGroup& operator=(const B3BrickGroup&) = delete;

    void showBounds(const NiColorA& colour) override;
    void hideBounds() override;
    bool containsPart(B3Part* part, bool recursive) override;
    void collectParts(Set& parts) override;
    void collectChildren(Set& children) override;
    void setGroup(B3BrickGroup* group) override;
    void asGroup(NiPointer<B3BrickGroup>& group) override { group = this; }
    bool IsGroup() const override { return true; }
    B3BrickObject* getParent() const override;

    // The box takes the group's current box; the groups above follow, up to the top.
    void refreshBounds();
    // No child groups and no parts of its own.
    bool isEmpty() const;
    void getParent(NiPointer<B3BrickGroup>& parent) const;
    void getTopGroup(NiPointer<B3BrickGroup>& top) const;
    void collectChildGroups(Set& groups) const;
    void collectBricks(std::set<NiPointer<B3Brick>>& bricks) const;

    BRIK::QVBrickGroup* GetLibraryGroup() const { return mGroup; }
    BoxGen& GetBoundsBox() const { return *mBoundsBox; }
    // The group object a library group carries; null when it has none.
    static B3BrickGroup* FromLibrary(BRIK::QVBrickGroup* group);

private:
    std::unique_ptr<ProceduralServices> mServices;
    NiPointer<BoxGen> mBoundsBox;
    BRIK::QVBrickGroup* mGroup;
};

using B3BrickGroupPtr = NiPointer<B3BrickGroup>;
