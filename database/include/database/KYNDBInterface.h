#pragma once

#include "kyninterface/KYNMainInterface.h"

// The database slot of the interface table. Database work goes through the connection managers directly, so
// it takes every message without acting on it.
class KYNDBInterface : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override;
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    void AppendStatusText(std::u16string&) override {}
    void RegisterScriptFunctions(lua_State*) override {}
    int32_t GetInterfaceID() override;
    void ReloadFromDataCache(int64_t, int32_t) override {}
};
