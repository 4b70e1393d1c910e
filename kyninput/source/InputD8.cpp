/*
 * Polls the pads and the mouse once a frame, compares the mouse buttons with the state kept from
 * before and sends each difference to the input interface as a message. The mouse part runs only
 * after CreateMouse has succeeded. UpdateTimers has to be called with the frame's seconds, since
 * UpdateInput and IsButtonHeld both judge a hold by the times it adds up. Of the pads, the
 * connected one with the lowest index is active, and its keystrokes and sticks alone are passed
 * on.
 */
#include "kyninput/InputD8.h"

#include "kyninput/InputEventMsg.h"
#include "kyninput/InputEventType.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6012.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <algorithm>
#include <utility>

namespace
{
// The slot is added to this, so the three mouse buttons get the codes 223, 224 and 225.
constexpr uint8_t kFirstMouseCode = 223;
constexpr int32_t kLeftThumbDeadZone = 7849;
constexpr int32_t kRightThumbDeadZone = 8689;
constexpr uint8_t kTriggerThreshold = 30;

// The pad keys that become events, with their codes; every other key (the other stick directions) is ignored.
constexpr std::pair<uint16_t, uint8_t> kPadCodes[] = {
    {0x5800, 227}, {0x5801, 228}, {0x5802, 229}, {0x5803, 230}, {0x5804, 231}, {0x5805, 232},
    {0x5810, 233}, {0x5811, 234}, {0x5812, 235}, {0x5813, 236}, {0x5814, 237}, {0x5815, 238},
    {0x5816, 239}, {0x5823, 240}, {0x5822, 241}, {0x5817, 242}, {0x5806, 243}, {0x5807, 244},
};

uint8_t PadCode(uint16_t virtualKey)
{
    for (const auto& [key, code] : kPadCodes)
    {
        if (key == virtualKey)
        {
            return code;
        }
    }
    // 0 stands for "no event" to SendGamepadKeys, so no table entry may use it as its code.
    return 0;
}

float StickAxis(int32_t value)
{
    // The clamp is for -32768, which would otherwise come out slightly below -1.
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

// Square dead zone: both axes inside it read 0, one outside keeps both.
void DeadZone(int32_t& x, int32_t& y, int32_t zone)
{
    // With the left zone of 7849, (8000, 100) keeps both values while (7000, 100) becomes (0, 0).
    // Nothing is rescaled, so an axis jumps from 0 to about 0.24 at the edge.
    if (x > -zone && x < zone && y > -zone && y < zone)
    {
        x = 0;
        y = 0;
    }
}
} // namespace

InputD8::InputD8(KYNInterfaceTable& table, InputDevices* devices) : m_table(table), m_devices(devices)
{
    m_swapButtons = devices != nullptr && devices->GetSwapButtons();
}

bool InputD8::CreateMouse()
{
    // UpdateInput uses m_devices without a null check once this flag is set, so it may be true
    // only with devices present.
    m_hasMouse = m_devices != nullptr && m_devices->CreateMouse() && m_devices->AcquireMouse();
    return m_hasMouse;
}

void InputD8::SendEvent(int32_t type, uint8_t code, bool fromMouse)
{
    InputEventMsg event;
    event.eventType = type;
    event.code = code;
    event.fromMouse = fromMouse;
    m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &event, KYN_MSG_SITE);
}

void InputD8::UpdateInput()
{
    // Comes before the returns for a missing mouse or focus, which would otherwise skip the pads
    // as well.
    PollGamepads();
    if (!m_hasMouse)
    {
        return;
    }
    // A failed read is answered by acquiring the mouse again and one more try in the same frame.
    if (!m_devices->ReadMouse(m_mouseState))
    {
        m_devices->AcquireMouse();
        m_devices->ReadMouse(m_mouseState);
    }
    InputMsg6006 focus;
    m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &focus, KYN_MSG_SITE);
    InputDevices::ButtonChange change;
    if (!focus.hasFocus)
    {
        // What changed without the focus is not the game's; the state of the first read with it tells where
        // the buttons are then.
        while (m_devices->ReadButtonChange(change))
        {
        }
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    InputDevices::Rect client;
    // The steps build on each other: ScreenToClient converts x and y in place. If one fails, the
    // cursor keeps its last position.
    if (m_devices->GetCursorScreenPosition(x, y) && m_devices->ScreenToClient(x, y) &&
        m_devices->GetClientRect(client))
    {
        // std::clamp needs its lower bound not above the upper one; the max keeps that so for an
        // inverted rectangle.
        m_cursorX = std::clamp(x, client.left, std::max(client.left, client.right));
        m_cursorY = std::clamp(y, client.top, std::max(client.top, client.bottom));
    }
    // Every press and release since the last read, in order, so that a click shorter than a frame counts;
    // the state below then only tells what no change reported.
    while (m_devices->ReadButtonChange(change))
    {
        // A change that matches the known state is dropped, so a press is not sent twice. Down and
        // up within one frame send a press and a release and leave the button up, and the state
        // loop then has nothing to add.
        if (change.slot < m_buttonDown.size() && change.down != m_buttonDown[change.slot])
        {
            m_buttonDown[change.slot] = change.down;
            if (change.down)
            {
                // A new press starts its own hold, even when the release before it fell in this frame too.
                m_heldTime[change.slot] = 0.0f;
            }
            SendEvent(static_cast<int32_t>(change.down ? InputEventType::ButtonPressed
                                                       : InputEventType::ButtonReleased),
                      static_cast<uint8_t>(kFirstMouseCode + change.slot), true);
        }
    }
    for (size_t slot = 0; slot < m_buttonDown.size(); ++slot)
    {
        const uint8_t code = static_cast<uint8_t>(kFirstMouseCode + slot);
        if (m_mouseState.buttons[slot] != 0)
        {
            if (!m_buttonDown[slot])
            {
                SendEvent(static_cast<int32_t>(InputEventType::ButtonPressed), code, true);
            }
            else if (m_heldTime[slot] >= kHeldSeconds)
            {
                // Goes out every frame while the hold lasts. With frames of 0.04 s the time
                // reaches 0.16 at the fourth UpdateTimers call, and the next UpdateInput sends the
                // first one.
                SendEvent(static_cast<int32_t>(InputEventType::ButtonHeld), code, true);
            }
            m_buttonDown[slot] = true;
        }
        else
        {
            if (m_buttonDown[slot])
            {
                SendEvent(static_cast<int32_t>(InputEventType::ButtonReleased), code, true);
            }
            m_buttonDown[slot] = false;
        }
    }
}

void InputD8::UpdateTimers(float seconds)
{
    for (size_t slot = 0; slot < m_heldTime.size(); ++slot)
    {
        // Goes by the state of the last mouse read, so a button that is up there starts again from
        // 0.
        m_heldTime[slot] = m_mouseState.buttons[slot] != 0 ? m_heldTime[slot] + seconds : 0.0f;
    }
}

bool InputD8::IsButtonHeld(int32_t slot) const
{
    return slot >= 0 && slot < 3 && m_mouseState.buttons[slot] != 0 &&
           m_heldTime[static_cast<size_t>(slot)] >= kHeldSeconds;
}

void InputD8::SetButtonDoubleClicked(int32_t number)
{
    int32_t slot = number;
    if (m_swapButtons && (number == 0 || number == 1))
    {
        // With swapped buttons the logical left button (0) becomes slot 1 and is sent as code 224;
        // the middle button stays 2.
        slot = 1 - number;
    }
    // A number past the three buttons would name no code of the mouse.
    if (slot < 0 || slot > 2)
    {
        return;
    }
    SendEvent(static_cast<int32_t>(InputEventType::ButtonDoubleClicked),
              static_cast<uint8_t>(kFirstMouseCode + slot), false);
}

void InputD8::PollGamepads()
{
    // kNoPad is above every pad index, so the first connected pad always passes the "lower than"
    // test in PollGamepad. With pads 1 and 3 connected, 1 stays active.
    m_activePad = kNoPad;
    for (uint32_t user = 0; user < m_pads.size(); ++user)
    {
        PollGamepad(user);
    }
    if (m_activePad < kNoPad)
    {
        SendGamepadKeys();
    }
}

void InputD8::PollGamepad(uint32_t user)
{
    if (user >= m_pads.size())
    {
        return;
    }
    Pad& pad = m_pads[user];
    InputDevices::PadReading reading;
    if (m_devices == nullptr || !m_devices->ReadPad(user, reading))
    {
        // The old sticks and buttons stay in the record, so they mean nothing unless connected is
        // true.
        pad.connected = false;
        return;
    }
    pad.connected = true;
    pad.buttons = reading.buttons;
    // Copies, because DeadZone changes both axes of a stick in place.
    int32_t leftX = reading.leftX;
    int32_t leftY = reading.leftY;
    int32_t rightX = reading.rightX;
    int32_t rightY = reading.rightY;
    DeadZone(leftX, leftY, kLeftThumbDeadZone);
    DeadZone(rightX, rightY, kRightThumbDeadZone);
    pad.leftX = StickAxis(leftX);
    pad.leftY = StickAxis(leftY);
    pad.rightX = StickAxis(rightX);
    pad.rightY = StickAxis(rightY);
    // A reading of 29 gives 0 and one of 30 gives about 0.118.
    pad.leftTrigger = reading.leftTrigger < kTriggerThreshold ? 0.0f : reading.leftTrigger / 255.0f;
    pad.rightTrigger = reading.rightTrigger < kTriggerThreshold ? 0.0f : reading.rightTrigger / 255.0f;
    // Can only lower the active index; clearing it is left to PollGamepads.
    if (user < m_activePad)
    {
        m_activePad = user;
    }
}

void InputD8::SendGamepadKeys()
{
    if (m_activePad >= kNoPad || m_devices == nullptr)
    {
        return;
    }
    InputDevices::PadKeystroke keystroke;
    // Empties the active pad's queue, skipped keystrokes included. Repeats are dropped, so a pad
    // button sends a press and a release but no held events.
    while (m_devices->ReadPadKeystroke(m_activePad, keystroke))
    {
        const uint8_t code = PadCode(keystroke.virtualKey);
        if ((keystroke.flags & InputDevices::PadKeystroke::kRepeat) != 0 || code == 0)
        {
            continue;
        }
        if ((keystroke.flags & InputDevices::PadKeystroke::kKeyDown) != 0)
        {
            SendEvent(static_cast<int32_t>(InputEventType::ButtonPressed), code, false);
        }
        else if ((keystroke.flags & InputDevices::PadKeystroke::kKeyUp) != 0)
        {
            SendEvent(static_cast<int32_t>(InputEventType::ButtonReleased), code, false);
        }
    }
}

bool InputD8::GetActiveGamepadState(InputMsg6012& reply) const
{
    // Without an active pad the reply is left as the sender made it.
    if (m_activePad >= kNoPad)
    {
        return false;
    }
    const Pad& pad = m_pads[m_activePad];
    reply.leftX = pad.leftX;
    reply.leftY = pad.leftY;
    reply.rightX = pad.rightX;
    reply.rightY = pad.rightY;
    reply.leftTrigger = pad.leftTrigger;
    reply.rightTrigger = pad.rightTrigger;
    return true;
}
