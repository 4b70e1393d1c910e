#include "kyninput/InputEvent.h"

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
