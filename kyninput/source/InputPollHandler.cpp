/*
 * Input is kept here as state to be polled: Press, Release and Hold write InputState flags,
 * IsPressed reads them, and PollDevices copies the current mouse and gamepad values from the input
 * interface. The handler is itself a sink, registered on construction and unregistered on
 * destruction. One-shot states report a press once, so reading them changes them.
 */
#include "kyninput/InputPollHandler.h"

#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6012.h"
#include "kyninterface/KYNInterfaceTable.h"

void MouseMoveHandler::ProcessMouseFromInputSystem()
{
    InputMsg6009 message;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &message, KYN_MSG_SITE);
    // Each call replaces the previous movement and adds nothing up.
    x = static_cast<float>(message.dx);
    y = static_cast<float>(message.dy);
    wheel = static_cast<float>(message.wheel);
}

void GamePadMoveHandler::ProcessGamePadFromInputSystem()
{
    InputMsg6012 message;
    // The axes are copied whatever the result, so read them together with connected.
    connected = GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &message, KYN_MSG_SITE);
    leftX = message.leftX;
    rightX = message.rightX;
    leftY = message.leftY;
    rightY = message.rightY;
    leftTrigger = message.leftTrigger;
    rightTrigger = message.rightTrigger;
}

InputPollHandler::InputPollHandler() : InputEvent(false, false, false)
{
    Activate();
}

InputPollHandler::~InputPollHandler()
{
    Deactivate();
}

void InputPollHandler::Activate()
{
    // Without an input interface the handler stays inactive, and a later call can still register
    // it.
    if (!m_active && GetKYNInterfaceTable().GetInterface(KYN_INTERFACE_INPUT) != nullptr)
    {
        RegisterSelf();
        m_active = true;
    }
}

void InputPollHandler::Deactivate()
{
    if (m_active && GetKYNInterfaceTable().GetInterface(KYN_INTERFACE_INPUT) != nullptr)
    {
        UnregisterSelf();
        m_active = false;
    }
}

// Fails only on a null state, which is what Find returns for an unknown key.
bool InputPollHandler::SetOneShot(InputState* state, bool oneShot)
{
    if (state == nullptr)
    {
        return false;
    }
    state->oneShot = oneShot;
    // A tap kept for one kind of read is not one for the other: switching back would report a press that no
    // key is making.
    state->pressUnread = false;
    return true;
}

bool InputPollHandler::IsPressed(InputState* state)
{
    if (state == nullptr)
    {
        return false;
    }
    if (!state->oneShot)
    {
        return state->isDown;
    }
    const bool unread = state->pressUnread;
    // Cleared on every one-shot read, so a press already reported while down is not reported again
    // after release. A press and release between two reads gives true once, then false.
    state->pressUnread = false;
    if (!state->isDown)
    {
        return unread;
    }
    if (state->pressTaken)
    {
        return false;
    }
    // While the key stays down, the first read gives true and later ones false until Release
    // resets this.
    state->pressTaken = true;
    return true;
}

void InputPollHandler::ReleaseAll()
{
    for (StateMap* states : {&m_buttons, &m_keys, &m_actions})
    {
        for (auto& [key, state] : *states)
        {
            Release(&state);
            // Whatever was pressed before an interruption is not a press for the frames after it.
            state.pressUnread = false;
        }
    }
}

void InputPollHandler::PollDevices()
{
    m_mouse.ProcessMouseFromInputSystem();
    m_gamepad.ProcessGamePadFromInputSystem();
}

InputState* InputPollHandler::Find(StateMap& states, uint8_t key)
{
    const auto found = states.find(key);
    return found != states.end() ? &found->second : nullptr;
}

void InputPollHandler::Press(InputState* state)
{
    if (state != nullptr)
    {
        // A repeated press of a key held down is the same press; only one-shot reads keep a tap.
        state->pressUnread = state->pressUnread || (state->oneShot && !state->isDown);
        // Set last, since the line above needs the old value to tell a new press from a repeat.
        state->isDown = true;
    }
}

void InputPollHandler::Release(InputState* state)
{
    if (state != nullptr)
    {
        // pressUnread is left alone, so a tap shorter than the polling interval survives.
        state->pressTaken = false;
        state->isHeld = false;
        state->isDown = false;
    }
}

void InputPollHandler::Hold(InputState* state)
{
    if (state != nullptr)
    {
        state->isHeld = true;
    }
}
