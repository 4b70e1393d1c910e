#pragma once

#include <cstdint>

// Base of everything that reacts to input: registered with the input interface, it is offered every raw
// event, the actions bound to it, typed characters and the notice that input was interrupted.
class InputEvent
{
public:
    InputEvent(bool exclusive, bool reservedFlag, bool topPriority);
    virtual ~InputEvent();

    InputEvent(const InputEvent&) = delete;
    InputEvent& operator=(const InputEvent&) = delete;

    virtual void KeyPressed(uint8_t) {}
    virtual void KeyReleased(uint8_t) {}
    virtual void KeyHeld(uint8_t) {}
    virtual void KeyDoubleClicked(uint8_t) {}
    virtual void ButtonPressed(uint8_t, bool) {}
    virtual void ButtonReleased(uint8_t, bool) {}
    virtual void ButtonHeld(uint8_t, bool) {}
    virtual void ButtonDoubleClicked(uint8_t, bool) {}
    virtual void VirtualActionPressed(uint8_t, bool) {}
    virtual void VirtualActionReleased(uint8_t, bool) {}
    virtual void VirtualActionHeld(uint8_t, bool) {}
    virtual void VirtualActionDoubleClicked(uint8_t, bool) {}
    virtual void InputInterrupted() {}
    virtual void CharacterTyped(uint8_t) {}

    // One list entry at most through the registered flag.
    void RegisterSelf();
    void UnregisterSelf();
    // Asks the input interface to offer the current event to no further sink; called from inside a handler.
    static void EndCurrentEventDistribution();

    bool IsExclusive() const { return m_exclusive; }
    bool IsTopPriority() const { return m_topPriority; }
    bool IsRegistered() const { return m_registered; }

    // The first sink of the list with controlsCursor decides the cursor's visibility and image every frame.
    bool m_controlsCursor = false;
    bool m_cursorVisible = true;
    int32_t m_cursorId = 0;

protected:
    bool m_exclusive;
    bool m_reservedFlag;
    bool m_topPriority;
    bool m_registered = false;
};
