#pragma once

#include "kyninput/InputEvent.h"
#include "kyninput/InputEventMsg.h"
#include "kyninput/KYNInputInterface.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <functional>
#include <string>
#include <vector>

// One line per delivery to a recording sink, in order: "A key 17", "B action 0".
using SinkJournal = std::vector<std::string>;

// A sink that journals every delivery under its name and runs an optional reaction afterwards.
class RecordingSink : public InputEvent
{
public:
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
    void ButtonHeld(uint8_t code, bool) override { Note("held", code); }
    void ButtonDoubleClicked(uint8_t code, bool) override { Note("double", code); }
    void VirtualActionPressed(uint8_t id, bool fromMouse) override
    {
        Note(fromMouse ? "mouseaction" : "action", id);
    }
    void VirtualActionReleased(uint8_t id, bool) override { Note("actionup", id); }
    void CharacterTyped(uint8_t code) override { Note("char", code); }
    void InputInterrupted() override { Note("interrupted", 0); }

    std::function<void(const std::string& what, uint8_t value)> react;

private:
    void Note(const char* what, uint8_t value)
    {
        m_journal.push_back(m_name + " " + what + " " + std::to_string(value));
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
    return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &message, KYN_MSG_SITE);
}

inline void SendEvent(InputEventType type, uint8_t code, bool fromMouse = false, bool isRepeat = false)
{
    InputEventMsg event;
    event.eventType = static_cast<int32_t>(type);
    event.code = code;
    event.fromMouse = fromMouse;
    event.isRepeat = isRepeat;
    SendInput(event);
}
