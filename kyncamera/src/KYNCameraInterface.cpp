#include "kyncamera/KYNCameraInterface.h"

#include "client/ConfigMsg4009.h"
#include "client/GetCfgDataMsg.h"
#include "kyncamera/CameraChatLine.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraFile.h"
#include "kyncamera/CameraMsg3001.h"
#include "kyncamera/CameraMsg3010.h"
#include "kyncamera/CameraMsg3011.h"
#include "kyncamera/CameraMsg3015.h"
#include "kyncamera/CameraMsg3021.h"
#include "kyncamera/CameraMsg3022.h"
#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3028.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3032.h"
#include "kyncamera/CameraMsg3037.h"
#include "kyncamera/CameraMsg3042.h"
#include "kyncamera/CameraMsg3051.h"
#include "kyncamera/CameraMsg3054.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3057.h"
#include "kyncamera/CameraMsg3061.h"
#include "kyncamera/CameraMsg3066.h"
#include "kyncamera/CameraMsg3070.h"
#include "kyncamera/CameraMsg3071.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyncamera/CameraRestoreActiveMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyncamera/KYNCameraAttached.h"
#include "kyncamera/KYNCameraBBB.h"
#include "kyncamera/KYNCameraCinematic.h"
#include "kyncamera/KYNCameraFreeLook.h"
#include "kyncamera/KYNCameraGameD.h"
#include "kyncamera/KYNCameraGameE.h"
#include "kyncamera/KYNCameraGameVehicle.h"
#include "kyncamera/KYNCameraModularBuild.h"
#include "kyncamera/KYNCameraRebuild.h"
#include "kyncamera/KYNCameraSideScroller.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7010.h"
#include "kynphysics/PhysicsUpdateDebugCameraMsg.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"
#include "kynutil/SafeFileWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <lua.hpp>

namespace
{
constexpr const char16_t* kTypeNames[KYNCameraInterface::kSlotCount] = {
    u"CAMERA_MAIN_GAME_D",      u"CAMERA_MAIN_GAME_E", u"CAMERA_MAIN_GAME_VEHICLE", u"CAMERA_BBB",
    u"CAMERA_FREE_LOOK",        u"CAMERA_FRONT_END",   u"CAMERA_QUILLMARK",         u"CAMERA_REBUILD",
    u"CAMERA_SHOOTING_GALLERY", u"CAMERA_ATTACHED",    u"CAMERA_CINEMATIC",         u"CAMERA_SIDE_SCROLLER",
    u"CAMERA_MODULAR_BUILD"};
constexpr int32_t kMainGameCamera = 0;
constexpr int32_t kOverheadCamera = 1;
constexpr int32_t kVehicleCamera = 2;
constexpr int32_t kBuildCamera = 3;
constexpr int32_t kFreeLookCamera = 4;
constexpr int32_t kQuillmarkCamera = 6;
constexpr int32_t kShootingGalleryCamera = 8;
constexpr int32_t kAttachedCamera = 9;
constexpr int32_t kCinematicCamera = 10;
constexpr int32_t kSideScrollerCamera = 11;
constexpr int32_t kModularBuildCamera = 12;
constexpr float kFrontEndFieldOfView = 63.86f;
constexpr float kLevelPriority = 0.1f;
constexpr double kChatChannel = 0.0;
constexpr const char16_t* kSavedCamerasFolder = u"Saved Cameras";
constexpr const char16_t* kSavedCameraSuffix = u".qvcamera.txt";
// The longest path the saved-camera folder takes, and the room the suffix needs.
constexpr size_t kMaxPathLength = 260;
constexpr size_t kSuffixLength = 13;

constexpr uint32_t kFirstCameraMessage = 3000;
constexpr uint32_t kLastCameraMessage = 3099;

int32_t g_defaultGameplayType = 0;

// The builder of a camera class made from the table and its type name alone.
template <typename Camera> KYNCameraInterface::CameraBuilder Builder()
{
    return [](KYNInterfaceTable& t, const std::u16string& name) -> KYNCameraPtr
    { return new Camera(t, name); };
}

bool IsGameplayType(int32_t index)
{
    return index >= 0 && index <= 2;
}

bool IsSlot(int32_t index)
{
    return index >= 0 && index < KYNCameraInterface::kSlotCount;
}

KYNCameraInterface& Self(lua_State* L)
{
    KYNScriptObject* object = KYNScriptObject::CheckObject(L, 1, KYNCameraInterface::kTypeName);
    if (object == nullptr)
    {
        luaL_error(L, "the camera interface is gone");
    }
    return *static_cast<KYNCameraInterface*>(object);
}

// A type name argument that is not a string counts as the empty name (the default gameplay type).
std::u16string TypeNameArgument(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TSTRING)
    {
        return std::u16string();
    }
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return UTF8ToWString(std::string_view(text, length));
}

bool BooleanArgument(lua_State* L, int index)
{
    luaL_checktype(L, index, LUA_TBOOLEAN);
    return lua_toboolean(L, index) != 0;
}

// Only the beginning of a saved camera file is read: one is a few dozen bytes.
bool ReadFileStart(const std::string& hostPath, std::string& text)
{
    // A folder under the name opens as a stream; it is a file that is not there.
    std::ifstream in;
    if (!OpenRegularFile(in, hostPath, std::ios::binary))
    {
        return false;
    }
    text.resize(CameraFile::kMaxFileBytes);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return true;
}

// An existing file nobody may write to: replacing it would go against its owner's wish.
bool IsReadOnlyFile(const std::string& hostPath)
{
    std::error_code error;
    const auto status = std::filesystem::status(hostPath, error);
    if (error || !std::filesystem::is_regular_file(status))
    {
        return false;
    }
    using std::filesystem::perms;
    return (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) ==
           perms::none;
}
} // namespace

KYNCameraInterface::KYNCameraInterface(KYNInterfaceTable& interfaces)
    : table(interfaces), previousIndex(g_defaultGameplayType), lastGameplayIndex(g_defaultGameplayType)
{
    const auto freeLook = [](bool ghost)
    {
        return [ghost](KYNInterfaceTable& t, const std::u16string& name) -> KYNCameraPtr
        { return new KYNCameraFreeLook(t, name, ghost); };
    };
    builders[kFreeLookCamera] = freeLook(true);
    builders[kFrontEndCamera] = freeLook(false);
    builders[kQuillmarkCamera] = freeLook(false);
    builders[kShootingGalleryCamera] = freeLook(false);
    builders[kMainGameCamera] = Builder<KYNCameraGameD>();
    builders[kOverheadCamera] = Builder<KYNCameraGameE>();
    builders[kVehicleCamera] = Builder<KYNCameraGameVehicle>();
    builders[kBuildCamera] = Builder<KYNCameraBBB>();
    builders[kAttachedCamera] = Builder<KYNCameraAttached>();
    builders[kCinematicCamera] = Builder<KYNCameraCinematic>();
    builders[kSideScrollerCamera] = Builder<KYNCameraSideScroller>();
    builders[kModularBuildCamera] = Builder<KYNCameraModularBuild>();
    rebuildBuilder = [](KYNInterfaceTable& t, KYNCameraPtr& slot, const CameraMsg3001& orbit)
    {
        if (auto* existing = dynamic_cast<KYNCameraRebuild*>(slot.data()))
        {
            existing->Configure(orbit);
            return;
        }
        slot = new KYNCameraRebuild(t, kTypeNames[kRebuildCamera], orbit);
    };
}

KYNCameraInterface::~KYNCameraInterface() = default;

int32_t KYNCameraInterface::GetDefaultGameplayType()
{
    return g_defaultGameplayType;
}

void KYNCameraInterface::ResetDefaultGameplayType()
{
    g_defaultGameplayType = 0;
}

void KYNCameraInterface::SetCameraBuilder(int32_t index, CameraBuilder builder)
{
    if (IsSlot(index))
    {
        builders[static_cast<size_t>(index)] = std::move(builder);
    }
}

void KYNCameraInterface::Startup()
{
    started = true;
    cameras.assign(kSlotCount, KYNCameraPtr());
    cameraTypeNames.assign(std::begin(kTypeNames), std::end(kTypeNames));
    const int32_t start = GetStartCamType();
    if (IsGameplayType(start))
    {
        g_defaultGameplayType = start;
        activeIndex = start;
        previousIndex = start;
    }
    CreateDefaultCameras();
    SetActiveCamera(kFrontEndCamera, cameras[static_cast<size_t>(activeIndex)].data());
}

void KYNCameraInterface::Shutdown()
{
    for (const KYNCameraPtr& camera : cameras)
    {
        if (camera != nullptr)
        {
            camera->Shutdown();
        }
    }
    cameras.clear();
    cameraTypeNames.clear();
    started = false;
}

void KYNCameraInterface::ReloadFromDataCache(int64_t, int32_t)
{
    for (const KYNCameraPtr& camera : cameras)
    {
        if (camera != nullptr)
        {
            camera->LoadDataFromDB(true);
        }
    }
}

KYNCamera* KYNCameraInterface::GetCamera(int32_t index, int32_t& resolvedIndex) const
{
    if (cameras.empty())
    {
        return nullptr;
    }
    if (index == BaseCameraMessage::kActiveCamera)
    {
        index = activeIndex;
    }
    if (!IsSlot(index))
    {
        return nullptr;
    }
    resolvedIndex = index;
    return cameras[static_cast<size_t>(index)].data();
}

void KYNCameraInterface::CreateCamera(int32_t index)
{
    if (IsSlot(index) && cameras[static_cast<size_t>(index)] != nullptr)
    {
        GetKynLogger().LogF(2, u"A camera with ID: %d already exists", index);
        return;
    }
    if (!IsSlot(index) || index == kRebuildCamera || !builders[static_cast<size_t>(index)])
    {
        return;
    }
    KYNCameraPtr camera =
        builders[static_cast<size_t>(index)](table, cameraTypeNames[static_cast<size_t>(index)]);
    if (camera == nullptr)
    {
        return;
    }
    if (index == kFrontEndCamera)
    {
        camera->SetBaseFieldOfView(kFrontEndFieldOfView);
        camera->SetConfiguredFieldOfView(kFrontEndFieldOfView);
        camera->UpdateFrustum();
    }
    cameras[static_cast<size_t>(index)] = camera;
    if (index == kQuillmarkCamera)
    {
        camera->SetSpeeds(42.353f, 0.1177f, 0.34f);
    }
}

void KYNCameraInterface::CreateRebuildCamera(int32_t index, const CameraMsg3001& message)
{
    if (index != kRebuildCamera || !rebuildBuilder)
    {
        return;
    }
    rebuildBuilder(table, cameras[kRebuildCamera], message);
}

bool KYNCameraInterface::DestroyCamera(int32_t index)
{
    if (!IsSlot(index) || cameras.empty() || cameras[static_cast<size_t>(index)] == nullptr)
    {
        return false;
    }
    cameras[static_cast<size_t>(index)] = nullptr;
    return true;
}

std::u16string KYNCameraInterface::GetCameraTypeName(int32_t index) const
{
    if (IsSlot(index) && static_cast<size_t>(index) < cameraTypeNames.size())
    {
        return cameraTypeNames[static_cast<size_t>(index)];
    }
    return kTypeNames[g_defaultGameplayType];
}

int32_t KYNCameraInterface::GetCameraIndexFromName(const std::u16string& typeName) const
{
    for (size_t i = 0; i < cameraTypeNames.size(); ++i)
    {
        if (cameraTypeNames[i] == typeName)
        {
            return static_cast<int32_t>(i);
        }
    }
    return g_defaultGameplayType;
}

bool KYNCameraInterface::SetActiveCamera(int32_t index, KYNCamera* camera)
{
    if (index == activeIndex)
    {
        return false;
    }
    if (camera == nullptr)
    {
        return true;
    }
    previousIndex = activeIndex;
    activeIndex = index;
    if (IsGameplayType(index))
    {
        lastGameplayIndex = index;
    }
    if (IsSlot(previousIndex) && cameras[static_cast<size_t>(previousIndex)] != nullptr)
    {
        cameras[static_cast<size_t>(previousIndex)]->StopRendering();
    }
    if (IsSlot(activeIndex) && cameras[static_cast<size_t>(activeIndex)] != nullptr)
    {
        KYNCamera& active = *cameras[static_cast<size_t>(activeIndex)];
        active.StartRendering();
        active.SendCamToRenderer();
        active.SetAspectFromScreen();
        active.SetBaseFieldOfView(active.GetConfiguredFieldOfView());
    }
    return true;
}

bool KYNCameraInterface::RestoreLastGameplayCamera()
{
    if (lastGameplayIndex >= static_cast<int32_t>(cameras.size()))
    {
        return false;
    }
    return SetActiveCamera(lastGameplayIndex, cameras[static_cast<size_t>(lastGameplayIndex)].data());
}

int32_t KYNCameraInterface::GetStartCamType()
{
    GetCfgDataMsg config;
    config.cfgData.SetWString(u"CAMERA_TYPE_DEFAULT", GetCameraTypeName(g_defaultGameplayType));
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    return GetCameraIndexFromName(config.cfgData.GetWString(u"CAMERA_TYPE_DEFAULT"));
}

void KYNCameraInterface::CreateDefaultCameras()
{
    CreateCamera(g_defaultGameplayType);
    CreateCamera(kFreeLookCamera);
    CreateCamera(kFrontEndCamera);
    CreateCamera(kCinematicCamera);
}

void KYNCameraInterface::PrintChatText(const std::u16string& text)
{
    CameraChatLine::Show(table, text, kChatChannel);
}

void KYNCameraInterface::Run(uint32_t, float)
{
    DrainPostedMessages();
    frameTime = GetKynFrameTimer().GetElapsed(0);
    if (!started || !IsSlot(activeIndex) || cameras[static_cast<size_t>(activeIndex)] == nullptr)
    {
        return;
    }
    const KYNCameraPtr camera = cameras[static_cast<size_t>(activeIndex)];
    camera->Run(frameTime);
    const NiPoint3 where = camera->GetWorldTranslate();
    auto level = LevelMsg7010::Create();
    level->position = where;
    table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kLevelPriority, std::move(level), KYN_MSG_SITE);
    PhysicsUpdateDebugCameraMsg debug;
    debug.from = where;
    debug.to = where + camera->GetForward();
    debug.up = camera->GetUp();
    debug.nearPlane = camera->GetViewFrustum().m_fNear;
    debug.farPlane = camera->GetViewFrustum().m_fFar;
    debug.fieldOfView = camera->GetFieldOfView();
    debug.name = WStringToString(cameraTypeNames[static_cast<size_t>(activeIndex)]);
    table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &debug, KYN_MSG_SITE);
}

void KYNCameraInterface::DrainPostedMessages()
{
    // Camera messages are answered by the send; one that was posted has no reader, so it goes here.
    while (std::unique_ptr<BaseMessage> posted = GetNextMessage())
    {
        GetKynLogger().LogF(3, u"Camera message %u was posted and is dropped: camera messages are sent",
                            posted->msgID);
    }
}

bool KYNCameraInterface::iSendMessage(BaseMessage* message)
{
    // Only the camera block carries a camera index.
    if (!started || message == nullptr || message->msgID < kFirstCameraMessage ||
        message->msgID > kLastCameraMessage)
    {
        return false;
    }
    auto& addressed = static_cast<BaseCameraMessage&>(*message);
    int32_t index = addressed.cameraIndex;
    KYNCamera* camera = GetCamera(addressed.cameraIndex, index);
    switch (message->msgID)
    {
    case CameraCreateMsg::kID:
        CreateCamera(index);
        return true;
    case CameraMsg3001::kID:
        CreateRebuildCamera(addressed.cameraIndex, static_cast<CameraMsg3001&>(*message));
        return true;
    case CameraMsg3010::kID:
    {
        int32_t source = static_cast<CameraMsg3010&>(*message).sourceIndex;
        if (source == BaseCameraMessage::kActiveCamera)
        {
            source = activeIndex;
        }
        if (camera == nullptr || !IsSlot(source) || cameras[static_cast<size_t>(source)] == nullptr)
        {
            return false;
        }
        camera->CopyFrom(*cameras[static_cast<size_t>(source)]);
        return true;
    }
    case CameraMsg3011::kID:
        DestroyCamera(index);
        return true;
    case CameraMsg3015::kID:
        if (camera != nullptr && index != activeIndex)
        {
            camera->Run(frameTime);
        }
        return true;
    case CameraMsg3021::kID:
    {
        auto& ask = static_cast<CameraMsg3021&>(*message);
        ask.index = GetCameraIndexFromName(ask.typeName);
        return true;
    }
    case CameraMsg3022::kID:
        static_cast<CameraMsg3022&>(*message).typeName = GetCameraTypeName(index);
        return true;
    case CameraMsg3023::kID:
        static_cast<CameraMsg3023&>(*message).camera = camera;
        return camera != nullptr;
    case CameraMsg3028::kID:
        if (camera != nullptr)
        {
            static_cast<CameraMsg3028&>(*message).index = index;
        }
        return true;
    case CameraMsg3032::kID:
        static_cast<CameraMsg3032&>(*message).index = lastGameplayIndex;
        return true;
    case CameraMsg3042::kID:
        LoadCameraFromFile(addressed.cameraIndex, static_cast<CameraMsg3042&>(*message).name);
        return true;
    case CameraMsg3051::kID:
        if (activeIndex != g_defaultGameplayType)
        {
            CreateCamera(g_defaultGameplayType);
            SetActiveCamera(g_defaultGameplayType,
                            cameras[static_cast<size_t>(g_defaultGameplayType)].data());
            previousIndex = g_defaultGameplayType;
        }
        return true;
    case CameraMsg3054::kID:
        SaveCameraToFile(addressed.cameraIndex, static_cast<CameraMsg3054&>(*message).name);
        return true;
    case CameraRestoreActiveMsg::kID:
        if (camera == nullptr)
        {
            return false;
        }
        RestoreLastGameplayCamera();
        return true;
    case CameraSetActiveMsg::kID:
        return SetActiveCamera(index, camera);
    default:
        return camera != nullptr && camera->iSendMessage(message);
    }
}

bool KYNCameraInterface::SavedCameraPath(const std::u16string& name, const char16_t* noFolderText,
                                         std::u16string& folder, std::u16string& path)
{
    ConfigMsg4009 dataFolder;
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &dataFolder, KYN_MSG_SITE);
    if (dataFolder.folder.empty())
    {
        PrintChatText(noFolderText);
        return false;
    }
    if (!CameraFile::IsSafeName(name))
    {
        GetKynLogger().Log(u"A saved camera name with a separator or a control character is refused", 3);
        PrintChatText(u"Cannot use that camera name - it may not hold \\, / or control characters.");
        return false;
    }
    folder = JoinWithSeparator(dataFolder.folder, kSavedCamerasFolder, u'\\');
    path = JoinWithSeparator(folder, name + kSavedCameraSuffix, u'\\');
    return true;
}

void KYNCameraInterface::SaveCameraToFile(int32_t index, const std::u16string& name)
{
    CameraMsg3037 where;
    where.cameraIndex = index;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &where, KYN_MSG_SITE);
    CameraMsg3025 axes;
    axes.cameraIndex = index;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &axes, KYN_MSG_SITE);
    CameraMsg3030 fov;
    fov.cameraIndex = index;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &fov, KYN_MSG_SITE);

    std::u16string folder;
    std::u16string path;
    if (!SavedCameraPath(name, u"Cannot save camera - app data directory not found", folder, path))
    {
        return;
    }
    if (path.size() > kMaxPathLength)
    {
        const long room = static_cast<long>(kMaxPathLength) - static_cast<long>(folder.size()) -
                          static_cast<long>(kSuffixLength);
        PrintChatText(u"That name is too long.  Please choose a name shorter than " +
                      StringToWString(std::to_string(room)) + u" characters.");
        return;
    }
    if (!CreateDirectoryTree(folder, false))
    {
        PrintChatText(u"Cannot save camera - unable to create save directory");
        return;
    }
    if (IsReadOnlyFile(KynHostPath::Resolve(path)))
    {
        PrintChatText(u"Cannot save camera - file is read-only");
        return;
    }
    CameraFile::Pose pose;
    pose.position = where.position;
    pose.forward = axes.forward;
    pose.right = axes.right;
    pose.up = axes.up;
    pose.fieldOfView = fov.fieldOfView;
    const std::string text = CameraFile::Format(pose);
    SafeFileWriter writer(path, u"wb", false);
    FILE* file = nullptr;
    const int error = writer.Open(&file);
    if (error != 0)
    {
        std::error_code existsError;
        const bool targetExists = std::filesystem::exists(KynHostPath::Resolve(path), existsError);
        PrintChatText(std::u16string(CameraFile::SaveFailureText(error, targetExists)));
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    if (!writer.Commit())
    {
        PrintChatText(u"Cannot save camera");
        return;
    }
    PrintChatText(u"Saved \"" + name + u"\"");
}

void KYNCameraInterface::LoadCameraFromFile(int32_t index, const std::u16string& name)
{
    std::u16string folder;
    std::u16string path;
    if (!SavedCameraPath(name, u"Cannot load camera - app data directory not found", folder, path))
    {
        return;
    }
    std::string text;
    if (!ReadFileStart(KynHostPath::Resolve(path), text))
    {
        PrintChatText(u"Failed to load \"" + name + u"\" - check that \"" + path + u"\" exists.");
        return;
    }
    // A short or malformed file still loads, with 0 from where its numbers end.
    CameraFile::Pose pose;
    if (!CameraFile::Parse(text, pose))
    {
        GetKynLogger().LogF(3,
                            u"The saved camera file %s does not begin with one integer and thirteen numbers",
                            path.c_str());
    }
    CameraMsg3056 place;
    place.cameraIndex = index;
    place.position = pose.position;
    place.forward = pose.forward;
    place.right = pose.right;
    place.up = pose.up;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &place, KYN_MSG_SITE);
    CameraMsg3061 fov;
    fov.cameraIndex = index;
    fov.fieldOfView = pose.fieldOfView;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &fov, KYN_MSG_SITE);
    PrintChatText(u"Loaded \"" + name + u"\"");
}

void KYNCameraInterface::RegisterScriptFunctions(lua_State* state)
{
    if (!RegisterType(state, GetTypeName(), GetMethodTable()))
    {
        return;
    }
    SetAsGlobal(state, "CAMERA");
}

const luaL_Reg* KYNCameraInterface::GetMethodTable() const
{
    static const luaL_Reg methods[] = {
        {"ActivateCamera", l_ActivateCamera},         {"AttachCameraToObj", l_AttachCameraToObj},
        {"SetRenderCamera", l_SetRenderCamera},       {"SetToPrevGameCam", l_SetToPrevGameCam},
        {"SnapCameraToPlayer", l_SnapCameraToPlayer}, {"SetDesiredPitchMax", l_SetDesiredPitchMax},
        {"SetDesiredPitchMin", l_SetDesiredPitchMin}, {"SetCameraLookAtPoint", l_SetCameraLookAtPoint},
        {"SetCameraZoom", l_SetCameraZoom},           {nullptr, nullptr}};
    return methods;
}

int KYNCameraInterface::l_ActivateCamera(lua_State* L)
{
    KYNCameraInterface& self = Self(L);
    self.CreateCamera(self.GetCameraIndexFromName(TypeNameArgument(L, 2)));
    return 0;
}

int KYNCameraInterface::l_AttachCameraToObj(lua_State* L)
{
    KYNCameraInterface& self = Self(L);
    const int32_t wanted = self.GetCameraIndexFromName(TypeNameArgument(L, 2));
    auto* object =
        static_cast<KYNGameObjProxy*>(KYNScriptObject::CheckObject(L, 3, KYNGameObjProxy::kTypeName));
    const bool lockPosition = BooleanArgument(L, 4);
    const bool lockRotation = BooleanArgument(L, 5);
    int32_t index = wanted;
    KYNCamera* camera = self.GetCamera(wanted, index);
    if (camera == nullptr || object == nullptr)
    {
        return 0;
    }
    if (!camera->AttachToObject(object->GetCurrentID(), lockPosition, lockRotation))
    {
        GetKynLogger().LogF(3, u"AttachCameraToObj: the camera %s follows no object",
                            camera->GetName().c_str());
    }
    return 0;
}

int KYNCameraInterface::l_SetRenderCamera(lua_State* L)
{
    KYNCameraInterface& self = Self(L);
    const int32_t wanted = self.GetCameraIndexFromName(TypeNameArgument(L, 2));
    int32_t index = wanted;
    if (KYNCamera* camera = self.GetCamera(wanted, index))
    {
        self.SetActiveCamera(wanted, camera);
    }
    return 0;
}

int KYNCameraInterface::l_SetToPrevGameCam(lua_State* L)
{
    Self(L).RestoreLastGameplayCamera();
    return 0;
}

int KYNCameraInterface::l_SnapCameraToPlayer(lua_State* L)
{
    KYNCameraInterface& self = Self(L);
    CameraMsg3080 snap;
    snap.cameraIndex = BaseCameraMessage::kActiveCamera;
    snap.direction = NiPoint3::ZERO;
    self.iSendMessage(&snap);
    return 0;
}

int KYNCameraInterface::l_SetDesiredPitchMax(lua_State* L)
{
    KYNCameraInterface& self = Self(L);
    CameraMsg3070 pitch;
    pitch.cameraIndex = self.GetCameraIndexFromName(TypeNameArgument(L, 2));
    pitch.value = static_cast<float>(luaL_checknumber(L, 3));
    pitch.inDegrees = true;
    self.iSendMessage(&pitch);
    return 0;
}

int KYNCameraInterface::l_SetDesiredPitchMin(lua_State* L)
{
    KYNCameraInterface& self = Self(L);
    CameraMsg3071 pitch;
    pitch.cameraIndex = self.GetCameraIndexFromName(TypeNameArgument(L, 2));
    pitch.value = static_cast<float>(luaL_checknumber(L, 3));
    pitch.inDegrees = true;
    self.iSendMessage(&pitch);
    return 0;
}

int KYNCameraInterface::l_SetCameraLookAtPoint(lua_State* L)
{
    KYNCameraInterface& self = Self(L);
    CameraMsg3066 look;
    look.cameraIndex = self.GetCameraIndexFromName(TypeNameArgument(L, 2));
    look.point =
        NiPoint3(static_cast<float>(luaL_checknumber(L, 3)), static_cast<float>(luaL_checknumber(L, 4)),
                 static_cast<float>(luaL_checknumber(L, 5)));
    self.iSendMessage(&look);
    return 0;
}

int KYNCameraInterface::l_SetCameraZoom(lua_State* L)
{
    KYNCameraInterface& self = Self(L);
    CameraMsg3057 zoom;
    zoom.cameraIndex = self.GetCameraIndexFromName(TypeNameArgument(L, 2));
    zoom.zoom = static_cast<float>(luaL_checknumber(L, 3));
    self.iSendMessage(&zoom);
    return 0;
}
