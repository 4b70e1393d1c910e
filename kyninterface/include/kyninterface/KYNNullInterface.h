#pragma once

#include "kyninterface/KYNMainInterface.h"

// Fills every empty slot of the interface table: refuses sends and drops posts.
class KYNNullInterface : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override;
    // Deletes the message at once.
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override;
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    void AppendStatusText(std::u16string&) override {}
    void RegisterScriptFunctions(lua_State*) override {}
    int32_t GetInterfaceID() override { return 0; }
    void ReloadFromDataCache(int64_t, int32_t) override {}
};

// The one null interface of the process.
KYNNullInterface& GetKYNNullInterface();
