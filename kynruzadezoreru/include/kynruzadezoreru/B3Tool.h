#pragma once

#include "gamemessages/InventoryItem.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>

class BBBManager;

// One of the seven build tools, made once with the manager and kept for the process: its tool mode id and
// its highlight colour. Started on every entry, shut down on every exit, activated while it is the current
// tool; what each tool does with the left button, the mouse and the selection is its own. Modifiers are
// the bits 1 ctrl, 2 shift, 4 alt; positions are screen pixels. The right and middle buttons belong to the
// camera and never reach a tool.
class B3Tool : public NiRefObject
{
public:
    enum Mode : int32_t
    {
        kSelect = 0,
        kPaint = 1,
        kClone = 2,
        kDelete = 3,
        kHinge = 4,
        kBehavior = 5,
        kSelectConnected = 6,
        kModeCount = 7,
    };
    enum Modifier : int32_t
    {
        kCtrl = 1,
        kShift = 2,
        kAlt = 4,
    };

    B3Tool(int32_t mode, const NiColorA& highlight) : mHighlight(highlight), mMode(mode) {}

    int32_t GetMode() const { return mMode; }
    const NiColorA& GetHighlightColor() const { return mHighlight; }

    virtual bool isSelecting() const = 0;
    virtual void Startup() {}
    virtual void Shutdown() {}
    virtual void activateTool() {}
    virtual void deactivateTool() {}
    // Applies the tool (the paint tool: the current colour) to the selection.
    virtual void applyToSelection() {}
    virtual void useInventoryItem(const InventoryItem&) {}
    virtual void doLeftMouseDownAction(int32_t, const NiPoint2&) {}
    virtual void doLeftMouseUpAction(int32_t, const NiPoint2&) {}
    virtual void doLeftMouseDragAction(int32_t, const NiPoint2&, const NiPoint2&) {}
    virtual void doMouseMoveAction(const NiPoint2&, const NiPoint2&) {}

private:
    NiColorA mHighlight;
    int32_t mMode;
};

using B3ToolPtr = NiPointer<B3Tool>;

// A tool working for the manager that made it.
class B3ToolBase : public B3Tool
{
public:
    B3ToolBase(int32_t mode, const NiColorA& highlight, BBBManager& manager)
        : B3Tool(mode, highlight), mManager(manager)
    {
    }
    bool isSelecting() const override { return false; }
    BBBManager& GetManager() const { return mManager; }

protected:
    BBBManager& mManager;
};
