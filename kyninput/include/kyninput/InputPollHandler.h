#pragma once

#include "kyninput/InputEvent.h"

#include <cstdint>
#include <map>

// What a poll handler keeps of one registered key, button or action.
struct InputState
{
    bool isDown = false;
    bool pressTaken = false;
    bool oneShot = false;
    bool isHeld = false;
    // A one-shot press no read has reported yet, kept past its release: a tap shorter than a frame still
    // counts, where reading the state alone would lose it.
    bool pressUnread = false;
};

// The mouse movement of the last read.
struct MouseMoveHandler
{
    void ProcessMouseFromInputSystem();

    float x = 0.0f;
    float y = 0.0f;
    float wheel = 0.0f;
};

// The active game pad's sticks and triggers of the last read.
struct GamePadMoveHandler
{
    void ProcessGamePadFromInputSystem();

    float leftX = 0.0f;
    float rightX = 0.0f;
    float leftY = 0.0f;
    float rightY = 0.0f;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    bool connected = false;
};

// A sink for code that polls: per registered key, button and action whether it is down, held or freshly
// pressed, and the mouse and game-pad movement on request.
class InputPollHandler : public InputEvent
{
public:
    InputPollHandler();
    ~InputPollHandler() override;

    void Activate();
    void Deactivate();
    bool IsActive() const { return m_active; }

    // An existing record is kept.
    void RegisterButton(uint8_t code) { m_buttons.try_emplace(code); }
    void RegisterKey(uint8_t code) { m_keys.try_emplace(code); }
    void RegisterAction(uint8_t id) { m_actions.try_emplace(id); }
    InputState* FindButton(uint8_t code) { return Find(m_buttons, code); }
    InputState* FindKey(uint8_t code) { return Find(m_keys, code); }
    InputState* FindAction(uint8_t id) { return Find(m_actions, id); }

    static bool SetOneShot(InputState* state, bool oneShot);
    // With oneShot, true once per press, also for a press released before the read.
    static bool IsPressed(InputState* state);
    static bool IsUp(const InputState* state) { return state != nullptr && !state->isDown; }
    static bool IsHeld(const InputState* state) { return state != nullptr && state->isHeld; }

    void ReleaseAll();
    void PollDevices();

    void KeyPressed(uint8_t code) override { Press(FindKey(code)); }
    void KeyReleased(uint8_t code) override { Release(FindKey(code)); }
    void KeyHeld(uint8_t code) override { Hold(FindKey(code)); }
    void ButtonPressed(uint8_t code, bool) override { Press(FindButton(code)); }
    void ButtonReleased(uint8_t code, bool) override { Release(FindButton(code)); }
    void ButtonHeld(uint8_t code, bool) override { Hold(FindButton(code)); }
    void VirtualActionPressed(uint8_t id, bool) override { Press(FindAction(id)); }
    void VirtualActionReleased(uint8_t id, bool) override { Release(FindAction(id)); }
    void VirtualActionHeld(uint8_t id, bool) override { Hold(FindAction(id)); }

    MouseMoveHandler m_mouse;
    GamePadMoveHandler m_gamepad;

private:
    using StateMap = std::map<uint8_t, InputState>;
    static InputState* Find(StateMap& states, uint8_t key);
    static void Press(InputState* state);
    static void Release(InputState* state);
    static void Hold(InputState* state);

    StateMap m_buttons;
    StateMap m_keys;
    StateMap m_actions;
    bool m_active = false;
};
