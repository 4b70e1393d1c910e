#pragma once

#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/QMManager.h"

#include <cstdint>
#include <memory>

class KYNInterfaceTable;
class LevelManager;

// The level interface (id 8): the one entrance to levels, zones, terrain and the world editor; a thin shell
// around the level manager.
class KYNLevelInterface : public KYNMainInterface
{
public:
    static constexpr int32_t kInterfaceID = 8;

    explicit KYNLevelInterface(KYNInterfaceTable& table, QMManagerFactory editorFactory = {});
    ~KYNLevelInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override;
    void PostStartup() override;
    // Hands the posted messages to the level manager in their order, then runs it; what is posted meanwhile
    // waits for the next frame.
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AppendStatusText(std::u16string& status) override;
    int32_t GetInterfaceID() override { return m_interfaceID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    LevelManager& GetLevelManager() { return *m_levelManager; }

private:
    int32_t m_interfaceID = kInterfaceID;
    std::unique_ptr<LevelManager> m_levelManager;
};
