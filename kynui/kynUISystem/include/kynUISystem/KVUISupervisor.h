#pragma once

#include "kyninput/InputEvent.h"

class BaseMessage;
class FxPlaybackManager;

// The in-game counterpart of the scene manager, which will run the head-up display and the in-game movie
// player; until the HUD is in the tree it is an input sink that takes nothing and answers no message.
class KVUISupervisor : public InputEvent
{
public:
    KVUISupervisor() : InputEvent(false, false, false) {}
    ~KVUISupervisor() override = default;

    // The UI interface puts the supervisor in front of the ordinary input sinks.
    void MakePrioritySink() { m_topPriority = true; }

    virtual void Run(float, float) {}
    virtual bool iSendMessage(BaseMessage*) { return false; }
    // The in-game movie player; none without the HUD.
    FxPlaybackManager* GetInGamePlayer() const { return nullptr; }
};
