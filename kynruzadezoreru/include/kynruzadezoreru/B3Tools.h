#pragma once

#include "kynruzadezoreru/B3Behavior.h"
#include "kynruzadezoreru/B3Part.h"
#include "kynruzadezoreru/B3Tool.h"

#include "kynresmgr2/Marquee.h"
#include "platform/engine/NiPoint3.h"

#include <memory>

// The tools that select by click and marquee: a click selects the selectable under the mouse (toggling it
// with ctrl or shift), a drag from empty space draws a marquee whose contents replace the selection.
class B3ToolMultiselect : public B3ToolBase
{
public:
    B3ToolMultiselect(int32_t mode, const NiColorA& highlight, BBBManager& manager);
    bool isSelecting() const override { return mSelecting; }
    void Startup() override;
    void Shutdown() override;
    void deactivateTool() override;
    void doLeftMouseUpAction(int32_t modifiers, const NiPoint2& position) override;
    void doLeftMouseDragAction(int32_t modifiers, const NiPoint2& position,
                               const NiPoint2& previous) override;
    // What the tool does once a click or marquee has set the selection.
    virtual void selectionComplete() = 0;
    Marquee& GetMarquee() { return *mMarquee; }

protected:
    // The click and marquee handling of a release.
    void clickOrMarqueeUp(int32_t modifiers, const NiPoint2& position);
    void finishMarquee(bool notify);

    bool mSelecting = false;
    NiPoint2 mMarqueeStart{0.0f, 0.0f};
    NiPoint2 mMarqueeEnd{0.0f, 0.0f};
    std::unique_ptr<Marquee> mMarquee;
};

// Tool 0: selects, and a drag from a brick carries the selection; the release places what is carried.
class B3ToolSelect : public B3ToolMultiselect
{
public:
    B3ToolSelect(int32_t mode, const NiColorA& highlight, BBBManager& manager, int32_t cursor = kCursor);
    void activateTool() override;
    void deactivateTool() override;
    void doLeftMouseDownAction(int32_t modifiers, const NiPoint2& position) override;
    void doLeftMouseUpAction(int32_t modifiers, const NiPoint2& position) override;
    void doLeftMouseDragAction(int32_t modifiers, const NiPoint2& position,
                               const NiPoint2& previous) override;
    void selectionComplete() override {}

    static constexpr int32_t kCursor = 2;
    static constexpr int32_t kCarryingCursor = 5;

protected:
    int32_t mCursor;
    B3PartPtr mGrabbedPart;
    NiPoint3 mGrabPoint = NiPoint3::ZERO;
};

// Tool 6: as tool 0, and a click or marquee grows the selection to every brick joined to it.
class B3ToolSelectConnected : public B3ToolSelect
{
public:
    B3ToolSelectConnected(const NiColorA& highlight, BBBManager& manager);
    void doLeftMouseUpAction(int32_t modifiers, const NiPoint2& position) override;

    static constexpr int32_t kConnectedCursor = 13;

private:
    void growSelection();
};

// Tool 1: paints what it selects in the current colour (one undo entry per paint that changes a part).
class B3ToolPaint : public B3ToolMultiselect
{
public:
    using B3ToolMultiselect::B3ToolMultiselect;
    void activateTool() override;
    void applyToSelection() override { paintSelection(); }
    void selectionComplete() override;
    bool paintSelection();
};

// Tool 2: clones what it selects onto the click stick, showing how many copies the bricks bag pays for.
class B3ToolClone : public B3ToolMultiselect
{
public:
    using B3ToolMultiselect::B3ToolMultiselect;
    void activateTool() override;
    void doLeftMouseUpAction(int32_t modifiers, const NiPoint2& position) override;
    void doMouseMoveAction(const NiPoint2& position, const NiPoint2& previous) override;
    void selectionComplete() override;

    static constexpr int32_t kCursor = 18;
    static constexpr int32_t kCannotCursor = 17;
};

// Tool 3: deletes what it selects.
class B3ToolDelete : public B3ToolMultiselect
{
public:
    using B3ToolMultiselect::B3ToolMultiselect;
    void activateTool() override;
    void selectionComplete() override;
};

// Tool 4: a click on a part makes its hinge active (again: the part's next hinge); a press on a widget turns
// the hinge by the mouse, dragged or after a click until the next one, recorded as one undo entry.
class B3ToolHinge : public B3ToolBase
{
public:
    enum State : int32_t
    {
        kIdle = 0,
        kPressed = 1,
        kDragging = 2,
        kTurning = 3,
    };
    static constexpr float kDefaultMouseScalar = 0.00425f;
    static constexpr int32_t kCursor = 21;

    B3ToolHinge(int32_t mode, const NiColorA& highlight, BBBManager& manager)
        : B3ToolBase(mode, highlight, manager)
    {
    }
    void Startup() override;
    void activateTool() override;
    void deactivateTool() override;
    void doLeftMouseDownAction(int32_t modifiers, const NiPoint2& position) override;
    void doLeftMouseUpAction(int32_t modifiers, const NiPoint2& position) override;
    void doLeftMouseDragAction(int32_t modifiers, const NiPoint2& position,
                               const NiPoint2& previous) override;
    void doMouseMoveAction(const NiPoint2& position, const NiPoint2& previous) override;
    // The screen direction in which mouse movement turns the hinge, from the press point (world space).
    void calculateHingeMouseDirection(const NiPoint3& clickPoint);

    int32_t GetState() const { return mState; }
    float GetMouseScalar() const { return mMouseScalar; }

private:
    int32_t mState = kIdle;
    float mMouseScalar = kDefaultMouseScalar;
    NiPoint2 mScreenDirection{0.0f, 0.0f};
    B3PartPtr mPressedPart;
};

// Tool 5: holds one behaviour from an object-kind item and swaps it with the clicked part's (one undo entry
// per swap).
class B3ToolBehavior : public B3ToolBase
{
public:
    static constexpr int32_t kHoldingCursor = 22;
    static constexpr int32_t kEmptyCursor = 23;

    B3ToolBehavior(const NiColorA& highlight, BBBManager& manager) : B3ToolBase(kBehavior, highlight, manager)
    {
    }
    void activateTool() override;
    void deactivateTool() override;
    void useInventoryItem(const InventoryItem& item) override;
    void doLeftMouseDownAction(int32_t modifiers, const NiPoint2& position) override;
    void doLeftMouseUpAction(int32_t modifiers, const NiPoint2& position) override;
    void setHeldBehavior(B3Behavior* behavior);
    B3Behavior* GetHeldBehavior() const { return mHeldBehavior; }

private:
    B3BehaviorPtr mHeldBehavior;
    B3Part* mPressedPart = nullptr;
};
