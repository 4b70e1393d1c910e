#pragma once

#include "kynUIGfx/UIImageSet.h"
#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUISupervisor.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynscript/KYNScriptObject.h"

#include <memory>

class KYNInterfaceTable;
class UIPreRender;

// The UI interface (14): it owns the scene manager, the in-game supervisor and the UI image set, routes every
// UI message to them, drains the posted ones each frame, holds the loading-screen handshake that ends a zone
// load, and publishes the Lua table UI.
class KYNUIInterface : public KYNMainInterface, public KYNScriptObject
{
public:
    static constexpr const char kTypeName[] = "KYNUIInterface";

    explicit KYNUIInterface(KYNInterfaceTable& table);
    ~KYNUIInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override;
    void PostStartup() override {}
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AppendStatusText(std::u16string&) override {}
    void RegisterScriptFunctions(lua_State* state) override;
    int32_t GetInterfaceID() override { return interfaceId; }
    void ReloadFromDataCache(int64_t, int32_t) override {}
    virtual void CreateSupervisor();

    const char* GetTypeName() const override { return kTypeName; }
    const luaL_Reg* GetMethodTable() const override;

    KVUISupervisor* GetSupervisor() const { return supervisor.get(); }
    KVUIManager* GetSceneManager() const { return sceneManager.get(); }
    UIImageSet* GetImageSet() const { return imageSet.get(); }
    KYNInterfaceTable& GetTable() const { return table; }

protected:
    std::unique_ptr<KVUISupervisor> supervisor;

private:
    // The images' messages go to the set whether they were sent or posted.
    bool HandleImageMessage(BaseMessage& message);
    void AnswerPreRender(UIPreRender& answer) const;
    void CheckLoadingDone();
    void PasteText(const char* text);

    static int lcb_SendChat(lua_State* L);
    static int lcb_DisplayToolTip(lua_State* L);
    static int lcb_SendMessage(lua_State* L);
    static int lcb_CallService(lua_State* L);

    KYNInterfaceTable& table;
    int32_t interfaceId = 14;
    std::unique_ptr<KVUIManager> sceneManager;
    std::unique_ptr<UIImageSet> imageSet;
};

// Queues the in-game pop-up scenes, one per frame (also UI message 14075).
void LoadInGameUIScenes(KYNInterfaceTable& table);
