#pragma once

#include "kyncamera/KYNCamera.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynscript/KYNScriptObject.h"

#include <array>
#include <functional>
#include <string>

class CameraMsg3001;
class KYNInterfaceTable;

// The camera interface (6): one camera per camera type in thirteen slots, the active one run each frame and
// drawn by the renderer, camera messages forwarded to the camera they address, saved cameras, and the Lua
// table CAMERA.
class KYNCameraInterface : public KYNMainInterface, public KYNScriptObject
{
public:
    static constexpr int32_t kSlotCount = 13;
    static constexpr int32_t kFrontEndCamera = 5;
    static constexpr int32_t kRebuildCamera = 7;
    static constexpr const char kTypeName[] = "KYNCameraInterface";

    // Builds the camera of one type with its type name; the camera classes register theirs in the type table.
    using CameraBuilder = std::function<KYNCameraPtr(KYNInterfaceTable& table, const std::u16string& name)>;

    explicit KYNCameraInterface(KYNInterfaceTable& table);
    ~KYNCameraInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override;
    void PostStartup() override {}
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AppendStatusText(std::u16string&) override {}
    void RegisterScriptFunctions(lua_State* state) override;
    int32_t GetInterfaceID() override { return interfaceId; }
    void ReloadFromDataCache(int64_t objectId, int32_t templateId) override;

    const char* GetTypeName() const override { return kTypeName; }
    const luaL_Reg* GetMethodTable() const override;

    // Builds the rebuild camera into its slot, or re-configures the one there, from message 3001.
    using RebuildBuilder =
        std::function<void(KYNInterfaceTable& table, KYNCameraPtr& slot, const CameraMsg3001& message)>;

    // Replaces the builder of a slot; a slot without one builds nothing.
    void SetCameraBuilder(int32_t index, CameraBuilder builder);

    KYNCamera* GetCamera(int32_t index, int32_t& resolvedIndex) const;
    void CreateCamera(int32_t index);
    void CreateRebuildCamera(int32_t index, const CameraMsg3001& message);
    bool DestroyCamera(int32_t index);
    std::u16string GetCameraTypeName(int32_t index) const;
    int32_t GetCameraIndexFromName(const std::u16string& typeName) const;
    bool SetActiveCamera(int32_t index, KYNCamera* camera);
    bool RestoreLastGameplayCamera();
    int32_t GetStartCamType();
    void CreateDefaultCameras();
    void SaveCameraToFile(int32_t index, const std::u16string& name);
    void LoadCameraFromFile(int32_t index, const std::u16string& name);
    void PrintChatText(const std::u16string& text);

    int32_t GetActiveIndex() const { return activeIndex; }
    int32_t GetPreviousIndex() const { return previousIndex; }
    bool IsStarted() const { return started; }
    static int32_t GetDefaultGameplayType();
    // Back to 0, the value at program start.
    static void ResetDefaultGameplayType();

private:
    // The folder of saved cameras and the file of a name; false with the chat line when there is no data
    // folder or the name would leave the folder.
    bool SavedCameraPath(const std::u16string& name, const char16_t* noFolderText, std::u16string& folder,
                         std::u16string& path);
    void DrainPostedMessages();

    static int l_ActivateCamera(lua_State* L);
    static int l_AttachCameraToObj(lua_State* L);
    static int l_SetRenderCamera(lua_State* L);
    static int l_SetToPrevGameCam(lua_State* L);
    static int l_SnapCameraToPlayer(lua_State* L);
    static int l_SetDesiredPitchMax(lua_State* L);
    static int l_SetDesiredPitchMin(lua_State* L);
    static int l_SetCameraLookAtPoint(lua_State* L);
    static int l_SetCameraZoom(lua_State* L);

    KYNInterfaceTable& table;
    std::array<CameraBuilder, kSlotCount> builders;
    RebuildBuilder rebuildBuilder;
    int32_t interfaceId = 6;
    std::vector<KYNCameraPtr> cameras;
    std::vector<std::u16string> cameraTypeNames;
    int32_t activeIndex = kFrontEndCamera;
    int32_t previousIndex;
    int32_t lastGameplayIndex;
    bool started = false;
    float frameTime = 0.0f;
};
