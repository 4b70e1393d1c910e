#pragma once

#include "kynUISystem/UISceneCallbacks.h"

#include "kyninput/InputEvent.h"

#include <cstdint>

// An input sink of the UI: every key, button, action and typed character becomes one input record (kinds 0,
// 1, 2, 4 to 10 and 12) handed to InputHandler, which decides what it takes.
class KVUIInputSink : public InputEvent
{
public:
    KVUIInputSink() : InputEvent(false, false, false) {}

    // The UI interface puts its sinks in front of the ordinary ones.
    void MakePrioritySink() { m_topPriority = true; }

    virtual bool InputHandler(const KVUIInputRecord& record, bool fromMouse) = 0;

    void KeyPressed(uint8_t code) override { InputHandler({0, code, 0}, false); }
    void KeyReleased(uint8_t code) override { InputHandler({1, code, 0}, false); }
    void KeyHeld(uint8_t code) override { InputHandler({2, code, 0}, false); }
    void ButtonPressed(uint8_t code, bool fromMouse) override
    {
        InputHandler({4, code, fromMouse}, fromMouse);
    }
    void ButtonReleased(uint8_t code, bool fromMouse) override
    {
        InputHandler({5, code, fromMouse}, fromMouse);
    }
    void ButtonHeld(uint8_t code, bool fromMouse) override { InputHandler({6, code, fromMouse}, fromMouse); }
    void ButtonDoubleClicked(uint8_t code, bool fromMouse) override
    {
        InputHandler({7, code, fromMouse}, fromMouse);
    }
    void VirtualActionPressed(uint8_t code, bool fromMouse) override
    {
        InputHandler({8, code, fromMouse}, fromMouse);
    }
    void VirtualActionReleased(uint8_t code, bool fromMouse) override
    {
        InputHandler({9, code, fromMouse}, fromMouse);
    }
    void VirtualActionHeld(uint8_t code, bool fromMouse) override
    {
        InputHandler({10, code, fromMouse}, fromMouse);
    }
    void CharacterTyped(uint8_t code) override { InputHandler({12, code, 0}, false); }
};
