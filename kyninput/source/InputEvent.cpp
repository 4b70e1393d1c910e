/*
 * Sinks join and leave the input interface's list by sending it messages through the interface
 * table, and m_registered makes a second register or unregister call do nothing. Destroying a sink
 * also unregisters it. InputSinkWatch objects form a stack linked from g_innermostWatch, which the
 * sink's destructor walks to mark the watches open on it.
 */
#include "kyninput/InputEvent.h"

#include "InputSinkWatch.h"

#include "kyninput/InputMsg6018.h"
#include "kyninput/InputMsg6020.h"
#include "kyninput/UnregisterInputListenerMsg.h"
#include "kyninterface/KYNInterfaceTable.h"

InputEvent::InputEvent(bool exclusive, bool reservedFlag, bool topPriority)
    : m_exclusive(exclusive), m_reservedFlag(reservedFlag), m_topPriority(topPriority)
{
}

InputEvent::~InputEvent()
{
    UnregisterSelf();
    InputSinkWatch::NoteDestroyed(*this);
}

namespace
{
// Input is distributed on the main thread only.
InputSinkWatch* g_innermostWatch = nullptr;
} // namespace

InputSinkWatch::InputSinkWatch(const InputEvent& sink) : m_sink(&sink), m_outer(g_innermostWatch)
{
    // Watches must close in reverse order of opening, as scoped locals do, or the destructor would
    // restore the wrong top.
    g_innermostWatch = this;
}

InputSinkWatch::~InputSinkWatch()
{
    g_innermostWatch = m_outer;
}

void InputSinkWatch::NoteDestroyed(const InputEvent& sink)
{
    for (InputSinkWatch* watch = g_innermostWatch; watch != nullptr; watch = watch->m_outer)
    {
        // The walk goes on after a match, because nested distributions can watch the same sink.
        if (watch->m_sink == &sink)
        {
            watch->m_destroyed = true;
        }
    }
}

void InputEvent::RegisterSelf()
{
    if (m_registered)
    {
        return;
    }
    InputMsg6018 message;
    message.sink = this;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &message, KYN_MSG_SITE);
    m_registered = true;
}

void InputEvent::UnregisterSelf()
{
    if (!m_registered)
    {
        return;
    }
    UnregisterInputListenerMsg message;
    message.sink = this;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &message, KYN_MSG_SITE);
    m_registered = false;
}

void InputEvent::EndCurrentEventDistribution()
{
    InputMsg6020 message;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &message, KYN_MSG_SITE);
}
