/*
 * Drives the build camera, the build space's lighting, the bounds of the build area and the grid
 * drawn around it. Camera messages are addressed through AtBuildCamera, and those that ask
 * something are answered in their own fields. Moving or resetting the camera ends in
 * updateVisualGrid, because the hidden walls depend on where the camera stands. The two bounds
 * calculations only return a BuildBounds; SetBuildBounds stores it and fits the grid to it.
 */
#include "kynruzadezoreru/BBBManager.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPropertyData.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraGetTransformMsg.h"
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

#include <algorithm>

namespace
{
constexpr int32_t kSeparateBuildSpace = 0;
constexpr float kInitialOrbit = 0.05f;
constexpr float kBuildAmbient = 40.0f / 255.0f;
constexpr float kSliderRange = 255.0f;
const NiColor kWhite(1.0f, 1.0f, 1.0f);
const NiPoint3 kBuildLightDirection(1984.81f, 710.98f, 357.21f);

enum GridPart : int32_t
{
    kFloor = 0,
    // The walls at the +x and -x sides, then at the -z and +z sides.
    kWallXPlus = 1,
    kWallXMinus = 2,
    kWallZMinus = 3,
    kWallZPlus = 4,
    kTop = 5,
};

// Stamps the build camera's index on a message and returns the same object, so its address can be
// taken inside the send call and the reply read from the caller's variable afterwards. Callers
// pass named messages; a reference to a temporary would dangle after the statement.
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

// Light 2, for example, reads lightVals2XDir, lightVals2YDir and lightVals2ZDir; an absent one
// leaves that axis at 0. The vector is not normalised here.
NiPoint3 Direction(const GFxValue& args, int light)
{
    const std::string prefix = "lightVals" + std::to_string(light);
    return NiPoint3(Number(args, (prefix + "XDir").c_str()), Number(args, (prefix + "YDir").c_str()),
                    Number(args, (prefix + "ZDir").c_str()));
}

// Turns a slider value into a colour with three equal channels: 51 gives 0.2 and 255 gives 1.
// Nothing is clamped here.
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
    // Dropping y before Unitize lets a tilted camera cover as much ground per step as a level one:
    // (0, -0.6, 0.8) becomes (0, 0, 0.8) and then (0, 0, 1).
    axis.y = 0.0f;
    axis.Unitize();
    return axis;
}
} // namespace

// Creates the camera, makes it active, gives it a start pose and then aims it at mEntry.position,
// which must be set before this runs. The pose alone looks along +z from 12 up and 12 back.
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
    CameraMsg3069 target;
    target.point = mEntry.position;
    target.flag2 = true;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(target), KYN_MSG_SITE);
}

// Restores the active camera before message 3011 goes out, the reverse of createBBBCamera, which
// creates first and activates second.
void BBBManager::destroyBBBCamera()
{
    CameraRestoreActiveMsg restore;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(restore), KYN_MSG_SITE);
    CameraMsg3011 release;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(release), KYN_MSG_SITE);
}

void BBBManager::InitialCameraOrbit()
{
    CameraMsg3008 orbit;
    orbit.value = kInitialOrbit;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(orbit), KYN_MSG_SITE);
}

// Shifts the point the camera looks at: y straight up, x along the camera's right and z along its
// forward, both flattened to the ground. The steps are first multiplied by the zoom, so x = 3 at
// zoom 2 moves 6 units. A purely vertical move skips the request for the axes.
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
    updateVisualGrid();
}

void BBBManager::ResetCamera()
{
    CameraMsg3069 reset;
    reset.point = mEntry.position;
    reset.flag2 = true;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(reset), KYN_MSG_SITE);
    updateVisualGrid();
}

void BBBManager::InitBBBLighting()
{
    LevelSetLightEnvDataMsg light =
        BuildLighting(NiColor(kBuildAmbient, kBuildAmbient, kBuildAmbient), kBuildLightDirection);
    mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &light, KYN_MSG_SITE);
}

// Slider set 1 feeds the ambient grey and the main light direction; sets 2 and 3 feed the two
// colours and directions of the second message.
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

// Builds a box centred on x and z that stands on 0. A size of (10, 10, 10) gives a width and depth
// of 8, so corners at 4 and -4, and a height of 3 * 0.32 * 10 = 9.6.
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

// Takes the outline from the property's border, and a height range that reaches as far below zero
// as above it. When the request fails the outline stays empty; SetBuildBounds stores such bounds
// but leaves the grid alone.
BBBManager::BuildBounds BBBManager::CalcBuildBounds_Property(KYNOBJID property)
{
    BuildBounds bounds;
    GameMsgWrapper<GetPropertyData> data(property);
    if (!mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &data, KYN_MSG_SITE))
    {
        return bounds;
    }
    // The border comes in world space; the build area lives under the root.
    NiTransform toRoot;
    if (mRootNode != nullptr)
    {
        mRootNode->GetWorldTransform().Invert(toRoot);
    }
    for (const NiPoint3& point : data.msg.data.points)
    {
        bounds.outline.push_back(mRootNode != nullptr ? toRoot * point : point);
    }
    // The property's height range: the first of the record's four floats.
    const float height = data.msg.data.values35[0];
    bounds.bottom = -height;
    bounds.top = height;
    return bounds;
}

// Stores the bounds and fits the grid to the box around the outline. An outline with x from -4 to
// 4 gives a width of 8 and a centre of 0. The height comes from top and bottom, not from the
// outline's own y values.
void BBBManager::SetBuildBounds(const BuildBounds& bounds)
{
    mBounds = bounds;
    if (mBounds.outline.empty())
    {
        return;
    }
    NiPoint3 minimum = mBounds.outline.front();
    NiPoint3 maximum = minimum;
    for (const NiPoint3& point : mBounds.outline)
    {
        minimum = NiPoint3(std::min(minimum.x, point.x), std::min(minimum.y, point.y),
                           std::min(minimum.z, point.z));
        maximum = NiPoint3(std::max(maximum.x, point.x), std::max(maximum.y, point.y),
                           std::max(maximum.z, point.z));
    }
    const NiPoint3 size = maximum - minimum;
    const NiPoint3 bottomCentre((minimum.x + maximum.x) / 2.0f, minimum.y, (minimum.z + maximum.z) / 2.0f);
    if (mGridVisible)
    {
        mVisualGrid->SetSize(NiPoint3(size.x, mBounds.top - mBounds.bottom, size.z));
        mVisualGrid->SetPosition(NiPoint3(bottomCentre.x, mBounds.bottom, bottomCentre.z));
    }
    if (mEntry.placementKind != kSeparateBuildSpace)
    {
        buildAreaBubble();
    }
}

void BBBManager::updateVisualGrid()
{
    CameraGetTransformMsg camera;
    mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &AtBuildCamera(camera), KYN_MSG_SITE);
    if (!mGridVisible)
    {
        return;
    }
    const NiPoint3& at = camera.transform.m_Translate;
    // The walls and the top on the camera's side are hidden so that the player looks through them; a
    // camera exactly on an axis counts as the negative side.
    mVisualGrid->Hide(at.x > 0.0f ? kWallXPlus : kWallXMinus);
    // Both walls of a pair are set on each call, since the camera may have crossed over since the
    // last one and the wall hidden then must come back.
    mVisualGrid->Show(at.x > 0.0f ? kWallXMinus : kWallXPlus);
    // The floor is shown from below as well as from above; only the top changes with the camera's
    // height.
    if (at.y > 0.0f)
    {
        mVisualGrid->Hide(kTop);
        mVisualGrid->Show(kFloor);
    }
    else
    {
        mVisualGrid->Show(kTop);
        mVisualGrid->Show(kFloor);
    }
    mVisualGrid->Hide(at.z > 0.0f ? kWallZPlus : kWallZMinus);
    mVisualGrid->Show(at.z > 0.0f ? kWallZMinus : kWallZPlus);
}

void BBBManager::resizeVisualGrid(int32_t x, int32_t y, int32_t z)
{
    mVisualGrid->SetCells(x, y, z);
    updateVisualGrid();
    buildAreaBubble();
}
