#pragma once

#include "kyninterface/KYNMainInterface.h"

#include <memory>

class KYNInterfaceTable;
class KynNetClient;
class KynNetTransport;

// Interface 10: the network interface, which hands the other subsystems' requests to the network client and
// lets it take the kit's packets every frame.
class KYNNetworkInterface : public KYNMainInterface
{
public:
    // Reads the network settings from interface 0; the transport is owned from here on.
    KYNNetworkInterface(KYNInterfaceTable& table, std::unique_ptr<KynNetTransport> transport);
    ~KYNNetworkInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AppendStatusText(std::u16string& status) override;
    int32_t GetInterfaceID() override;
    void ReloadFromDataCache(int64_t, int32_t) override {}

    KynNetClient& GetClient() { return *mClient; }
    // Once the frame is drawn (after every interface ran it): while the login's handshakes are under way, the
    // answers that came in during the frame are taken now, so that the next leg leaves without waiting for
    // the next frame. Never waits.
    void FinishFrame();

private:
    // The loading check's priority among the UI's posts.
    static constexpr float kLoadingCheckPriority = 1.0f;

    KYNInterfaceTable& mTable;
    std::unique_ptr<KynNetTransport> mTransport;
    std::unique_ptr<KynNetClient> mClient;
    // A zone finished loading: the next Run posts the UI's loading check.
    bool mLoadingCheckDue = false;
};
