#pragma once

#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/QMManager.h"
#include "kynscript/KYNScriptObject.h"

#include <cstdint>
#include <memory>

class KYNInterfaceTable;
class LevelManager;

// The level interface (id 8): the one entrance to levels, zones, terrain and the world editor; a thin shell
// around the level manager. Scripts reach it as the global "LEVEL", which never owns it.
class KYNLevelInterface : public KYNMainInterface, public KYNScriptObject
{
public:
    static constexpr int32_t kInterfaceID = 8;
    static constexpr const char* kTypeName = "KYNLevelInterface";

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
    // Registers the script type and publishes this interface as "LEVEL" in the state.
    void RegisterScriptFunctions(lua_State* state) override;
    const char* GetTypeName() const override { return kTypeName; }
    const luaL_Reg* GetMethodTable() const override;
    int32_t GetInterfaceID() override { return m_interfaceID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    LevelManager& GetLevelManager() { return *m_levelManager; }

    // The script functions of "LEVEL"; each reads its arguments from index 2 on and sends or posts one
    // message.
    static int l2cSetSkyDome(lua_State* L);
    static int l2cSetLights(lua_State* L);
    static int l2cFadeEffect(lua_State* L);
    static int l2cCLUTEffect(lua_State* L);
    static int l2cBlurEffect(lua_State* L);
    static int l2cGetPathWaypoints(lua_State* L);
    static int l2cGetSceneAtPos(lua_State* L);
    static int l2cGetCinematicInfo(lua_State* L);
    static int l2cGetCurrentZoneID(lua_State* L);

private:
    static KYNLevelInterface& Self(lua_State* L);

    KYNInterfaceTable& m_table;
    int32_t m_interfaceID = kInterfaceID;
    std::unique_ptr<LevelManager> m_levelManager;
};
