/*
 * Holds a camera's logical pose, lens and zoom and lets the rest of the program drive them through
 * messages. iSendMessage maps a message id to a move, turn, orbit, zoom or lens method; these
 * change the members, and RunPoseFlow later puts the pose on the scene node, passing it through
 * the active effects and then restoring the unaffected pose. Configuration, screen size and the
 * last requested field of view live in one process-wide Shared value. Changes of field of view or
 * aspect ratio go through setters that end in UpdateFrustum.
 */
#include "kyncamera/KYNCamera.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyncamera/CameraCalcAspectAndFOV.h"
#include "kyncamera/CameraChatLine.h"
#include "kyncamera/CameraGetBaseFOVMsg.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraLookAtEffect.h"
#include "kyncamera/CameraMsg3002.h"
#include "kyncamera/CameraMsg3003.h"
#include "kyncamera/CameraMsg3004.h"
#include "kyncamera/CameraMsg3008.h"
#include "kyncamera/CameraMsg3009.h"
#include "kyncamera/CameraMsg3012.h"
#include "kyncamera/CameraMsg3013.h"
#include "kyncamera/CameraMsg3018.h"
#include "kyncamera/CameraMsg3024.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3026.h"
#include "kyncamera/CameraMsg3029.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3031.h"
#include "kyncamera/CameraMsg3034.h"
#include "kyncamera/CameraMsg3035.h"
#include "kyncamera/CameraMsg3036.h"
#include "kyncamera/CameraMsg3037.h"
#include "kyncamera/CameraMsg3040.h"
#include "kyncamera/CameraMsg3041.h"
#include "kyncamera/CameraMsg3047.h"
#include "kyncamera/CameraMsg3049.h"
#include "kyncamera/CameraMsg3052.h"
#include "kyncamera/CameraMsg3053.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3057.h"
#include "kyncamera/CameraMsg3058.h"
#include "kyncamera/CameraMsg3059.h"
#include "kyncamera/CameraMsg3060.h"
#include "kyncamera/CameraMsg3061.h"
#include "kyncamera/CameraMsg3062.h"
#include "kyncamera/CameraMsg3066.h"
#include "kyncamera/CameraMsg3067.h"
#include "kyncamera/CameraMsg3068.h"
#include "kyncamera/CameraMsg3069.h"
#include "kyncamera/CameraMsg3081.h"
#include "kyncamera/CameraMsg3082.h"
#include "kyncamera/CameraMsg3087.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyncamera/CameraMsg3090.h"
#include "kyncamera/CameraMsg3091.h"
#include "kyncamera/CameraShakeEffect.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsCameraFrustumCollisionMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderMsg10018.h"
#include "kynutil/KynFormat.h"
#include "kynutil/PerfProfiler.h"
#include "platform/engine/NiQuaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRendererPriority = 0.99f;
// In radians, so pitching stops about 5.7 degrees short of straight up and straight down.
constexpr float kPitchMargin = 0.1f;
constexpr float kPyramidMargin = 0.75f;
constexpr double kRefusalChatChannel = 1.0;
constexpr const char16_t* kCameraTable = u"Camera";

NiPoint3 Normalized(NiPoint3 v)
{
    v.Unitize();
    return v;
}

// v turned by angle about a unit axis.
NiPoint3 Rotated(const NiPoint3& v, float angle, const NiPoint3& axis)
{
    NiMatrix3 turn;
    turn.MakeRotation(angle, axis);
    return turn * v;
}

// The camera's own turns go the way its yaw matrix does: clockwise seen from the axis's tip, the opposite
// of the platform's rotation. A positive pitch or vertical orbit looks further down, and a roll against a
// right axis that points upward levels it, as the free camera's levelling relies on.
NiPoint3 Turned(const NiPoint3& v, float angle, const NiPoint3& axis)
{
    return Rotated(v, -angle, axis);
}
} // namespace

KYNCamera::Shared& KYNCamera::SharedValues()
{
    // A function-local static is built on the first call, so it is ready even for a camera created
    // during static initialization.
    static Shared shared;
    return shared;
}

void KYNCamera::ResetSharedValues()
{
    // Puts each shared member back to its initial value, firstDefaults included. Cameras that
    // already exist keep the copies they took.
    SharedValues() = Shared();
}

// Starts from the shared configured field of view. Configuration, database row and speeds are read
// by Reset, not here.
KYNCamera::KYNCamera(KYNInterfaceTable& interfaces, std::u16string cameraName)
    : table(interfaces), fieldOfView(SharedValues().configFieldOfView),
      baseFieldOfView(SharedValues().configFieldOfView),
      configuredFieldOfView(SharedValues().configFieldOfView), name(std::move(cameraName))
{
}

KYNCamera::~KYNCamera() = default;

// The order matters: SetSpeeds multiplies by the mouseScalar that _readDefaults fetches. The
// setters inside _readDefaults skip the frustum when their value is unchanged, so UpdateFrustum
// makes sure that it is built in any case.
void KYNCamera::Reset()
{
    _readDefaults();
    UpdateFrustum();
    SetSpeeds(1.0f, 1.0f, 0.00935f);
    SaveBasePose();
}

void KYNCamera::Run(float) {}

void KYNCamera::ResetFieldOfView()
{
    // The aspect ratio comes first because SetBaseFieldOfView scales by it.
    SetAspectFromScreen();
    SetBaseFieldOfView(SharedValues().configFieldOfView);
    UpdateFrustum();
}

void KYNCamera::_readDefaults()
{
    Shared& shared = SharedValues();
    GetCfgDataMsg config;
    // The present values go into the request and are read back after the send, so a key that the
    // receiver leaves alone keeps its value.
    config.cfgData.SetBool(u"AUTO_ASPECT", shared.autoAspect);
    config.cfgData.SetFloat(u"FIELD_OF_VIEW", shared.configFieldOfView);
    config.cfgData.SetFloat(u"MOUSESCALAR", mouseScalar);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    shared.autoAspect = config.cfgData.GetBool(u"AUTO_ASPECT");
    shared.configFieldOfView = config.cfgData.GetFloat(u"FIELD_OF_VIEW");
    mouseScalar = config.cfgData.GetFloat(u"MOUSESCALAR");
    moveScale = mouseScalar;
    // The first camera to get here fetches the screen size for all of them; later ones use the
    // stored size until the shared values are reset.
    if (shared.firstDefaults)
    {
        shared.currentFieldOfView = shared.configFieldOfView;
        if (shared.autoAspect)
        {
            RenderGetScreenSizeMsg size;
            table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE);
            shared.screenWidth = static_cast<float>(size.width);
            shared.screenHeight = static_cast<float>(size.height);
        }
        shared.firstDefaults = false;
    }
    configuredFieldOfView = shared.configFieldOfView;
    SetAspectFromScreen();
    SetBaseFieldOfView(configuredFieldOfView);
    // SetBaseFieldOfView has just stored its scaled and clamped result as the shared current
    // value, so this takes that result, not the raw configured number.
    fieldOfView = shared.currentFieldOfView;
    LoadDataFromDB(false);
}

void KYNCamera::LoadDataFromDB(bool reload)
{
    // Without a row for this camera the visitor is not called and the zoom values stay as they
    // are. Returning false ends the visit, so the first matching row wins.
    VisitCameraRows(reload,
                    [this](const TMapTableColumns* row)
                    {
                        minZoom = 15.0f;
                        maxZoom = 50.0f;
                        zoom = 28.0f;
                        GetDBValueFloat(row, kCameraTable, u"minimum_zoom", minZoom);
                        GetDBValueFloat(row, kCameraTable, u"maximum_zoom", maxZoom);
                        GetDBValueFloat(row, kCameraTable, u"starting_zoom", zoom);
                        return false;
                    });
}

// Asks for the rows of the camera table and hands those whose camera_name equals this camera's
// name to visit, until visit returns false. The row is borrowed from the reply, so a visitor
// should copy what it needs.
void KYNCamera::VisitCameraRows(bool reload, const std::function<bool(const TMapTableColumns* row)>& visit)
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kCameraTable;
    rows.msg.bReload = reload;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE);
    for (const auto& entry : rows.msg.objects)
    {
        const TMapTableColumns* row = entry.second.get();
        std::u16string rowName;
        if (GetDBValueWString(row, kCameraTable, u"camera_name", rowName) && rowName == name && !visit(row))
        {
            return;
        }
    }
}

// Uses eye for the direction only and does not move the camera. right and up are left
// unnormalized: looking 60 degrees down gives a right of length 0.5. BuildRotation brings them to
// unit length later.
void KYNCamera::LookAt(const NiPoint3& eye, const NiPoint3& target)
{
    forward = Normalized(target - eye);
    right = forward.Cross(NiPoint3::UNIT_Y);
    up = right.Cross(forward);
}

// Starts from the saved base pose, so SaveBasePose must run first. Each effect then works on the
// result of the one before it, and an effect that has ended is dropped in the same pass. While
// effects are suspended their Update is not called, so their clocks stand still and the base pose
// comes out unchanged.
void KYNCamera::ApplyEffects(float dt, NiPoint3& outPosition, NiPoint3& outForward, NiPoint3& outRight,
                             NiPoint3& outUp, float& outFieldOfView)
{
    outPosition = basePosition;
    outForward = baseForward;
    outRight = baseRight;
    outUp = baseUp;
    outFieldOfView = fieldOfView;
    if (effectsSuspended)
    {
        return;
    }
    for (auto it = effects.begin(); it != effects.end();)
    {
        // The map keeps its reference while the effect runs, so an effect that removes itself stays alive.
        CameraEffectPtr effect = it->second;
        effect->Update(dt, outPosition, outForward, outRight, outUp, outFieldOfView);
        it = effect->IsAlive() ? std::next(it) : effects.erase(it);
    }
}

void KYNCamera::SaveBasePose()
{
    basePosition = position;
    baseForward = forward;
    baseRight = right;
    baseUp = up;
}

void KYNCamera::RestoreBasePose()
{
    position = basePosition;
    forward = baseForward;
    right = baseRight;
    up = baseUp;
}

// Scales the distance to the look-at point and moves the camera along its present line of sight to
// it. A step past a limit is ignored, not shortened: with zoomScale applied, an input of 0.1 takes
// a zoom of 28 to 25.2, but at 16 with a minimum of 15 it would reach 14.4 and nothing happens.
void KYNCamera::ZoomBy(float input)
{
    // The cap at 1 keeps the new distance from turning negative; a negative input moves the camera
    // away.
    const float s = std::min(input * zoomScale, 1.0f);
    if (std::fabs(s) <= 0.00001f)
    {
        return;
    }
    const float d = (1.0f - s) * zoom;
    // Just the limit in the direction of travel is tested, so a camera set outside the range can
    // come back: with a maximum of 50, a step from 60 to 55 is allowed.
    const bool shrinks = zoom > d && d >= minZoom;
    const bool grows = zoom < d && d <= maxZoom;
    if (!shrinks && !grows)
    {
        return;
    }
    position = lookAtPoint - Normalized(lookAtPoint - position) * d;
    zoom = d;
}

// Changes the stored distance but not the position. exact bypasses the limits.
void KYNCamera::SetZoom(float value, bool exact)
{
    zoom = exact ? value : std::clamp(value, minZoom, maxZoom);
}

void KYNCamera::SetLookAtPoint(const NiPoint3& point, bool keepPosition, bool)
{
    if (!keepPosition)
    {
        // Moving the camera by the same offset as the point keeps viewing direction and distance.
        // It must happen before lookAtPoint is overwritten.
        position += point - lookAtPoint;
    }
    lookAtPoint = point;
}

bool KYNCamera::AttachToObject(KYNOBJID, bool, bool)
{
    return false;
}

void KYNCamera::SetFieldOfView(float f)
{
    f = std::clamp(f, kMinFieldOfView, kMaxFieldOfView);
    // The process-wide value is the one last asked for, whichever camera asked, so a camera that copies it
    // (_readDefaults) takes its own. The frustum is compared with this camera's own value: another camera's
    // last value says nothing of it.
    SharedValues().currentFieldOfView = f;
    if (f == fieldOfView)
    {
        return;
    }
    fieldOfView = f;
    UpdateFrustum();
}

void KYNCamera::SetAspectRatio(float a)
{
    if (a != aspectRatio)
    {
        aspectRatio = a;
        UpdateFrustum();
    }
}

void KYNCamera::SetAspectFromScreen()
{
    const Shared& shared = SharedValues();
    // Until a screen size arrives (AUTO_ASPECT off, no 3006 yet) the reference aspect stands in for 0 / 0.
    if (shared.screenWidth < 1.0f || shared.screenHeight < 1.0f)
    {
        SetAspectRatio(kReferenceAspect);
        return;
    }
    SetAspectRatio(shared.screenWidth / shared.screenHeight);
}

void KYNCamera::SetBaseFieldOfView(float b)
{
    const float s = aspectRatio / kReferenceAspect;
    if (b > 0.00001f)
    {
        SetFieldOfView(b * s);
        baseFieldOfView = b;
        return;
    }
    const float configured = SharedValues().configFieldOfView;
    SetFieldOfView(configured * s);
    baseFieldOfView = configured;
}

void KYNCamera::UpdateFrustum()
{
    // The field of view is horizontal and in degrees. h is the half width at distance 1 and v the
    // half height: 90 degrees with an aspect ratio of 1.6 gives 1 and 0.625.
    const float h = std::tan(fieldOfView * kPi / 180.0f * 0.5f);
    const float v = h / aspectRatio;
    const NiFrustum& current = GetViewFrustum();
    SetViewFrustum(NiFrustum(-h, h, v, -v, current.m_fNear, current.m_fFar, false));
    Update(0.0f);
}

void KYNCamera::SetNearPlane(float value)
{
    NiFrustum frustum = GetViewFrustum();
    if (frustum.m_fNear != value)
    {
        frustum.m_fNear = value;
        // UpdateFrustum takes near and far from the stored frustum, so the new value has to be
        // stored before the call.
        SetViewFrustum(frustum);
        UpdateFrustum();
    }
}

void KYNCamera::SetFarPlane(float value)
{
    NiFrustum frustum = GetViewFrustum();
    if (frustum.m_fFar != value)
    {
        frustum.m_fFar = value;
        SetViewFrustum(frustum);
        UpdateFrustum();
    }
}

// The mouse scalar is multiplied in now, so a later change of it takes effect at the next call.
// The zoom speed does not depend on it.
void KYNCamera::SetSpeeds(float a, float b, float c)
{
    moveScale = a * mouseScalar;
    rotateScale = mouseScalar * b;
    zoomScale = c;
}

// Turns the camera toward point with world up as reference. The members are written at the very
// end, so a failure leaves the old frame whole. It fails when the point lies at the camera's
// position or straight above or below it, where no horizontal right axis exists.
bool KYNCamera::SetLookAt(const NiPoint3& point)
{
    NiPoint3 back = position - point;
    if (back.SqrLength() < 0.00001f)
    {
        return false;
    }
    back.Unitize();
    const NiPoint3 r = Normalized(NiPoint3::UNIT_Y.Cross(back));
    // A normalized vector has a squared length near 1, so a value below 0.5 means there was no
    // direction to normalize.
    if (r.SqrLength() < 0.5f)
    {
        return false;
    }
    const NiPoint3 u = Normalized(back.Cross(r));
    if (u.SqrLength() < 0.5f)
    {
        return false;
    }
    up = u;
    forward = -back;
    right = r;
    return true;
}

void KYNCamera::SetFrame(const NiPoint3& newForward, const NiPoint3& newRight, const NiPoint3& newUp)
{
    forward = newForward;
    right = newRight;
    up = newUp;
}

void KYNCamera::GetFrame(NiPoint3& outForward, NiPoint3& outRight, NiPoint3& outUp) const
{
    outForward = forward;
    outRight = right;
    outUp = up;
}

// The first column of m points to the camera's left, hence the minus sign.
void KYNCamera::SetFrameFromMatrix(const NiMatrix3& m)
{
    right = -m.GetCol(0);
    up = m.GetCol(1);
    forward = m.GetCol(2);
}

// Makes the frame orthonormal and writes it back to the members, which removes the drift that
// repeated turns build up. The direction of right is kept, while up and forward are bent to fit
// it. The columns come out as forward, up, right, the order in which CameraMsg3002 reads the node
// back.
NiMatrix3 KYNCamera::BuildRotation()
{
    const NiPoint3 r = Normalized(right);
    const NiPoint3 u = Normalized(r.Cross(forward));
    const NiPoint3 f = u.Cross(r);
    right = r;
    up = u;
    forward = f;
    return NiMatrix3(f, u, r);
}

void KYNCamera::ApplyPoseToNode()
{
    SetRotate(BuildRotation());
    SetTranslate(position);
    SetScale(1.0f);
    // Recomputes the world transform from the local values just set.
    Update(0.0f);
}

// Takes the position from the source's node, which holds the pose last shown, effects included.
// fieldOfView is assigned directly, since SetFieldOfView would change the shared value and rebuild
// the frustum just copied. The rotation of this node is not touched; the next pose flow sets it.
void KYNCamera::CopyFrom(KYNCamera& source)
{
    SetTranslate(source.GetTranslate());
    position = source.GetTranslate();
    forward = source.forward;
    right = source.right;
    up = source.up;
    NiFrustum frustum = source.GetViewFrustum();
    frustum.m_bOrtho = false;
    SetViewFrustum(frustum);
    fieldOfView = source.fieldOfView;
}

void KYNCamera::AddEffect(const CameraEffectPtr& effect)
{
    if (effect == nullptr)
    {
        return;
    }
    // Effects are keyed by name, so a second effect of the same name replaces the first instead of
    // adding to it.
    effects[effect->GetName()] = effect;
}

void KYNCamera::RemoveEffect(const std::u16string& effectName)
{
    effects.erase(effectName);
}

void KYNCamera::RemoveAllEffects()
{
    effects.clear();
}

// An effect type other than these two adds nothing.
void KYNCamera::AddEffectFromDescription(const CameraMsg3004& message)
{
    if (message.effectType == u"shake")
    {
        AddEffect(new CameraShakeEffect(table, message.effectId, message.duration,
                                        CameraShakeEffect::FromDescription(message.configData)));
    }
    else if (message.effectType == u"lookAt")
    {
        AddEffect(new CameraLookAtEffect(table, message.effectId, message.duration, message.configData));
    }
}

void KYNCamera::SendCamToRenderer()
{
    auto message = RenderMsg10018::Create();
    message->camera = this;
    table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRendererPriority, std::move(message), KYN_MSG_SITE);
}

// Builds a five-point volume from the near-plane rectangle, widened by kPyramidMargin on each
// side, with target as its tip, and asks physics which objects it touches. The points and
// resultSet are lent to the query, and the answer goes straight into resultSet. BuildRotation also
// tidies the camera's frame on the way.
void KYNCamera::CreatePyramidToPt(const NiPoint3& eye, const NiPoint3& target, std::set<KYNOBJID>& resultSet)
{
    GetPerfProfiler().PushScope("KYNCameraGame::createPyramidToPt");
    const NiFrustum& f = GetViewFrustum();
    const float m = kPyramidMargin;
    const NiMatrix3 rotation = BuildRotation();
    NiPoint3 points[5] = {NiPoint3(f.m_fLeft - m, f.m_fTop + m, f.m_fNear),
                          NiPoint3(f.m_fRight + m, f.m_fTop + m, f.m_fNear),
                          NiPoint3(f.m_fLeft - m, f.m_fBottom - m, f.m_fNear),
                          NiPoint3(f.m_fRight + m, f.m_fBottom - m, f.m_fNear), target};
    // The fifth point is the target, which is already in world space, so the loop leaves it out.
    for (int i = 0; i < 4; ++i)
    {
        points[i] = rotation * points[i] + eye;
    }
    PhysicsCameraFrustumCollisionMsg query;
    query.worldIndex = 0;
    query.points = points;
    query.objects = &resultSet;
    table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &query, KYN_MSG_SITE);
    GetPerfProfiler().PopScope();
}

float KYNCamera::RateFactor(float dt, float rate)
{
    // The cap keeps a long frame from overshooting: a rate of 5 gives 0.1 for a dt of 0.02 and 1
    // for a dt of 0.5.
    return std::min(1.0f, dt * rate);
}

void KYNCamera::MoveForward(float v)
{
    position += forward * v * moveScale;
}

void KYNCamera::MoveRight(float v)
{
    position += right * v * moveScale;
}

void KYNCamera::MoveUp(float v)
{
    position += up * v * moveScale;
}

void KYNCamera::MoveHorizontal(float v)
{
    // Normalizing after dropping y keeps the speed the same however far the camera looks up or
    // down.
    position += Normalized(NiPoint3(forward.x, 0.0f, forward.z)) * v * moveScale;
}

void KYNCamera::MoveVertical(float v)
{
    position.y += v * moveScale;
}

// Turns all three axes about world up, not the camera's own up, so the pitch is kept and the
// horizon does not tilt. A quarter turn takes a forward of (0, 0, 1) to (-1, 0, 0).
void KYNCamera::Yaw(float v)
{
    const float a = v * rotateScale;
    const float c = std::cos(a);
    const float s = std::sin(a);
    NiMatrix3 turn;
    turn.SetRow(0, NiPoint3(c, 0.0f, -s));
    turn.SetRow(1, NiPoint3(0.0f, 1.0f, 0.0f));
    turn.SetRow(2, NiPoint3(s, 0.0f, c));
    forward = turn * forward;
    right = turn * right;
    up = turn * up;
}

void KYNCamera::Pitch(float v)
{
    float a = v * rotateScale;
    if (SharedValues().limitPitch)
    {
        const float c = forward.Dot(NiPoint3::UNIT_Y);
        // Rounding can push the dot product just outside -1 to 1, where acos returns NaN.
        const float angle = c <= -1.0f ? kPi : (c >= 1.0f ? 0.0f : std::acos(c));
        // A step past the margin is dropped whole, not shortened: at 3.0 radians from world up, a
        // step of 0.1 would end at 3.1, beyond the limit of about 3.04.
        if (angle + a < kPitchMargin || angle + a > kPi - kPitchMargin)
        {
            a = 0.0f;
        }
    }
    // The step is the change of the angle from world up, as the limit reads it.
    if (std::fabs(a) > 0.00001f)
    {
        forward = Turned(forward, a, right);
        up = Turned(up, a, right);
    }
}

void KYNCamera::Roll(float v)
{
    const float a = v * rotateScale;
    up = Turned(up, a, forward);
    right = Turned(right, a, forward);
}

void KYNCamera::OrbitHorizontal(float v)
{
    // The minus sign cancels the one inside Turned, so a positive value orbits in the platform's
    // direction of rotation. The distance to the look-at point stays the same.
    const NiPoint3 offset = Turned(position - lookAtPoint, -(v * rotateScale), NiPoint3::UNIT_Y);
    position = lookAtPoint + offset;
    SetLookAt(lookAtPoint);
}

bool KYNCamera::OrbitVertical(float v)
{
    const NiPoint3 offset = Turned(position - lookAtPoint, v * rotateScale, Normalized(right));
    const float length = offset.Length();
    // Refuses a step that would bring the camera within about 8 degrees of the vertical through
    // the look-at point, because SetLookAt finds no right axis there. The position is not written
    // before the test, so a refusal changes nothing.
    if (length <= 0.0f || std::fabs(offset.Dot(NiPoint3::UNIT_Y)) / length >= 0.99f)
    {
        return false;
    }
    position = lookAtPoint + offset;
    SetLookAt(lookAtPoint);
    return true;
}

// Shows the pose on the node. With effects active, the logical pose is saved, the altered one is
// shown and the saved one put back, so a shake does not add up from frame to frame and the
// controls keep working on the steady pose.
void KYNCamera::RunPoseFlow(float frameTime)
{
    if (effects.empty())
    {
        ApplyPoseToNode();
        return;
    }
    SaveBasePose();
    NiPoint3 shownPosition;
    NiPoint3 shownForward;
    NiPoint3 shownRight;
    NiPoint3 shownUp;
    float shownFieldOfView = fieldOfView;
    ApplyEffects(frameTime, shownPosition, shownForward, shownRight, shownUp, shownFieldOfView);
    // BuildRotation works on the members, so the altered frame has to pass through them; the
    // altered position goes directly to the node.
    SetFrame(shownForward, shownRight, shownUp);
    if (shownFieldOfView != fieldOfView)
    {
        SetFieldOfView(shownFieldOfView);
    }
    SetRotate(BuildRotation());
    SetTranslate(shownPosition);
    SetScale(1.0f);
    Update(0.0f);
    RestoreBasePose();
}

// Tells the user why a value was turned down and returns false, so a handler can return the call
// itself.
bool KYNCamera::Refuse(const char16_t* format, double value)
{
    CameraChatLine::Show(table, KynFormat(format, value), kRefusalChatChannel);
    return false;
}

// msgID decides which type the message is cast to, so each case must cast to the class whose kID
// it matches. Queries are answered by writing into the message. The result is false for an unknown
// id, for a refused value and when one of the two screen projections fails.
bool KYNCamera::iSendMessage(BaseMessage* message)
{
    switch (message->msgID)
    {
    case CameraMsg3002::kID:
        // Takes the logical pose over from the node, with the columns in the order BuildRotation
        // writes them.
        position = GetWorldTranslate();
        forward = GetWorldRotate().GetCol(0);
        up = GetWorldRotate().GetCol(1);
        right = GetWorldRotate().GetCol(2);
        return true;
    case CameraMsg3003::kID:
    {
        const auto& shake = static_cast<CameraMsg3003&>(*message);
        if (shake.kind == 1)
        {
            CameraShakeEffect::Settings settings;
            settings.origin = shake.origin;
            // Initialize stops the shake at creation when the followed object is more than 50
            // units from the origin. Shakes built from a description read no range.
            settings.range = 50.0f;
            settings.posFrequency = shake.posFrequency;
            settings.rotFrequency = shake.rotFrequency;
            settings.xAmplitude = shake.xAmplitude;
            settings.yAmplitude = shake.yAmplitude;
            settings.zAmplitude = shake.zAmplitude;
            settings.xRotation = shake.xRotation;
            settings.yRotation = shake.yRotation;
            settings.zRotation = shake.zRotation;
            AddEffect(new CameraShakeEffect(table, shake.name, shake.duration, settings));
        }
        return true;
    }
    case CameraMsg3004::kID:
        AddEffectFromDescription(static_cast<CameraMsg3004&>(*message));
        return true;
    case CameraCalcAspectAndFOV::kID:
    {
        const auto& screen = static_cast<CameraCalcAspectAndFOV&>(*message);
        Shared& shared = SharedValues();
        // A dimension below 1 is ignored and the last good one kept, so the aspect ratio is not
        // computed from zero.
        if (screen.width >= 1.0f)
        {
            shared.screenWidth = screen.width;
        }
        if (screen.height >= 1.0f)
        {
            shared.screenHeight = screen.height;
        }
        SetAspectFromScreen();
        SetBaseFieldOfView(screen.useConfigured ? configuredFieldOfView : screen.baseFieldOfView);
        SendCamToRenderer();
        return true;
    }
    case CameraMsg3008::kID:
        OrbitHorizontal(static_cast<CameraMsg3008&>(*message).value);
        return true;
    case CameraMsg3009::kID:
        // A step refused near the vertical is not reported; the message counts as handled.
        OrbitVertical(static_cast<CameraMsg3009&>(*message).value);
        return true;
    case CameraMsg3012::kID:
        RemoveAllEffects();
        return true;
    case CameraMsg3013::kID:
        RemoveEffect(static_cast<CameraMsg3013&>(*message).name);
        return true;
    case CameraGetBaseFOVMsg::kID:
        static_cast<CameraGetBaseFOVMsg&>(*message).baseFieldOfView = baseFieldOfView;
        return true;
    case CameraMsg3018::kID:
        static_cast<CameraMsg3018&>(*message).aspectRatio = aspectRatio;
        return true;
    case CameraGetTransformMsg::kID:
    {
        auto& transform = static_cast<CameraGetTransformMsg&>(*message);
        transform.transform = GetWorldTransform();
        // The node may hold a position altered by effects, so the logical one replaces it. The
        // rotation stays the one shown.
        transform.transform.m_Translate = position;
        transform.targetPosition = targetPosition;
        return true;
    }
    case CameraMsg3024::kID:
    {
        auto& rotation = static_cast<CameraMsg3024&>(*message);
        NiQuaternion q;
        // The columns are right, up, forward here, unlike the node's forward, up, right, so this
        // quaternion is not the node's rotation.
        q.FromRotation(NiMatrix3(right, up, forward));
        rotation.w = q.GetW();
        rotation.x = q.GetX();
        rotation.y = q.GetY();
        rotation.z = q.GetZ();
        return true;
    }
    case CameraMsg3025::kID:
    {
        auto& axes = static_cast<CameraMsg3025&>(*message);
        axes.forward = forward;
        axes.right = right;
        axes.up = up;
        return true;
    }
    case CameraMsg3026::kID:
        static_cast<CameraMsg3026&>(*message).zoom = zoom;
        return true;
    case CameraMsg3029::kID:
        static_cast<CameraMsg3029&>(*message).farPlane = GetViewFrustum().m_fFar;
        return true;
    case CameraMsg3030::kID:
        static_cast<CameraMsg3030&>(*message).fieldOfView = fieldOfView;
        return true;
    case CameraMsg3031::kID:
    {
        auto& answer = static_cast<CameraMsg3031&>(*message);
        const NiFrustum& f = GetViewFrustum();
        answer.left = f.m_fLeft;
        answer.right = f.m_fRight;
        answer.top = f.m_fTop;
        answer.bottom = f.m_fBottom;
        answer.near = f.m_fNear;
        answer.far = f.m_fFar;
        return true;
    }
    case CameraMsg3034::kID:
    {
        auto& scales = static_cast<CameraMsg3034&>(*message);
        scales.moveScale = moveScale;
        scales.rotateScale = rotateScale;
        scales.zoomScale = zoomScale;
        return true;
    }
    case CameraMsg3035::kID:
        static_cast<CameraMsg3035&>(*message).nearPlane = GetViewFrustum().m_fNear;
        return true;
    case CameraMsg3036::kID:
        static_cast<CameraMsg3036&>(*message).lookAtPoint = lookAtPoint;
        return true;
    case CameraMsg3037::kID:
        static_cast<CameraMsg3037&>(*message).position = position;
        return true;
    case CameraMsg3040::kID:
        MoveHorizontal(static_cast<CameraMsg3040&>(*message).value);
        return true;
    case CameraMsg3041::kID:
        MoveUp(static_cast<CameraMsg3041&>(*message).value);
        return true;
    case CameraMsg3047::kID:
        Pitch(static_cast<CameraMsg3047&>(*message).value);
        return true;
    case CameraMsg3049::kID:
        ResetFieldOfView();
        return true;
    case CameraMsg3052::kID:
        MoveVertical(static_cast<CameraMsg3052&>(*message).value);
        return true;
    case CameraMsg3053::kID:
        Roll(static_cast<CameraMsg3053&>(*message).value);
        return true;
    case CameraMsg3056::kID:
    {
        const auto& pose = static_cast<CameraMsg3056&>(*message);
        position = pose.position;
        // The axes are stored as given; BuildRotation makes them orthonormal when the pose is next
        // applied.
        SetFrame(pose.forward, pose.right, pose.up);
        return true;
    }
    case CameraMsg3057::kID:
        SetZoom(static_cast<CameraMsg3057&>(*message).zoom, false);
        return true;
    case CameraMsg3058::kID:
        maxZoom = static_cast<CameraMsg3058&>(*message).maxZoom;
        return true;
    case CameraMsg3059::kID:
        static_cast<CameraMsg3059&>(*message).maxZoom = maxZoom;
        return true;
    case CameraMsg3060::kID:
    {
        const float value = static_cast<CameraMsg3060&>(*message).farPlane;
        if (value < 1.0f)
        {
            return Refuse(u"The far-plane must be greater than %f!", 1.0);
        }
        // The fixed lower bound is not enough: with a near-plane of 2, a far-plane of 1.5 passes
        // the first test and is refused here. Equal planes are accepted.
        if (GetViewFrustum().m_fNear > value)
        {
            return Refuse(u"Cannot set a far-plane less than the near-plane!");
        }
        SetFarPlane(value);
        SendCamToRenderer();
        return true;
    }
    case CameraMsg3061::kID:
    {
        const float value = static_cast<CameraMsg3061&>(*message).fieldOfView;
        // SetFieldOfView would clamp without a word, so the limits are tested here to give the
        // user a reason and the sender a false.
        if (value < kMinFieldOfView)
        {
            return Refuse(u"Cannot set FOV less than %f", kMinFieldOfView);
        }
        if (value > kMaxFieldOfView)
        {
            return Refuse(u"Cannot set FOV greater than %f", kMaxFieldOfView);
        }
        SetFieldOfView(value);
        return true;
    }
    case CameraMsg3062::kID:
    {
        const auto& f = static_cast<CameraMsg3062&>(*message);
        // Bypasses fieldOfView, so the next UpdateFrustum replaces the four sides and keeps just
        // near and far.
        SetViewFrustum(NiFrustum(f.left, f.right, f.top, f.bottom, f.near, f.far, false));
        return true;
    }
    case CameraMsg3066::kID:
        SetLookAt(static_cast<CameraMsg3066&>(*message).point);
        return true;
    case CameraMsg3067::kID:
    {
        const auto& scales = static_cast<CameraMsg3067&>(*message);
        // Stored without the mouse scalar, so the scales reported by CameraMsg3034 can be put back
        // unchanged.
        moveScale = scales.moveScale;
        rotateScale = scales.rotateScale;
        zoomScale = scales.zoomScale;
        return true;
    }
    case CameraMsg3068::kID:
    {
        const float value = static_cast<CameraMsg3068&>(*message).nearPlane;
        if (value < 0.00001f)
        {
            return Refuse(u"The near-plane must be greater than zero!");
        }
        if (value > GetViewFrustum().m_fFar)
        {
            return Refuse(u"Cannot set a near-plane greater than the far-plane!");
        }
        SetNearPlane(value);
        return true;
    }
    case CameraMsg3069::kID:
    {
        const auto& look = static_cast<CameraMsg3069&>(*message);
        SetLookAtPoint(look.point, look.keepPosition, look.flag2);
        return true;
    }
    case CameraMsg3081::kID:
        MoveRight(static_cast<CameraMsg3081&>(*message).value);
        return true;
    case CameraMsg3082::kID:
        effectsSuspended = static_cast<CameraMsg3082&>(*message).suspended;
        return true;
    case CameraMsg3087::kID:
        MoveForward(static_cast<CameraMsg3087&>(*message).value);
        return true;
    case CameraMsg3088::kID:
    {
        auto& ray = static_cast<CameraMsg3088&>(*message);
        const Shared& shared = SharedValues();
        // The sender gets the result of the conversion, so it should test it before using the ray.
        return WindowPointToRay(ray.x, ray.y, ray.origin, ray.direction,
                                static_cast<unsigned int>(shared.screenWidth),
                                static_cast<unsigned int>(shared.screenHeight));
    }
    case CameraWorldToScreenMsg::kID:
    {
        auto& screen = static_cast<CameraWorldToScreenMsg&>(*message);
        return WorldPtToScreenPt(screen.point, screen.x, screen.y, 0.00001f);
    }
    case CameraMsg3090::kID:
        Yaw(static_cast<CameraMsg3090&>(*message).value);
        return true;
    case CameraMsg3091::kID:
        ZoomBy(static_cast<CameraMsg3091&>(*message).value);
        return true;
    default:
        return false;
    }
}
