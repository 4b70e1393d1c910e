#pragma once

#include "kyninput/InputEvent.h"

class BBBManager;

// The build mode's input sink: registered with the input interface while build mode is active, it owns the
// cursor and turns the player's keys and mouse into the manager's camera moves and tool actions.
class BBBInputHandler : public InputEvent
{
public:
    BBBInputHandler() : InputEvent(false, false, false) { m_controlsCursor = true; }

    void SetManager(BBBManager* manager) { mManager = manager; }
    BBBManager* GetManager() const { return mManager; }
    // Each frame while build mode is active.
    void Frame(float) {}
    // Forgets what a key or mouse action held when build mode is left.
    void Reset() {}

private:
    BBBManager* mManager = nullptr;
};
