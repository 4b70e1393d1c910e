#include "kynruzadezoreru/BBBManager.h"

#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraMsg3008.h"
#include "kyncamera/CameraMsg3011.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3026.h"
#include "kyncamera/CameraMsg3036.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3069.h"
#include "kyncamera/CameraRestoreActiveMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7143.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynutil/GFxValue.h"

#include <cmath>

namespace
{
constexpr int32_t kSeparateBuildSpace = 0;
constexpr int32_t kInWorld = 1;
constexpr int32_t kOnProperty = 2;

const NiPoint3 kDefaultBuildArea(64.0f, 84.0f, 64.0f);
constexpr float kInitialOrbit = 0.05f;
constexpr float kBuildAmbient = 40.0f / 255.0f;
constexpr float kSliderRange = 255.0f;
const NiColor kWhite(1.0f, 1.0f, 1.0f);
const NiPoint3 kBuildLightDirection(1984.81f, 710.98f, 357.21f);

template <typename Message> Message& AtBuildCamera(Message&& message)
{
    message.cameraIndex = BBBManager::kBuildCamera;
    return message;
}

// A member of the sliders' argument object; missing or not a number reads as 0.
float Number(const GFxValue& args, const char* name)
{
    const GFxValue* member = args.FindMember(name);
    return member != nullptr && member->GetType() == GFxValue::VT_Number
               ? static_cast<float>(member->GetNumber())
               : 0.0f;
}

NiPoint3 Direction(const GFxValue& args, int light)
{
    const std::string prefix = "lightVals" + std::to_string(light);
    return NiPoint3(Number(args, (prefix + "XDir").c_str()), Number(args, (prefix + "YDir").c_str()),
                    Number(args, (prefix + "ZDir").c_str()));
}

NiColor Grey(const GFxValue& args, int light)
{
    const float grey = Number(args, ("lightValsInt" + std::to_string(light)).c_str()) / kSliderRange;
    return NiColor(grey, grey, grey);
}

// The build space's light environment with the given ambient grey and light direction.
LevelSetLightEnvDataMsg BuildLighting(const NiColor& ambient, const NiPoint3& direction)
{
    LevelSetLightEnvDataMsg light;
    light.setAll = false;
    light.hasAmbient = true;
    light.ambient = ambient;
    light.hasLightColor = false;
    light.lightColor = kWhite;
    light.hasSpecular = true;
    light.specular = kWhite;
    light.hasUpperHemi = true;
    light.upperHemi = kWhite;
    light.hasLightPosition = true;
    light.lightPosition = direction;
    return light;
}

// Flattened onto the ground plane and unit length; a vertical axis stays zero.
NiPoint3 Flattened(NiPoint3 axis)
{
    axis.y = 0.0f;
    axis.Unitize();
    return axis;
}
} // namespace

BBBManager::BBBManager(KYNInterfaceTable& table) : mTable(table) {}

void BBBManager::Activate(BBBMsg2001& message)
{
    if (mActive)
    {
        return;
    }
    if (&message != &mEntry)
    {
        mEntry.rotation = message.rotation;
        mEntry.position = message.position;
        mEntry.placementKind = message.placementKind;
        mEntry.propertyObject = message.propertyObject;
    }
    if (mEntry.placementKind == kOnProperty && mEntry.propertyObject == 0)
    {
        mEntry.placementKind = kInWorld;
    }
    mGridVisible = mEntry.placementKind == kSeparateBuildSpace;
    if (mEntry.placementKind == kSeparateBuildSpace)
    {
        InitBBBLighting();
    }
    createBBBCamera();
    SetBuildBounds(CalcBuildBounds_Default(kDefaultBuildArea));
    mBuildingMode = 0;
    CameraMsg3008 orbit;
    orbit.value = kInitialOrbit;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(orbit), KYN_MSG_SITE);
    mCurrentColorID = kDefaultColorID;
    mActive = true;
    mBudgetDirty = true;
}

void BBBManager::Deactivate(int32_t)
{
    destroyBBBCamera();
    mActive = false;
}

void BBBManager::createBBBCamera()
{
    CameraCreateMsg create;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(create), KYN_MSG_SITE);
    CameraSetActiveMsg active;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(active), KYN_MSG_SITE);
    CameraMsg3056 pose;
    pose.position = NiPoint3(0.0f, 12.0f, -12.0f);
    pose.forward = NiPoint3(0.0f, 0.0f, 1.0f);
    pose.right = NiPoint3(-1.0f, 0.0f, 0.0f);
    pose.up = NiPoint3(0.0f, 1.0f, 0.0f);
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(pose), KYN_MSG_SITE);
    ResetCamera();
}

void BBBManager::destroyBBBCamera()
{
    CameraRestoreActiveMsg restore;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(restore), KYN_MSG_SITE);
    CameraMsg3011 release;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(release), KYN_MSG_SITE);
}

void BBBManager::MoveCamera(float x, float y, float z)
{
    CameraMsg3026 scale;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(scale), KYN_MSG_SITE);
    x *= scale.zoom;
    y *= scale.zoom;
    z *= scale.zoom;
    CameraMsg3036 target;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(target), KYN_MSG_SITE);
    NiPoint3 point = target.lookAtPoint;
    point.y += y;
    // Not-a-number compares unequal to zero, so it asks for the axes as any other move across does.
    if (x != 0.0f || z != 0.0f)
    {
        CameraMsg3025 axes;
        mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(axes), KYN_MSG_SITE);
        const NiPoint3 along = Flattened(axes.forward);
        const NiPoint3 across = Flattened(axes.right);
        point = point + across * x + along * z;
    }
    CameraMsg3069 move;
    move.point = point;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(move), KYN_MSG_SITE);
}

void BBBManager::ResetCamera()
{
    CameraMsg3069 reset;
    reset.point = mEntry.position;
    reset.flag2 = true;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(reset), KYN_MSG_SITE);
}

void BBBManager::InitBBBLighting()
{
    LevelSetLightEnvDataMsg light =
        BuildLighting(NiColor(kBuildAmbient, kBuildAmbient, kBuildAmbient), kBuildLightDirection);
    mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &light, KYN_MSG_SITE);
}

void BBBManager::B3AmbientLightChange(const GFxValue& args)
{
    LevelSetLightEnvDataMsg light = BuildLighting(Grey(args, 1), Direction(args, 1));
    mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &light, KYN_MSG_SITE);
    LevelMsg7143 extra;
    extra.setDirection1 = true;
    extra.setDirection2 = true;
    extra.setColor1 = true;
    extra.setColor2 = true;
    extra.color1 = Grey(args, 2);
    extra.color2 = Grey(args, 3);
    extra.direction1 = Direction(args, 2);
    extra.direction2 = Direction(args, 3);
    mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &extra, KYN_MSG_SITE);
}

BBBManager::BuildBounds BBBManager::CalcBuildBounds_Default(const NiPoint3& size)
{
    const float width = 0.8f * size.x;
    const float height = 3.0f * 0.32f * size.y;
    const float depth = 0.8f * size.z;
    BuildBounds bounds;
    bounds.outline = {NiPoint3(-width / 2.0f, 0.0f, -depth / 2.0f),
                      NiPoint3(width / 2.0f, 0.0f, -depth / 2.0f), NiPoint3(width / 2.0f, 0.0f, depth / 2.0f),
                      NiPoint3(-width / 2.0f, 0.0f, depth / 2.0f)};
    bounds.bottom = 0.0f;
    bounds.top = height;
    return bounds;
}

void BBBManager::SetBuildBounds(const BuildBounds& bounds)
{
    mBounds = bounds;
}

void BBBManager::Frame(uint32_t, float)
{
    if (!mActive)
    {
        return;
    }
    mBudgetDirty = false;
}

void BBBManager::SetPendingItem(KYNOBJID item, int32_t inventoryType)
{
    mPendingItem = item;
    mPendingItemType = inventoryType;
}

// The scene, inventory, saving, loading and conversion below are filled by their own parts of build mode;
// until then the messages that reach them are answered and change nothing.
void BBBManager::putBrickOnClickStick(int32_t) {}

void BBBManager::LoadModelFile(const std::u16string&) {}

std::string BBBManager::generateModelFromQbxml(const std::u16string&)
{
    return {};
}

void BBBManager::useInventoryItem(KYNOBJID, int32_t) {}

void BBBManager::CancelPendingSave() {}

void BBBManager::dumpBrickPhysics() {}

void BBBManager::HandleSaveResponse(const uint8_t*, uint32_t) {}

void BBBManager::HandleAutosaveLoadResponse(const uint8_t*, uint32_t) {}

void BBBManager::HandleItemLoadResponse(const uint8_t*, uint32_t) {}
