/*
 * Stores one point of a path and keeps its scene objects, a marker and a racing plane, in step
 * with it. Setters write the field first and then move, recolour or rebuild the object that shows
 * it. Colours, scales and the racing plane switch come from the owning path's display settings, so
 * a waypoint without an owner shows nothing. Each waypoint has its own objects: copying builds new
 * ones, moving hands them over, and destruction takes them off the render list.
 */
#include "kynlevel/LevelPathWaypoint.h"

#include "LevelPathRenderList.h"
#include "kynlevel/LevelPath.h"
#include "kynutil/KynWorldUtils.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/ProceduralShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The racing plane's sides: red on the side the local z axis points to, green on the other.
const NiColorA kPlaneFront(1.0f, 0.0f, 0.0f, 0.25f);
const NiColorA kPlaneBack(0.0f, 1.0f, 0.25f, 0.25f);
} // namespace

// The owner is borrowed, not owned, and is dereferenced at later rebuilds, so it must outlive
// those calls.
LevelPathWaypoint::LevelPathWaypoint(const NiPoint3& position, const LevelPath* owner)
    : mPosition(position), mOwner(owner)
{
    CreateMarker();
}

LevelPathWaypoint::LevelPathWaypoint(const LevelPathWaypoint& other)
{
    // Fields come first, because CreateMarker reads the owner and the position. The preview
    // objects are not copied.
    AssignFields(other);
    CreateMarker();
}

LevelPathWaypoint& LevelPathWaypoint::operator=(const LevelPathWaypoint& other)
{
    if (this != &other)
    {
        // Must happen before the owner changes: CreateMarker may return early under the new owner,
        // which would leave the old marker or plane on display.
        RemoveRenderObjects();
        AssignFields(other);
        CreateMarker();
    }
    return *this;
}

LevelPathWaypoint::LevelPathWaypoint(LevelPathWaypoint&& other) noexcept
{
    AssignFields(std::move(other));
    // The objects change hands without being rebuilt. This relies on the move emptying the
    // source's pointers, since its destructor removes whatever they still hold.
    mPreviewObjects = std::move(other.mPreviewObjects);
    mMarker = std::move(other.mMarker);
    mRacingPlane = std::move(other.mRacingPlane);
}

LevelPathWaypoint& LevelPathWaypoint::operator=(LevelPathWaypoint&& other) noexcept
{
    if (this != &other)
    {
        // Overwriting the pointers alone would drop the old objects without taking them off the
        // render list.
        RemoveRenderObjects();
        AssignFields(std::move(other));
        mPreviewObjects = std::move(other.mPreviewObjects);
        mMarker = std::move(other.mMarker);
        mRacingPlane = std::move(other.mRacingPlane);
    }
    return *this;
}

LevelPathWaypoint::~LevelPathWaypoint()
{
    RemoveRenderObjects();
}

// Shared by both copy and both move operations, so a new data field has to be added here to
// survive any of them. The scene objects are left out because copy and move treat them
// differently. With an rvalue only the texts, actions and spawner settings are moved from; each is
// a separate member, so forwarding the same object repeatedly is fine.
template <typename Other> void LevelPathWaypoint::AssignFields(Other&& other)
{
    mPosition = other.mPosition;
    mRotation = other.mRotation;
    mSpeed = other.mSpeed;
    mWaitTime = other.mWaitTime;
    mPlatformText1 = std::forward<Other>(other).mPlatformText1;
    mPlatformText2 = std::forward<Other>(other).mPlatformText2;
    mFieldOfView = other.mFieldOfView;
    mTension = other.mTension;
    mContinuity = other.mContinuity;
    mBias = other.mBias;
    mPlatformFlag = other.mPlatformFlag;
    mActions = std::forward<Other>(other).mActions;
    mSpawnRadius = other.mSpawnRadius;
    mSpawnWeight = other.mSpawnWeight;
    mSpawnerSettings = std::forward<Other>(other).mSpawnerSettings;
    mResetPoint = other.mResetPoint;
    mRacingFlag2 = other.mRacingFlag2;
    mPlaneWidth = other.mPlaneWidth;
    mPlaneHeight = other.mPlaneHeight;
    mDistanceToEnd = other.mDistanceToEnd;
    mOwner = other.mOwner;
    mSelected = other.mSelected;
    mMarked = other.mMarked;
}

void LevelPathWaypoint::SetPosition(const NiPoint3& position)
{
    mPosition = position;
    if (mMarker)
    {
        mMarker->SetTranslate(mPosition);
        mMarker->Update(0.0f);
    }
    PlaceRacingPlane();
}

void LevelPathWaypoint::SetRotation(const NiQuaternion& rotation)
{
    mRotation = rotation;
    PlaceRacingPlane();
}

// Each value is limited to -1..1, so a tension of 1.7 is stored as 1.
void LevelPathWaypoint::SetTCB(float tension, float continuity, float bias)
{
    mTension = std::clamp(tension, -1.0f, 1.0f);
    mContinuity = std::clamp(continuity, -1.0f, 1.0f);
    mBias = std::clamp(bias, -1.0f, 1.0f);
}

void LevelPathWaypoint::GetTCB(float& tension, float& continuity, float& bias) const
{
    tension = mTension;
    continuity = mContinuity;
    bias = mBias;
}

void LevelPathWaypoint::SetPlaneWidth(float width)
{
    // Outside the editor only the number is stored; the new size takes effect at the next
    // CreateRacingPlane.
    mPlaneWidth = width;
    if (KYNLevel::IsQMActive())
        CreateRacingPlane();
}

void LevelPathWaypoint::SetPlaneHeight(float height)
{
    mPlaneHeight = height;
    if (KYNLevel::IsQMActive())
        CreateRacingPlane();
}

// Packs the waypoint into four-component keys. The field of view travels as the fourth component
// of the position; direction and up are the first two columns of the rotation, so an identity
// rotation gives (1, 0, 0) and (0, 1, 0).
LevelPathWaypoint::SplineKeys LevelPathWaypoint::GetSplineKeys() const
{
    NiMatrix3 rotation;
    mRotation.ToRotation(rotation);
    const NiPoint3 direction = rotation.GetCol(0);
    const NiPoint3 up = rotation.GetCol(1);
    SplineKeys keys;
    keys.position = {mPosition.x, mPosition.y, mPosition.z, mFieldOfView};
    keys.direction = {direction.x, direction.y, direction.z, 0.0f};
    keys.up = {up.x, up.y, up.z, 0.0f};
    return keys;
}

NiPoint3 LevelPathWaypoint::GetUpVector() const
{
    NiMatrix3 rotation;
    mRotation.ToRotation(rotation);
    return rotation.GetCol(1);
}

// The flag is kept even when there is no marker to recolour.
void LevelPathWaypoint::SetSelected(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    UpdateMarkerColor();
}

void LevelPathWaypoint::SetMarked(bool marked)
{
    if (marked == mMarked)
        return;
    mMarked = marked;
    UpdateMarkerColor();
}

// Does nothing unless the editor is active and the owner has display settings. Calling it again
// replaces the marker, and it also rebuilds the racing plane.
void LevelPathWaypoint::CreateMarker()
{
    if (mOwner == nullptr || !mOwner->HasDisplaySettings() || !KYNLevel::IsQMActive())
        return;
    const LevelPathDisplaySettings& settings = mOwner->GetDisplaySettings();
    LevelPathRenderList::Remove(mMarker);
    mMarker = CreateMarkerGeometry(1.0f, settings.markerColor, "QM Path Waypoint", true, nullptr).data();
    // The sign of a scale is ignored: -1.5 shows the same as 1.5.
    mMarker->SetScale(std::fabs(settings.markerScale));
    mMarker->SetTranslate(mPosition);
    mMarker->Update(0.0f);
    LevelPathRenderList::Add(mMarker, LevelPathRenderList::kPathGroup);
    CreateRacingPlane();
}

// One state wins, in the order selected, marked, has actions, plain. A waypoint both selected and
// marked shows the selected colour and falls back to the marked one when deselected.
void LevelPathWaypoint::UpdateMarkerColor()
{
    if (!mMarker || mOwner == nullptr)
        return;
    const LevelPathDisplaySettings& settings = mOwner->GetDisplaySettings();
    const NiColorA* color = &settings.markerColor;
    float scale = settings.markerScale;
    if (mSelected)
        color = &settings.selectedMarkerColor, scale = settings.selectedMarkerScale;
    else if (mMarked)
        color = &settings.markedMarkerColor, scale = settings.markedMarkerScale;
    else if (!mActions.empty())
        color = &settings.markerColorWithNPCSettings, scale = settings.markerScaleWithNPCSettings;
    // The marker is the node CreateMarkerGeometry made: its first child carries the material.
    NiAVObject* geometry = static_cast<NiNode*>(mMarker.data())->GetAt(0);
    if (auto* material = geometry != nullptr
                             ? static_cast<NiMaterialProperty*>(geometry->GetProperty(NiProperty::MATERIAL))
                             : nullptr)
        material->SetEmittance(NiColor(color->r, color->g, color->b));
    // Scale is applied even if no material was found; only the colour change is skipped then.
    mMarker->SetScale(std::fabs(scale));
    mMarker->UpdateProperties();
    mMarker->Update(0.0f);
}

// Only hides the objects: they stay on the render list and keep following the waypoint.
void LevelPathWaypoint::SetVisible(bool visible)
{
    if (mMarker)
        mMarker->SetAppCulled(!visible);
    if (mRacingPlane)
        mRacingPlane->SetAppCulled(!visible);
}

// Unlike CreateMarker this does not ask for an active editor, so ShowRacingPlane can use it in
// play.
void LevelPathWaypoint::CreateRacingPlane()
{
    if (mOwner == nullptr || !mOwner->HasDisplaySettings() || !mOwner->GetDisplaySettings().showRacingPlanes)
        return;
    // The old plane must go while the pointer still refers to it; after the assignment it could no
    // longer be taken off the list.
    LevelPathRenderList::Remove(mRacingPlane);
    mRacingPlane =
        CreateTwoColoredPlane(mPlaneWidth, mPlaneHeight, kPlaneFront, kPlaneBack, "QM Racing Path Plane")
            .data();
    // Placed before it is submitted, so that it is not handed over at the wrong spot.
    PlaceRacingPlane();
    // "toggleracingplanes" shows them in play too.
    LevelPathRenderList::AddInPlayToo(mRacingPlane, LevelPathRenderList::kPathGroup);
}

// Without a plane this is a no-op, which lets the position and rotation setters call it
// unconditionally.
void LevelPathWaypoint::PlaceRacingPlane()
{
    if (!mRacingPlane)
        return;
    mRacingPlane->SetTranslate(mPosition);
    mRacingPlane->SetRotate(mRotation);
    mRacingPlane->Update(0.0f);
}

void LevelPathWaypoint::ShowRacingPlane(bool show)
{
    if (show)
        CreateRacingPlane();
    else
        // Only the plane goes: the editor's marker stays while the planes are switched off.
        LevelPathRenderList::Remove(mRacingPlane);
}

void LevelPathWaypoint::RemoveRenderObjects()
{
    LevelPathRenderList::Remove(mMarker);
    LevelPathRenderList::Remove(mRacingPlane);
}

// Blends the numeric settings of two waypoints into this one; texts, actions, flags and owner stay
// as they are. Every field is read before it is written, so this waypoint may itself be a or b.
void LevelPathWaypoint::Interpolate(const LevelPathWaypoint& a, const LevelPathWaypoint& b, float t)
{
    // Values outside 0..1 stop at the ends: t = 1.5 gives b. Within the range, speeds 4 and 10 at
    // t = 0.25 give 4 + 6 * 0.25 = 5.5.
    const float s = std::clamp(t, 0.0f, 1.0f);
    const auto mix = [s](float x, float y) { return x + (y - x) * s; };
    NiQuaternion rotation;
    KynWorldUtils::Slerp(rotation, a.mRotation, b.mRotation, s);
    // Going through the setters keeps the marker and plane in step with the new values.
    SetRotation(rotation);
    SetPosition(NiPoint3(mix(a.mPosition.x, b.mPosition.x), mix(a.mPosition.y, b.mPosition.y),
                         mix(a.mPosition.z, b.mPosition.z)));
    SetSpeed(mix(a.mSpeed, b.mSpeed));
    SetWaitTime(mix(a.mWaitTime, b.mWaitTime));
    SetFieldOfView(mix(a.mFieldOfView, b.mFieldOfView));
    SetTCB(mix(a.mTension, b.mTension), mix(a.mContinuity, b.mContinuity), mix(a.mBias, b.mBias));
    // In the editor each of these two calls rebuilds the plane; the second build has both new
    // sizes.
    SetPlaneWidth(mix(a.mPlaneWidth, b.mPlaneWidth));
    SetPlaneHeight(mix(a.mPlaneHeight, b.mPlaneHeight));
}
