#pragma once

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>

class BBBManager;

// One of the seven build tools, made once with the manager and kept for the process: its tool mode id, its
// highlight colour and the manager it works for. Started on every entry, shut down on every exit, activated
// while it is the current tool; what each tool does with the mouse and the selection is its own.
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

    B3Tool(int32_t mode, const NiColorA& highlight, BBBManager& manager)
        : mMode(mode), mHighlight(highlight), mManager(manager)
    {
    }

    int32_t GetMode() const { return mMode; }
    const NiColorA& GetHighlightColor() const { return mHighlight; }
    BBBManager& GetManager() const { return mManager; }

    void Startup() {}
    void Shutdown() {}
    void activateTool() {}
    void deactivateTool() {}
    // Applies the tool (the paint tool: the current colour) to the selection.
    void applyToSelection() {}

private:
    int32_t mMode;
    NiColorA mHighlight;
    BBBManager& mManager;
};

using B3ToolPtr = NiPointer<B3Tool>;
