/*
 * Carries out the edits of a build session, from selection and hover to deleting, carrying,
 * cloning, pasting, painting, grouping and undo. The selection holds parts or groups, and most
 * edits flatten it to parts and then to whole bricks before they touch the library behind
 * mConnectivity. Copies are paid for before they are made, and bricks are refunded when deleted or
 * returned in a discarded set. Undo entries call back into BBBManager, whose methods add the
 * inverse entry to mUndo, so a step can be taken again. mPlacedBricks must follow each change,
 * since the brick count is read from it.
 */
#include "kynruzadezoreru/BBBManager.h"

#include "kynruzadezoreru/B3Tools.h"

#include "bricklib/QVSnapShot.h"

#include <algorithm>

namespace
{
const NiColorA kHoverColour(4.0f, 0.0f, 4.0f, 1.0f);
const NiColorA kEnteredGroupColour(0.0f, 0.0f, 0.0f, 1.0f);

using DeletedBricks = std::vector<std::pair<B3BrickPtr, B3BrickGroupPtr>>;
using RemovedGroups = std::vector<std::pair<B3BrickGroupPtr, B3BrickGroupPtr>>;

// Undoing an insertion deletes the bricks again.
class InsertUndoAction : public UndoCommand
{
public:
    InsertUndoAction(BBBManager& manager, B3Brick::Set bricks) : mManager(manager), mBricks(std::move(bricks))
    {
    }
    void Execute() override { mManager.deleteBricks(mBricks); }

private:
    BBBManager& mManager;
    B3Brick::Set mBricks;
};

// Undoing a deletion puts the bricks back with their groups, and the groups the deletion emptied.
class DeleteUndoAction : public UndoCommand
{
public:
    explicit DeleteUndoAction(BBBManager& manager) : mManager(manager) {}
    void Execute() override { mManager.restoreDeletion(mBricks, mGroups); }

    // deleteBricks fills these after the entry is already in mUndo. Each brick is paired with its
    // group and each group with its parent; the second of a pair may be null.
    DeletedBricks mBricks;
    RemovedGroups mGroups;

private:
    BBBManager& mManager;
};

// A state of the library's own (a move or a hinge turn) handed back to it; handing it back records the
// state it replaces as the inverse.
class LibraryUndoAction : public UndoCommand
{
public:
    // Takes over the caller's reference to the state and releases it when the entry is destroyed;
    // the deleted copy operations keep that from happening twice.
    LibraryUndoAction(BBBManager& manager, BRIK::QVSnapShot* state) : mManager(manager), mState(state) {}
    ~LibraryUndoAction() override
    {
        if (mState != nullptr)
        {
            mState->Release();
        }
    }
    LibraryUndoAction(const LibraryUndoAction&) = delete;
    LibraryUndoAction& operator=(const LibraryUndoAction&) = delete;
    void Execute() override { mManager.restoreLibraryState(mState); }

private:
    BBBManager& mManager;
    BRIK::QVSnapShot* mState;
};

class GroupUndoAction : public UndoCommand
{
public:
    GroupUndoAction(BBBManager& manager, B3BrickGroupPtr group) : mManager(manager), mGroup(std::move(group))
    {
    }
    void Execute() override { mManager.undoGroup(mGroup); }

private:
    BBBManager& mManager;
    B3BrickGroupPtr mGroup;
};

// The group's direct child groups and its bricks are taken when the entry is made, before it dissolves.
class UngroupUndoAction : public UndoCommand
{
public:
    UngroupUndoAction(BBBManager& manager, B3BrickGroupPtr group)
        : mManager(manager), mGroup(std::move(group))
    {
        mGroup->collectChildGroups(mChildGroups);
        mGroup->collectBricks(mBricks);
    }
    void Execute() override { mManager.undoUngroup(mGroup, mChildGroups, mBricks); }

private:
    BBBManager& mManager;
    B3BrickGroupPtr mGroup;
    B3BrickObject::Set mChildGroups;
    B3Brick::Set mBricks;
};

B3BrickGroupPtr AsGroup(B3BrickObject* item)
{
    B3BrickGroupPtr group;
    if (item != nullptr)
    {
        item->asGroup(group);
    }
    return group;
}
} // namespace

// ---- Selection and hover ----

void BBBManager::setSelection(const B3BrickObject::Set& items, bool toggle)
{
    const NiColorA colour =
        mCurrentTool != nullptr ? mCurrentTool->GetHighlightColor() : NiColorA(0, 4, 4, 1);
    std::set<B3BrickObjectPtr> result;
    for (const B3BrickObjectPtr& item : items)
    {
        // New items join in both modes. A null item is skipped, so selectOne(nullptr, false)
        // simply empties the selection.
        if (item != nullptr && !mSelection.contains(item))
        {
            item->showBounds(colour);
            result.insert(item);
        }
    }
    for (const B3BrickObjectPtr& item : mSelection)
    {
        // With toggle off, an old item stays only if it is in items, so the set replaces the
        // selection; with toggle on, it stays only if it is not. From a selection {A, B}, the set
        // {B, C} gives {B, C} without toggle and {A, C} with it.
        const bool inSet = items.contains(item);
        if (inSet != toggle)
        {
            result.insert(item);
        }
        else
        {
            item->hideBounds();
        }
    }
    mSelection = std::move(result);
}

void BBBManager::selectOne(B3BrickObject* item, bool toggle)
{
    setSelection(B3BrickObject::Set{B3BrickObjectPtr(item)}, toggle);
}

void BBBManager::clearSelection()
{
    setSelection({}, false);
}

// Collects parts directly instead of going through getSelectable, so grouped bricks are selected
// part by part and an entered group does not limit the result.
void BBBManager::selectAll()
{
    B3BrickObject::Set parts;
    for (const B3BrickPtr& brick : mPlacedBricks)
    {
        for (const B3PartPtr& part : brick->GetParts())
        {
            parts.insert(B3BrickObjectPtr(part.data()));
        }
    }
    setSelection(parts, false);
}

bool BBBManager::isSelected(B3BrickObject* item) const
{
    return mSelection.contains(B3BrickObjectPtr(item));
}

void BBBManager::refreshHover()
{
    if ((mCurrentTool != nullptr && mCurrentTool->isSelecting()) || ClickStickCarries())
    {
        setHover(nullptr);
        return;
    }
    setHover(pickSelectableUnderMouse(nullptr, nullptr));
}

void BBBManager::setHover(B3BrickObject* item)
{
    if (item == mHover)
    {
        return;
    }
    if (mHover != nullptr)
    {
        // A selected item keeps an outline when the hover leaves it: the tool's highlight colour
        // replaces the hover colour.
        if (isSelected(mHover) && mCurrentTool != nullptr)
        {
            mHover->showBounds(mCurrentTool->GetHighlightColor());
        }
        else
        {
            mHover->hideBounds();
        }
    }
    mHover = item;
    if (mHover != nullptr)
    {
        mHover->showBounds(kHoverColour);
    }
}

// Decides what a part stands for when it is picked. Take a part in group A, which lies inside
// group B: with no group entered the result is B, the outermost; with B entered it is A; with A
// entered it is the part itself.
B3BrickObjectPtr BBBManager::getSelectable(B3Part* part) const
{
    if (part == nullptr || part->GetBrick() == nullptr)
    {
        return nullptr;
    }
    B3BrickGroupPtr group;
    part->GetBrick()->getGroup(group);
    // The groups holding the part, innermost first.
    std::vector<B3BrickGroupPtr> chain;
    while (group != nullptr)
    {
        chain.push_back(group);
        B3BrickGroupPtr parent;
        group->getParent(parent);
        group = parent;
    }
    if (mCurrentGroup == nullptr)
    {
        return chain.empty() ? B3BrickObjectPtr(part) : B3BrickObjectPtr(chain.back().data());
    }
    const auto entered = std::find_if(chain.begin(), chain.end(),
                                      [this](const B3BrickGroupPtr& candidate)
                                      { return candidate.data() == mCurrentGroup.data(); });
    // A part outside the entered group is not selectable there.
    if (entered == chain.end())
    {
        return nullptr;
    }
    // The chain runs from the inside out, so the element before the entered group is its direct
    // child that holds the part. At the first position there is no such child, and the part itself
    // is meant.
    return entered == chain.begin() ? B3BrickObjectPtr(part) : B3BrickObjectPtr((entered - 1)->data());
}

B3BrickObject::Set BBBManager::getSelectionParts(const B3BrickObject::Set& items)
{
    B3BrickObject::Set parts;
    for (const B3BrickObjectPtr& item : items)
    {
        item->collectParts(parts);
    }
    return parts;
}

// Goes from parts to whole bricks: a brick with several parts appears once, and one selected part
// is enough to bring in its entire brick. Groups in the set are skipped, so they must be flattened
// with getSelectionParts first.
B3Brick::Set BBBManager::getBrickObjects(const B3BrickObject::Set& parts)
{
    B3Brick::Set bricks;
    for (const B3BrickObjectPtr& item : parts)
    {
        if (!item->IsGroup())
        {
            B3Brick* brick = static_cast<B3Part*>(item.data())->GetBrick();
            if (brick != nullptr)
            {
                bricks.insert(B3BrickPtr(brick));
            }
        }
    }
    return bricks;
}

B3BrickObject::Set BBBManager::getPartsOfBricks(const B3Brick::Set& bricks)
{
    B3BrickObject::Set parts;
    for (const B3BrickPtr& brick : bricks)
    {
        for (const B3PartPtr& part : brick->GetParts())
        {
            parts.insert(B3BrickObjectPtr(part.data()));
        }
    }
    return parts;
}

void BBBManager::highlightItems(const B3BrickObject::Set& items, const NiColorA& colour)
{
    for (const B3BrickObjectPtr& item : items)
    {
        item->showBounds(colour);
    }
}

void BBBManager::unhighlightItems(const B3BrickObject::Set& items)
{
    for (const B3BrickObjectPtr& item : items)
    {
        item->hideBounds();
    }
}

// ---- Edits ----

bool BBBManager::ClickStickCarries()
{
    BRIK::QVClickStick* stick = mConnectivity.GetClickStick();
    return stick != nullptr && stick->IsActive();
}

void BBBManager::deleteSelection()
{
    if (!mSelection.empty())
    {
        deleteBricks(getBrickObjects(getSelectionParts(mSelection)));
    }
}

// Takes the bricks out of the model, refunds them and records a DeleteUndoAction that can bring
// them back. Groups left empty go too, and so do their parents when that empties them. It also
// runs as the undo of an insertion.
void BBBManager::deleteBricks(const B3Brick::Set& bricksGiven)
{
    if (bricksGiven.empty())
    {
        return;
    }
    // The entry may own the only other references to the bricks.
    const B3Brick::Set bricks = bricksGiven;
    auto entry = std::make_unique<DeleteUndoAction>(*this);
    DeleteUndoAction& deletion = *entry;
    // The entry goes into mUndo empty and is filled through the reference, so it must stay alive
    // there until this method ends.
    mUndo.Add(std::move(entry));
    setHover(nullptr);
    std::vector<B3BrickGroupPtr> groups;
    for (const B3BrickPtr& brick : bricks)
    {
        B3BrickGroupPtr group;
        brick->getGroup(group);
        // The group is noted before setGroup(nullptr) cuts the tie; afterwards the brick could no
        // longer name it.
        deletion.mBricks.emplace_back(brick, group);
        if (group != nullptr)
        {
            groups.push_back(group);
            brick->setGroup(nullptr);
        }
        brick->hideParts();
        mPlacedBricks.erase(brick);
    }
    mConnectivity.removeBricks(bricks);
    refundBricks(convertBrickSetToInvoice(bricks));
    clearSelection();
    for (B3BrickGroupPtr group : groups)
    {
        while (group != nullptr && group->isEmpty())
        {
            // An entered group is left first, or mCurrentGroup would go on naming a group that has
            // been removed.
            if (group.data() == mCurrentGroup.data())
            {
                leaveGroup();
            }
            B3BrickGroupPtr parent;
            group->getParent(parent);
            // Two deleted bricks of one group put it in groups twice, and the second pass finds it
            // still empty; this check keeps it to a single record.
            const bool recorded =
                std::any_of(deletion.mGroups.begin(), deletion.mGroups.end(),
                            [&group](const auto& removed) { return removed.first == group; });
            if (!recorded)
            {
                deletion.mGroups.emplace_back(group, parent);
            }
            mConnectivity.removeGroup(group);
            group = parent;
        }
    }
    refreshHover();
    updateGroundLevel();
}

// The bricks are paid for again before they come back: when the bricks bag no longer holds them, nothing is
// restored and nothing recorded, so the model and the bags still agree (the deletion refunded them).
void BBBManager::restoreDeletion(const DeletedBricks& bricks, const RemovedGroups& groups)
{
    B3Brick::Set restored;
    for (const auto& [brick, group] : bricks)
    {
        restored.insert(brick);
    }
    const BrickInvoice invoice = convertBrickSetToInvoice(restored);
    if (!chargeBricks(invoice))
    {
        return;
    }
    // Groups were recorded from the inside out, so walking backwards restores a parent before the
    // child that is attached to it.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
    {
        mConnectivity.restoreGroup(it->first);
        it->first->setGroup(it->second);
    }
    if (!mConnectivity.reinsertBricks(restored))
    {
        // The library kept them out: the groups it had back go again and the charge is returned.
        for (const auto& [group, parent] : groups)
        {
            mConnectivity.removeGroup(group);
        }
        refundBricks(invoice);
        return;
    }
    mPlacedBricks.insert(restored.begin(), restored.end());
    for (const auto& [brick, group] : bricks)
    {
        brick->setGroup(group);
        brick->showParts();
    }
    mUndo.Add(std::make_unique<InsertUndoAction>(*this, restored));
    updateGroundLevel();
}

void BBBManager::restoreLibraryState(BRIK::QVSnapShot* state)
{
    // Where the same elements stand now, taken before they go back: the entry that takes the step again,
    // so that a move or a hinge turn undone can be redone (and a redone one undone).
    BRIK::QVSnapShot* present = nullptr;
    mConnectivity.takeSnapshot(state, present);
    if (present != nullptr)
    {
        mUndo.Add(std::make_unique<LibraryUndoAction>(*this, present));
    }
    mConnectivity.restoreSnapshot(state);
    updateGroundLevel();
}

// Moves the selected bricks from the model to the click stick. They leave mPlacedBricks first, so
// checkBrickCount does not count them both as placed and as held. Nothing is charged, because no
// new brick is made.
void BBBManager::pickUpSelection(B3Part* part, const NiPoint3& grabPoint)
{
    const B3Brick::Set bricks = getBrickObjects(getSelectionParts(mSelection));
    for (const B3BrickPtr& brick : bricks)
    {
        mPlacedBricks.erase(brick);
        brick->unHighlightParts();
    }
    unhighlightItems(mSelection);
    mSelection.clear();
    B3Brick::Set discarded;
    mConnectivity.pickUpBricks(bricks, mPlacedBricks, discarded, part, grabPoint);
    refundBricks(convertBrickSetToInvoice(discarded));
}

void BBBManager::cloneSelection()
{
    const B3Brick::Set bricks = getBrickObjects(getSelectionParts(mSelection));
    if (!chargeBricks(convertBrickSetToInvoice(bricks)))
    {
        return;
    }
    B3Brick::Set discarded;
    mConnectivity.cloneBricksOnClickStick(bricks, mPlacedBricks, discarded);
    refundBricks(convertBrickSetToInvoice(discarded));
}

// With a null quantity this only asks whether one copy can be paid for. Otherwise it stores the
// number of copies, for example 3 when the bag holds 7 of a template the selection uses twice, and
// returns whether that is above 0.
bool BBBManager::getCloneQuantity(int32_t* quantity)
{
    const BrickInvoice invoice = convertBrickSetToInvoice(getBrickObjects(getSelectionParts(mSelection)));
    if (quantity == nullptr)
    {
        return canChargeBricks(invoice);
    }
    *quantity = calcMaximumBrickChargeQty(invoice);
    return *quantity > 0;
}

bool BBBManager::getCloneQuantityFor(B3BrickObject* item, int32_t* quantity)
{
    B3BrickObject::Set parts;
    if (item != nullptr)
    {
        item->collectParts(parts);
    }
    const BrickInvoice invoice = convertBrickSetToInvoice(getBrickObjects(parts));
    if (quantity == nullptr)
    {
        return canChargeBricks(invoice);
    }
    *quantity = calcMaximumBrickChargeQty(invoice);
    return *quantity > 0;
}

// Puts the held bricks into the model. The limit is checked before anything changes, and a failed
// insertion returns before mPlacedBricks or mUndo is touched.
void BBBManager::placeClickStickContent()
{
    if (!checkBrickCount(true))
    {
        return;
    }
    for (const B3BrickPtr& brick : mConnectivity.GetHeldBricks())
    {
        brick->unHighlightParts();
    }
    // The red outline of a place they could not go must not stay on the bricks once they are placed.
    unhighlightItems(getPartsOfBricks(mConnectivity.GetHeldBricks()));
    B3Brick::Set inserted;
    BRIK::QVSnapShot* state = nullptr;
    if (!mConnectivity.insertClickStick(inserted, state))
    {
        return;
    }
    mPlacedBricks.insert(inserted.begin(), inserted.end());
    // Without a state from the library, the bricks join the entered group and their undo entry
    // deletes them with a refund. With a state, their groups are left alone and undo hands the
    // state back to the library.
    if (state == nullptr && mCurrentGroup != nullptr)
    {
        const B3BrickGroupPtr group = AsGroup(mCurrentGroup);
        for (const B3BrickPtr& brick : inserted)
        {
            brick->setGroup(group);
        }
    }
    if (state != nullptr)
    {
        mUndo.Add(std::make_unique<LibraryUndoAction>(*this, state));
    }
    else
    {
        mUndo.Add(std::make_unique<InsertUndoAction>(*this, inserted));
    }
    clearConnectingBricks();
    updateGroundLevel();
}

// Empties the click stick without placing its content. The library gets mPlacedBricks for the
// bricks that return to the model; those that come out in discarded are refunded.
void BBBManager::returnClickStickContent()
{
    if (!ClickStickCarries())
    {
        return;
    }
    for (const B3BrickPtr& brick : mConnectivity.GetHeldBricks())
    {
        brick->unHighlightParts();
    }
    // Nor on bricks that go back to the model from a place they could not go.
    unhighlightItems(getPartsOfBricks(mConnectivity.GetHeldBricks()));
    B3Brick::Set discarded;
    mConnectivity.releaseClickStickContent(mPlacedBricks, discarded);
    refundBricks(convertBrickSetToInvoice(discarded));
    clearConnectingBricks();
    mBudgetDirty = true;
}

void BBBManager::copySelection()
{
    if (mSelection.empty())
    {
        return;
    }
    mConnectivity.fillScratchBrickList(getBrickObjects(getSelectionParts(mSelection)));
    clearSelection();
}

void BBBManager::cutSelection()
{
    if (mSelection.empty())
    {
        return;
    }
    // The clipboard is filled before the deletion, which clears the selection it is read from.
    mConnectivity.fillScratchBrickList(getBrickObjects(getSelectionParts(mSelection)));
    deleteSelection();
}

// Charges for the whole clipboard before a brick is made. Going over the brick limit only brings a
// warning here; placeClickStickContent is where it stops the player.
void BBBManager::pasteClipboard()
{
    if (!chargeBricks(convertBrickListToInvoice(mConnectivity.getScratchBrickList())))
    {
        return;
    }
    B3Brick::Set discarded;
    mConnectivity.placeScratchListOnClickStick(mPlacedBricks, discarded);
    refundBricks(convertBrickSetToInvoice(discarded));
    checkBrickCount(false);
}

// Empties the manager's own sets and records no undo entry. Outlines are removed and the refund is
// worked out first, while the sets still hold their items.
void BBBManager::clearScene(bool refund)
{
    clearSelection();
    setHover(nullptr);
    if (refund)
    {
        refundBricks(convertBrickSetToInvoice(mPlacedBricks));
    }
    mPlacedBricks.clear();
    mSelection.clear();
}

void BBBManager::clearSceneState()
{
    clearScene(false);
}

void BBBManager::putBrickOnClickStick(int32_t designID)
{
    clearSelection();
    B3Brick::Set discarded;
    mConnectivity.createBrickOnClickStick(designID, mCurrentColorID, mPlacedBricks, discarded);
    refundBricks(convertBrickSetToInvoice(discarded));
}

// Colours are matched to parts in set order, and a group uses none up. With colours {5, 6} and
// three parts, the first gets 5, the second 6 and the third mCurrentColorID; a null list gives
// each part mCurrentColorID.
void BBBManager::paintBricks(const B3BrickObject::Set& parts, const std::vector<int32_t>* colours)
{
    size_t index = 0;
    for (const B3BrickObjectPtr& item : parts)
    {
        if (item->IsGroup())
        {
            continue;
        }
        const int32_t colour = colours != nullptr
                                   ? (index < colours->size() ? (*colours)[index] : mCurrentColorID)
                                   : mCurrentColorID;
        static_cast<B3Part*>(item.data())->setColour(colour);
        ++index;
    }
    if (!parts.empty())
    {
        mBudgetDirty = true;
    }
}

bool BBBManager::getModelBounds(BRIK::BoundingBox& bounds)
{
    if (mConnectivity.getModelBounds(bounds))
    {
        return true;
    }
    bounds = BRIK::BoundingBox();
    return false;
}

// ---- Groups ----

void BBBManager::groupSelection()
{
    if (mSelection.size() < 2)
    {
        return;
    }
    const B3BrickObject::Set members(mSelection.begin(), mSelection.end());
    B3BrickGroupPtr group = mConnectivity.createGroup(members);
    if (group == nullptr)
    {
        return;
    }
    // A group made inside an entered group is nested there; otherwise getSelectable would no
    // longer find the entered group above its parts.
    if (mCurrentGroup != nullptr)
    {
        group->setGroup(AsGroup(mCurrentGroup));
    }
    mUndo.Add(std::make_unique<GroupUndoAction>(*this, group));
    selectOne(group, false);
    refreshHover();
}

void BBBManager::ungroupSelection()
{
    if (mSelection.size() != 1 || !(*mSelection.begin())->IsGroup())
    {
        return;
    }
    const B3BrickGroupPtr group = AsGroup(*mSelection.begin());
    // The entry collects the members in its constructor, so it must be made before removeGroup
    // dissolves the group. The direct children are likewise gathered first, to become the new
    // selection.
    mUndo.Add(std::make_unique<UngroupUndoAction>(*this, group));
    B3BrickObject::Set children;
    group->collectChildren(children);
    mConnectivity.removeGroup(group);
    setSelection(children, false);
    refreshHover();
}

// Dissolves the group again and records the inverse first, while the members can still be
// collected. The group is also left if it was entered and dropped from the selection, so neither
// goes on naming it.
void BBBManager::undoGroup(const B3BrickGroupPtr& group)
{
    if (group.data() == mCurrentGroup.data())
    {
        leaveGroup();
    }
    mUndo.Add(std::make_unique<UngroupUndoAction>(*this, group));
    mSelection.erase(B3BrickObjectPtr(group.data()));
    group->hideBounds();
    mConnectivity.removeGroup(group);
}

// Brings the same group object back, then attaches its former child groups and bricks. The
// recorded GroupUndoAction dissolves it once more on redo.
void BBBManager::undoUngroup(const B3BrickGroupPtr& group, const B3BrickObject::Set& childGroups,
                             const B3Brick::Set& bricks)
{
    mUndo.Add(std::make_unique<GroupUndoAction>(*this, group));
    mConnectivity.restoreGroup(group);
    for (const B3BrickObjectPtr& child : childGroups)
    {
        child->setGroup(group);
    }
    for (const B3BrickPtr& brick : bricks)
    {
        brick->setGroup(group);
    }
}

void BBBManager::enterGroup()
{
    if (mSelection.size() != 1 || !(*mSelection.begin())->IsGroup())
    {
        return;
    }
    mCurrentGroup = *mSelection.begin();
    clearSelection();
    refreshHover();
    // The outline comes last because clearSelection has just hidden the bounds of this same group,
    // which was the selected item.
    mCurrentGroup->showBounds(kEnteredGroupColour);
}

// Steps out by one level, to the parent group or to none. Selection and hover are renewed because
// getSelectable answers differently at each level.
void BBBManager::leaveGroup()
{
    if (mCurrentGroup == nullptr)
    {
        return;
    }
    mCurrentGroup->hideBounds();
    mCurrentGroup = mCurrentGroup->getParent();
    clearSelection();
    refreshHover();
    if (mCurrentGroup != nullptr)
    {
        mCurrentGroup->showBounds(kEnteredGroupColour);
    }
}

void BBBManager::updateGroupBounds()
{
    if (const B3BrickGroupPtr group = AsGroup(mCurrentGroup); group != nullptr)
    {
        group->refreshBounds();
    }
}

// ---- Undo ----

void BBBManager::undo()
{
    // While bricks are carried, the command only takes them off the click stick, and the history
    // stays where it is. redo does the same.
    if (ClickStickCarries())
    {
        returnClickStickContent();
        return;
    }
    mUndo.Undo();
}

void BBBManager::redo()
{
    if (ClickStickCarries())
    {
        returnClickStickContent();
        return;
    }
    mUndo.Redo();
}

// Adds an entry only when the library hands out a state; the entry then owns that state and
// releases it.
void BBBManager::commitHingeRotation()
{
    BRIK::QVSnapShot* state = nullptr;
    if (mConnectivity.snapshotHinge(state) && state != nullptr)
    {
        mUndo.Add(std::make_unique<LibraryUndoAction>(*this, state));
        updateGroundLevel();
    }
}
