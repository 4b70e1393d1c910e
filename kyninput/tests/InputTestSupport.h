/*
 * Test doubles and send helpers for driving the input interface without real hardware. A test
 * sends events through the process-wide interface table, and the recording sinks write what
 * reaches them into a journal that several sinks can share, so one list shows the order across
 * them. The fake devices answer from public fields that the test sets beforehand, and they write
 * cursor moves, clip changes and call counts back into fields that it checks afterwards.
 */
#pragma once

#include "kyninput/InputEvent.h"
#include "kyninput/InputEventMsg.h"
#include "kyninput/KYNInputInterface.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "platform/window/InputDevices.h"

#include <functional>
#include <string>
#include <vector>

// One line per delivery to a recording sink, in order: "A key 17", "B action 0".
using SinkJournal = std::vector<std::string>;

// A sink that journals every delivery under its name and runs an optional reaction afterwards.
class RecordingSink : public InputEvent
{
public:
    // The journal is held by reference and must outlive the sink.
    RecordingSink(std::string name, SinkJournal& journal, bool exclusive = false, bool topPriority = false)
        : InputEvent(exclusive, false, topPriority), m_name(std::move(name)), m_journal(journal)
    {
    }

    void KeyPressed(uint8_t code) override { Note("key", code); }
    void KeyReleased(uint8_t code) override { Note("keyup", code); }
    void ButtonPressed(uint8_t code, bool fromMouse) override { Note(fromMouse ? "mouse" : "button", code); }
    void ButtonReleased(uint8_t code, bool fromMouse) override
    {
        Note(fromMouse ? "mouseup" : "buttonup", code);
    }
    // Held, double and actionup drop the mouse flag, so their journal lines read the same for
    // either source.
    void ButtonHeld(uint8_t code, bool) override { Note("held", code); }
    void ButtonDoubleClicked(uint8_t code, bool) override { Note("double", code); }
    void VirtualActionPressed(uint8_t id, bool fromMouse) override
    {
        Note(fromMouse ? "mouseaction" : "action", id);
    }
    void VirtualActionReleased(uint8_t id, bool) override { Note("actionup", id); }
    void CharacterTyped(uint8_t code) override { Note("char", code); }
    void InputInterrupted() override { Note("interrupted", 0); }

    // Gets the same text and value as the journal line, without the sink's name.
    std::function<void(const std::string& what, uint8_t value)> react;

private:
    void Note(const char* what, uint8_t value)
    {
        // The uint8_t is promoted to int here, so code 65 is journaled as "65", not as a letter.
        // The line goes in before the reaction runs, so deliveries the reaction causes appear
        // after it.
        m_journal.push_back(m_name + " " + what + " " + std::to_string(value));
        // Calling an empty std::function would throw.
        if (react)
        {
            react(what, value);
        }
    }

    std::string m_name;
    SinkJournal& m_journal;
};

inline bool SendInput(BaseMessage& message)
{
    // KYN_MSG_SITE expands here, so the message is stamped with this helper as its site, not with
    // the calling test.
    return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &message, KYN_MSG_SITE);
}

// Drops the handler's answer; a test that needs it builds the message and calls SendInput itself.
inline void SendEvent(InputEventType type, uint8_t code, bool fromMouse = false, bool isRepeat = false)
{
    InputEventMsg event;
    event.eventType = static_cast<int32_t>(type);
    event.code = code;
    event.fromMouse = fromMouse;
    event.isRepeat = isRepeat;
    SendInput(event);
}

// Devices whose mouse, cursor, pads and keystrokes a test sets, counting the calls that change the system.
class FakeInputDevices : public InputDevices
{
public:
    bool CreateMouse() override { return hasMouse; }
    bool ReadMouse(MouseReading& reading) override
    {
        // With failReads at 2, the first two reads fail and leave the reading untouched, and the
        // third succeeds.
        if (failReads > 0)
        {
            --failReads;
            return false;
        }
        reading = mouse;
        return true;
    }
    bool AcquireMouse() override
    {
        // Counted before the answer, so refused attempts count too.
        ++acquires;
        return hasMouse;
    }
    bool ReadButtonChange(ButtonChange& change) override
    {
        if (buttonChanges.empty())
        {
            return false;
        }
        // Copied out before the erase, which destroys the front element.
        change = buttonChanges.front();
        buttonChanges.erase(buttonChanges.begin());
        return true;
    }
    bool GetSwapButtons() const override { return swapButtons; }
    bool GetCursorScreenPosition(int32_t& x, int32_t& y) override
    {
        x = screenX;
        y = screenY;
        return true;
    }
    bool SetCursorScreenPosition(int32_t x, int32_t y) override
    {
        screenX = x;
        screenY = y;
        ++warps;
        return true;
    }
    bool GetClientRect(Rect& rect) override
    {
        // The rectangle is written even when the answer is false.
        rect = client;
        return clientReadable;
    }
    bool ClientToScreen(int32_t& x, int32_t& y) override
    {
        // With the default window offset, client (10, 10) becomes screen (110, 60); ScreenToClient
        // reverses it.
        x += windowX;
        y += windowY;
        return true;
    }
    bool ScreenToClient(int32_t& x, int32_t& y) override
    {
        x -= windowX;
        y -= windowY;
        return true;
    }
    int32_t ShowSystemCursor(bool show) override
    {
        ++cursorCalls;
        // Calls nest: two hides from 0 give -2, and it takes two shows to return to 0.
        displayCounter += show ? 1 : -1;
        return displayCounter;
    }
    bool GetCursorClipRect(Rect& rect) override
    {
        rect = clip;
        return true;
    }
    void SetCursorClipRect(const Rect& rect) override
    {
        clip = rect;
        ++clipSets;
    }
    bool ReadPad(uint32_t user, PadReading& reading) override
    {
        // The range test comes first, so padConnected is never indexed past its end.
        if (user >= 4 || !padConnected[user])
        {
            return false;
        }
        reading = pads[user];
        return true;
    }
    bool ReadPadKeystroke(uint32_t user, PadKeystroke& keystroke) override
    {
        // Keystrokes are served oldest first, whether or not padConnected is set for the pad.
        std::vector<PadKeystroke>& queue = keystrokes[user];
        if (queue.empty())
        {
            return false;
        }
        keystroke = queue.front();
        queue.erase(queue.begin());
        return true;
    }
    // Ids start at 1, so 0 is not the id of a newly created cursor.
    uint32_t CreateColorCursor(const CursorFile&) override { return ++createdCursors; }
    void SetCursorImage(uint32_t cursor) override { shownCursor = cursor; }
    void DestroyColorCursor(uint32_t) override { ++destroyedCursors; }
    void RequestQuit() override { ++quits; }

    bool hasMouse = true;
    bool swapButtons = false;
    int32_t failReads = 0;
    int32_t acquires = 0;
    MouseReading mouse;
    std::vector<ButtonChange> buttonChanges;
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t windowX = 100;
    int32_t windowY = 50;
    Rect client{0, 0, 1023, 767};
    bool clientReadable = true;
    int32_t warps = 0;
    int32_t displayCounter = 0;
    int32_t cursorCalls = 0;
    Rect clip{0, 0, 1920, 1080};
    int32_t clipSets = 0;
    // All pads start unplugged; filling pads alone does not make ReadPad succeed.
    bool padConnected[4] = {};
    PadReading pads[4];
    std::vector<PadKeystroke> keystrokes[4];
    int32_t quits = 0;
    uint32_t createdCursors = 0;
    // Stays at 99 until the first SetCursorImage, so setting cursor 0 shows as a change.
    uint32_t shownCursor = 99;
    int32_t destroyedCursors = 0;
};
