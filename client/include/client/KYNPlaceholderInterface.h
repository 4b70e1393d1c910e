#pragma once

#include "kyninterface/KYNMainInterface.h"

#include <string>

// Holds the slot of a subsystem that is not part of the client yet: handles no message, deletes what is
// posted to it, and names itself in the status text.
class KYNPlaceholderInterface : public KYNMainInterface
{
public:
    KYNPlaceholderInterface(int32_t id, std::u16string name) : m_id(id), m_name(std::move(name)) {}

    bool iSendMessage(BaseMessage*) override { return false; }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override { ProcessMessageQueue(); }
    void Shutdown() override {}
    void AppendStatusText(std::u16string& status) override { status += m_name + u": not present\n"; }
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    int32_t m_id;
    std::u16string m_name;
};
