#pragma once

#include "kyninterface/KYNMainInterface.h"

#include <memory>

class KYNInterfaceTable;
class KYNScriptSystem;

// Interface 11: owns the script system and serves the messages that reload, delete and run scripts or ask
// for the system.
class KYNScriptInterface : public KYNMainInterface
{
public:
    static constexpr int32_t kInterfaceID = 11;

    // Null table: the process's table. Installs the script side's handling of object ids in game messages.
    explicit KYNScriptInterface(KYNInterfaceTable* table = nullptr);
    ~KYNScriptInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override;
    int32_t GetInterfaceID() override { return kInterfaceID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    KYNScriptSystem& GetSystem() { return *mSystem; }

private:
    std::unique_ptr<KYNScriptSystem> mSystem;
};
