/*
 * Shows a character preview in two forms: separate head, torso, legs and hair models put straight
 * into the render scene, and a game object that the resource manager loads. An instance made for
 * the game object only skips the separate models. An object id has to be set before
 * AddCharacterToScene, which places the pieces, loads the object and asks it for its face and
 * torso streams. ToggleMannikVisibility then chooses which form is seen, and Update moves or
 * animates that one. Position, rotation and size changes go to the pieces by direct transforms and
 * to the object by game messages.
 */
#include "kynUIWidgets/KynMannik.h"

#include "KynMannikMessages.h"

#include "gamemessages/GetFacePlayStream.h"
#include "gamemessages/GetTorsoPlayStream.h"
#include "gamemessages/SetObjectScale.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetVisible.h"
#include "kynUISystem/KVUIScaleformScene.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNMannikColors.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float kPipePriority = 1.0f;
constexpr int32_t kPieceRenderPass = 5;
constexpr int32_t kPieceRenderMode = 3;
constexpr float kPieceDegrees = 90.0f;
// The hair pieces sit on the head: their offset from the body pieces' place.
const NiPoint3 kHairOffset(-0.05f, 3.7f, 0.15f);
// Where a preview of the selection scene waits until its scene places it.
constexpr float kParked = -99999.0f;
constexpr int32_t kRenderEnvironment = 3;
// The scene's avatar stands this much below the dummy the scene places it by.
constexpr float kDummyDrop = 0.94f;
constexpr float kTurnRate = 1.25f;
constexpr const char* kAvatarDummy = "cp_cc_dummy";

constexpr const char* kHeadActor = "animations\\character-create\\heads\\cc_head.kfm";
constexpr const char* kTorsoActor = "animations\\character-create\\torsos\\cc_torso.kfm";
constexpr const char* kLegsActor = "animations\\character-create\\legs\\cc_legs.kfm";
// Indexed by style number, so the order of the files must not change.
constexpr const char* kHairActors[KynMannik::kHairStyles] = {
    "animations\\character-create\\hair\\cc_hair_00.kfm",
    "animations\\character-create\\hair\\cc_hair_01.kfm",
    "animations\\character-create\\hair\\cc_hair_02.kfm",
    "animations\\character-create\\hair\\cc_hair_03.kfm",
    "animations\\character-create\\hair\\cc_hair_04.kfm",
    "animations\\character-create\\hair\\cc_hair_05.kfm",
    "animations\\character-create\\hair\\cc_hair_06.kfm",
    "animations\\character-create\\hair\\cc_hair_07.kfm",
    "animations\\character-create\\hair\\cc_hair_08.kfm",
    "animations\\character-create\\hair\\cc_hair_09.kfm",
    "animations\\character-create\\hair\\cc_hair_10.kfm",
};

// The actor files are named as the data names them; on this system the separator is a slash.
NiActorManager* LoadActor(const char* path)
{
    std::string host = path;
    std::replace(host.begin(), host.end(), '\\', '/');
    return NiActorManager::Create(host, false, true);
}

// The pieces' turn about the vertical: rows (cos, 0, -sin), (0, 1, 0), (sin, 0, cos).
NiMatrix3 VerticalTurn(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The three points are the columns that give the rows named above. At 90 degrees the cosine is
    // 0 and the sine 1, so the x axis turns onto +z.
    return NiMatrix3(NiPoint3(c, 0.0f, s), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(-s, 0.0f, c));
}

NiNode* RootOf(NiActorManager* actor)
{
    // Gives null for an actor that failed to load as well as for a root that is not a node, so
    // users of the nodes have to test for null.
    return actor != nullptr ? NiDynamicCast<NiNode>(actor->GetNIFRoot()) : nullptr;
}
} // namespace

KynMannik::KynMannik(bool gameObjectOnly, KYNInterfaceTable* table, const KYNMannikColors* colours)
    : mGameObjectOnly(gameObjectOnly), mTable(table), mColours(colours)
{
    // For a game object only, the piece pointers stay empty and the loops over the pieces pass
    // them by.
    if (!mGameObjectOnly)
    {
        LoadPieceActors();
        LoadPieceTextures();
    }
}

KynMannik::~KynMannik()
{
    DeleteAvatarObject();
    for (NiNode* node : {mLegsNode.data(), mHeadNode.data(), mTorsoNode.data(), GetHairNode()})
    {
        if (node != nullptr)
        {
            // A posted message is handed over with its ownership because it is handled later; the
            // messages that are sent can live on the stack.
            auto remove = std::make_unique<RenderRemoveObjectMsg>();
            remove->node = node;
            Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kPipePriority, std::move(remove),
                                         KYN_MSG_SITE);
        }
    }
}

KYNInterfaceTable& KynMannik::Table() const
{
    // The table given to the constructor is used if there is one, else the global one.
    return mTable != nullptr ? *mTable : GetKYNInterfaceTable();
}

const KYNMannikColors& KynMannik::Colours() const
{
    return mColours != nullptr ? *mColours : KYNMannikColors::Instance();
}

void KynMannik::LoadPieceActors()
{
    mHeadActor = LoadActor(kHeadActor);
    mTorsoActor = LoadActor(kTorsoActor);
    mLegsActor = LoadActor(kLegsActor);
    mHeadNode = RootOf(mHeadActor);
    mTorsoNode = RootOf(mTorsoActor);
    mLegsNode = RootOf(mLegsActor);
    for (auto [node, name] :
         {std::pair{mHeadNode.data(), "Mannik Head"}, std::pair{mTorsoNode.data(), "Mannik Torso"},
          std::pair{mLegsNode.data(), "Mannik Legs"}})
    {
        if (node != nullptr)
        {
            node->SetName(name);
        }
    }
    // Starts at 1, so style 0 has no hair node or actor here, although GetHairActorPath still
    // gives a path for it.
    for (int32_t style = 1; style < kHairStyles; ++style)
    {
        mHairActors[style] = LoadActor(kHairActors[style]);
        mHairNodes[style] = RootOf(mHairActors[style]);
        if (mHairNodes[style] != nullptr)
        {
            char name[64];
            std::snprintf(name, sizeof(name), "Mannik Hair %d", style);
            mHairNodes[style]->SetName(name);
        }
    }
}

void KynMannik::LoadPieceTextures()
{
    // Reports through found whether the sub-object exists, because a null result alone could also
    // mean an object without a texturing property.
    auto texturingOf = [](NiNode* node, const char* subObject, bool& found)
    {
        NiAVObject* object = node != nullptr ? node->GetObjectByName(subObject) : nullptr;
        found = object != nullptr;
        // The cast holds because the property was asked for by its type.
        return found ? static_cast<NiTexturingProperty*>(object->GetProperty(NiProperty::TEXTURING))
                     : nullptr;
    };
    bool found = false;
    mHeadTexture = texturingOf(mHeadNode, "cc_headShape", found);
    // The first missing part ends the search, so the textures after it are not looked up.
    if (!found)
    {
        GetKynLogger().LogF(4, u"Can't find textures for the mannik");
        return;
    }
    mTorsoTexture = texturingOf(mTorsoNode, "cc_torso", found);
    if (!found)
    {
        GetKynLogger().LogF(4, u"Can't find textures for the mannik");
        return;
    }
    mLegsTexture = texturingOf(mLegsNode, "cc_legs", found);
}

NiNode* KynMannik::HairNode(int32_t style) const
{
    // Null for style 0 too, since no model is loaded for it.
    return style >= 0 && style < kHairStyles ? mHairNodes[static_cast<size_t>(style)].data() : nullptr;
}

NiActorManager* KynMannik::HairActor(int32_t style) const
{
    return style >= 0 && style < kHairStyles ? mHairActors[static_cast<size_t>(style)].data() : nullptr;
}

NiActorManager* KynMannik::GetPieceActor(int32_t piece) const
{
    switch (piece)
    {
    case kHead:
        return mHeadActor;
    case kTorso:
        return mTorsoActor;
    case kLegs:
        return mLegsActor;
    case kHair:
        return HairActor(mHairStyle);
    default:
        return nullptr;
    }
}

const char* KynMannik::GetHairActorPath(int32_t style)
{
    // An unknown style gives an empty string instead of null, so the result can be made into a
    // std::string.
    return style >= 0 && style < kHairStyles ? kHairActors[style] : "";
}

void KynMannik::ForgetStreams()
{
    mFaceStream = nullptr;
    mTorsoStream = nullptr;
}

void KynMannik::DeleteAvatarObject()
{
    // Done even without an object, so that no stream outlives the object it came from.
    ForgetStreams();
    // An id of 0 means that there is no object, here and in AddCharacterToScene.
    if (mObjectID == 0)
    {
        return;
    }
    DeleteObjectMsg remove;
    remove.objectID = mObjectID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
}

void KynMannik::SetObjectID(KYNOBJID id)
{
    // The streams belong to the object that had the old id: a new object hands out its own.
    if (id != mObjectID)
    {
        ForgetStreams();
    }
    // Setting the same id again keeps the streams.
    mObjectID = id;
}

void KynMannik::AddCharacterToScene()
{
    if (mObjectID == 0)
    {
        return;
    }
    if (!mGameObjectOnly)
    {
        for (NiNode* node : {mLegsNode.data(), mTorsoNode.data(), mHeadNode.data()})
        {
            AddBodyPieceToSceneGraph(node, 0.0f, 0.0f, 0.0f, kPieceDegrees, 1.0f);
        }
        for (int32_t style = 1; style < kHairStyles; ++style)
        {
            NiNode* hair = HairNode(style);
            if (style != mHairStyle && hair != nullptr)
            {
                // Hair gets its offset here, while the other pieces are placed at the origin.
                AddBodyPieceToSceneGraph(hair, kHairOffset.x, kHairOffset.y, kHairOffset.z, kPieceDegrees,
                                         1.0f);
                // The node is in the scene but not drawn until this flag is cleared.
                hair->SetAppCulled(true);
            }
        }
    }
    // The object has to be loaded before the two stream questions, because it is the object that
    // answers them.
    AskResourceManagerToLoadObject();
    // Whatever streams an earlier object lent are gone with it; only this object's answers count.
    ForgetStreams();
    GameMsgWrapper<GetFacePlayStream> face(mObjectID);
    // The stream is taken only if the message was answered; otherwise it stays null from
    // ForgetStreams.
    if (SendToAvatar(face))
    {
        mFaceStream = face.msg.pFacePlayStream;
    }
    GameMsgWrapper<GetTorsoPlayStream> torso(mObjectID);
    if (SendToAvatar(torso))
    {
        mTorsoStream = torso.msg.pTorsoPlayStream;
    }
}

void KynMannik::AskResourceManagerToLoadObject()
{
    ResMgrLoadObjectMsg load;
    load.objectID = mObjectID;
    load.templateID = mGlass ? kGlassTemplate : kPlasticTemplate;
    load.position = mGameObjectOnly ? NiPoint3(kParked, kParked, kParked) : NiPoint3(0.0f, 0.0f, 0.0f);
    NiQuaternion turn;
    // A quarter turn about the vertical: y comes out near -0.707 and w near 0.707.
    turn.FromAngleAxis(DegreesToRadians(-90.0f), NiPoint3(0.0f, 1.0f, 0.0f));
    // The array is ordered x, y, z, w, whereas the NiQuaternion constructor takes w first; mixing
    // them up would tilt the avatar.
    load.rotation[0] = turn.m_fX;
    load.rotation[1] = turn.m_fY;
    load.rotation[2] = turn.m_fZ;
    load.rotation[3] = turn.m_fW;
    load.scale = 1.0f;
    load.displayOnly = true;
    load.uiObject = true;
    load.stampRequest = false;
    // The look travels with the load request, so the colours and hair style must be set before
    // this method runs.
    load.configData.SetInt32(u"body", mTorsoColorID);
    load.configData.SetInt32(u"legs", mLegsColorID);
    load.configData.SetInt32(u"hairstyle", mHairStyle);
    load.configData.SetInt32(u"haircolor", mHairColorID);
    load.configData.SetInt32(u"HeadColor", 0);
    load.configData.SetFloat(u"renderLoadFadeTime", 0.0f);
    load.configData.SetInt32(u"render_environment", kRenderEnvironment);
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}

void KynMannik::Update(KVUIScaleformScene* scene, float time, float frameTime)
{
    // Kept for RotateStep, which has no time argument of its own.
    mFrameTime = frameTime;
    // Identity stands for a base rotation not read yet: the dummy is looked up on each update
    // until the base holds something else.
    if (mBaseRotation == NiQuaternion::IDENTITY && scene != nullptr)
    {
        if (NiNode* dummy = scene->FindNamedNode(kAvatarDummy))
        {
            mBaseRotation.FromRotation(dummy->GetWorldRotate());
            mCurrentRotation = mBaseRotation;
        }
    }
    // Comes before the early return, so it runs for both forms.
    PollPendingPieceAnimations();
    if (mGameObjectOnly)
    {
        return;
    }
    if (mAvatarShown)
    {
        NiNode* dummy = scene != nullptr ? scene->FindNamedNode(kAvatarDummy) : nullptr;
        if (dummy != nullptr)
        {
            const NiPoint3& at = dummy->GetWorldTranslate();
            GameMsgWrapper<SetPosition> place(mObjectID);
            // With the dummy at (1, 2, 3) the avatar is put at (1, 1.06, 3). Sending this on every
            // update lets the avatar follow a moving dummy.
            place.msg.pos = NiPoint3(at.x, at.y - kDummyDrop, at.z);
            SendToAvatar(place);
            UpdateRotation();
        }
        // The separate pieces are hidden at this point, so their animation is not advanced.
        return;
    }
    // The actors are updated before the nodes: they set the animated local transforms, from which
    // the node update works out the world transforms.
    for (NiActorManager* actor :
         {mHeadActor.data(), mTorsoActor.data(), mLegsActor.data(), HairActor(mHairStyle)})
    {
        if (actor != nullptr)
        {
            actor->Update(time);
        }
    }
    for (NiNode* node : {mHeadNode.data(), mTorsoNode.data(), mLegsNode.data(), GetHairNode()})
    {
        if (node != nullptr)
        {
            node->Update(time);
        }
    }
}

// Applies whichever transforms are given to all four pieces; a null argument leaves that part as
// it was.
void KynMannik::SetPieceTransforms(const NiPoint3* translation, const NiMatrix3* rotation, const float* scale)
{
    for (NiNode* node : {mLegsNode.data(), mTorsoNode.data(), mHeadNode.data(), GetHairNode()})
    {
        if (node == nullptr)
        {
            continue;
        }
        if (translation != nullptr)
        {
            // Hair keeps its place on the head: a translation of (1, 0, 2) puts it at (0.95, 3.7,
            // 2.15). The offset itself is neither turned nor scaled.
            node->SetTranslate(node == GetHairNode() ? *translation + kHairOffset : *translation);
        }
        if (rotation != nullptr)
        {
            node->SetRotate(*rotation);
        }
        if (scale != nullptr)
        {
            node->SetScale(*scale);
        }
    }
}

void KynMannik::ChangePosition(float x, float y, float z)
{
    const NiPoint3 at(x, y, z);
    // The object is told the position in either case, so both forms stay in the same place.
    // Rotation and size go to one form only.
    if (!mGameObjectOnly)
    {
        SetPieceTransforms(&at, nullptr, nullptr);
    }
    GameMsgWrapper<SetPosition> place(mObjectID);
    place.msg.pos = at;
    SendToAvatar(place);
}

void KynMannik::ChangeRotationInRadians(float angle)
{
    // The object takes a quaternion by message, while the pieces take a matrix directly.
    if (mGameObjectOnly)
    {
        NiQuaternion turn;
        turn.FromAngleAxis(angle, NiPoint3(0.0f, 1.0f, 0.0f));
        GameMsgWrapper<SetRotation> rotate(mObjectID);
        rotate.msg.w = turn.m_fW;
        rotate.msg.x = turn.m_fX;
        rotate.msg.y = turn.m_fY;
        rotate.msg.z = turn.m_fZ;
        SendToAvatar(rotate);
        return;
    }
    const NiMatrix3 rotation = VerticalTurn(angle);
    SetPieceTransforms(nullptr, &rotation, nullptr);
}

void KynMannik::ChangeRotationInDegrees(float degrees)
{
    ChangeRotationInRadians(DegreesToRadians(degrees));
}

float KynMannik::DegreesToRadians(float degrees)
{
    // 90 degrees give about 1.5708.
    return degrees * 3.1415927f / 180.0f;
}

void KynMannik::ChangeSize(float scale)
{
    if (mGameObjectOnly)
    {
        GameMsgWrapper<SetObjectScale> size(mObjectID);
        size.msg.scale = scale;
        SendToAvatar(size);
        return;
    }
    // The pieces take the size without its sign, so -2 becomes 2; the object receives the value as
    // given.
    const float magnitude = std::fabs(scale);
    SetPieceTransforms(nullptr, nullptr, &magnitude);
}

void KynMannik::UpdateRotation()
{
    // Sends the full rotation, not a step, so sending it again does not turn the avatar further.
    GameMsgWrapper<SetRotation> rotate(mObjectID);
    rotate.msg.w = mCurrentRotation.m_fW;
    rotate.msg.x = mCurrentRotation.m_fX;
    rotate.msg.y = mCurrentRotation.m_fY;
    rotate.msg.z = mCurrentRotation.m_fZ;
    SendToAvatar(rotate);
}

void KynMannik::RotateStep(bool negative)
{
    // Written as a negated test so that a NaN frame time is turned away as well as zero and
    // negative ones.
    if (!(mFrameTime > 0.0f))
    {
        return;
    }
    const float step = (negative ? -kTurnRate : kTurnRate) * mFrameTime;
    // Once normalised, this is a turn about the vertical by twice the arctangent of step. A frame
    // time of 0.016 gives a step of 0.02 and a turn of about 0.04 radians, so holding the rotation
    // turns the avatar at roughly 2.5 radians a second.
    NiQuaternion turn(1.0f, 0.0f, step, 0.0f);
    turn.Normalize();
    // The step is multiplied on the left, so the avatar turns about the scene's vertical even if
    // its base rotation is tilted.
    mCurrentRotation = turn * mCurrentRotation;
    // Keeps rounding errors from building up over many steps.
    mCurrentRotation.Normalize();
    UpdateRotation();
}

void KynMannik::ResetRotation()
{
    mCurrentRotation = mBaseRotation;
    UpdateRotation();
}

bool KynMannik::IsAtBaseRotation() const
{
    // An exact comparison: it holds after ResetRotation, but stepping one way and back may miss it
    // through rounding.
    return mCurrentRotation == mBaseRotation;
}

void KynMannik::ToggleMannikVisibility(bool showAvatar)
{
    // There are no pieces to swap with, so the object's visibility is left alone.
    if (mGameObjectOnly)
    {
        return;
    }
    for (NiNode* node : {GetHairNode(), mHeadNode.data(), mTorsoNode.data(), mLegsNode.data()})
    {
        if (node != nullptr)
        {
            // Hiding the pieces and showing the object use the same value, so one form is seen at
            // a time.
            node->SetAppCulled(showAvatar);
        }
    }
    GameMsgWrapper<SetVisible> visible(mObjectID);
    visible.msg.visible = showAvatar;
    visible.msg.fadeTime = 0.0f;
    SendToAvatar(visible);
    // Update reads this to decide between following the dummy and animating the pieces.
    mAvatarShown = showAvatar;
}

void KynMannik::AddBodyPieceToSceneGraph(NiNode* node, float x, float y, float z, float degrees, float scale)
{
    if (mGameObjectOnly || node == nullptr)
    {
        return;
    }
    // The transform is set before the node is posted, so the renderer does not receive it at an
    // old place.
    node->SetTranslate(x, y, z);
    node->SetRotate(VerticalTurn(DegreesToRadians(degrees)));
    node->SetScale(std::fabs(scale));
    auto add = std::make_unique<RenderAddObjectMsg>();
    add->node = node;
    add->shaderType = kPieceRenderPass;
    add->mode = kPieceRenderMode;
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kPipePriority, std::move(add), KYN_MSG_SITE);
    // Works out the world transforms from the values just set, without waiting for the next
    // Update.
    node->Update(0.0f);
}
