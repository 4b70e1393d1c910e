#pragma once

#include "kyninput/InputBindings.h"
#include "kyninput/InputEventType.h"
#include "kyninterface/KYNMainInterface.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

class InputEvent;
class KYNInterfaceTable;

// The input interface (2): keeps the input sinks and hands them every event with its bound actions, keeps the
// key bindings, the window focus and the cursor, and answers the messages of the 6000 block.
class KYNInputInterface : public KYNMainInterface
{
public:
    // requestQuit asks the program to end as the window's close does (the Alt+F4 emergency exit).
    KYNInputInterface(KYNInterfaceTable& table, std::function<void()> requestQuit);
    ~KYNInputInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override;
    void PostStartup() override {}
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    int32_t GetInterfaceID() override { return 2; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    void SetWindowHasFocus(bool focus);
    void InterruptAllInput();

    const InputBindings& GetBindings() const { return m_bindings; }
    // The live sinks, front to back.
    std::vector<InputEvent*> GetSinks() const;

private:
    void RegisterSink(InputEvent* sink);
    void UnregisterSink(InputEvent* sink);
    void DistributeEvent(InputEventType type, uint8_t code, bool fromMouse, bool isRepeat);
    static void Deliver(InputEvent& sink, InputEventType type, uint8_t code, bool fromMouse);

    KYNInterfaceTable& m_table;
    std::function<void()> m_requestQuit;
    InputBindings m_bindings;

    bool m_hasFocus = true;
    bool m_stopRequested = false;
    bool m_mouseBlocked = false;
    bool m_enemyCursor = true;
    uint16_t m_lastCharScanCode = 0xFFFF;
    bool m_hoverInRange = false;
    bool m_pickHandled = false;
    bool m_cursorOverridden = false;
    KYNOBJID m_hoverObject = 0;
    KYNOBJID m_objectUnderCursor = 0;
    // A null entry is a sink unregistered during a distribution, removed once it ends.
    std::list<InputEvent*> m_sinks;
    bool m_inputSuspended = false;
    bool m_altDown = false;
    // Reused by every event, so a distribution allocates nothing once it has grown.
    std::vector<int32_t> m_eventActions;
    int32_t m_distributionDepth = 0;
};
