/*
 * Drives the 3D figures of the login screen: a few animated actors and one helper figure, each an
 * object created by message and known here only by its id. The scene callbacks at the end create,
 * tick and destroy a single shared instance, whose constructor requests the objects and whose
 * destructor deletes them. While the wait flag is set, an update only polls for outstanding
 * assets. Once they are in, or the deadline passes, it announces the login screen, and later
 * updates place the helper and show or hide the actors. An id of 0 marks an object that does not
 * exist.
 */
#include "kynUIScenes/LoginVignettesScene.h"

#include "kynUIScenes/LoginScene.h"

#include "kynUISystem/KVUIScaleformScene.h"

#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/FlushCachedGraphics.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetCurrentAnimation.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/PlayFaceDecalAnimation.h"
#include "gamemessages/SetOffscreenAnimation.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetVisible.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderMsg10043.h"
#include "kynrender/RenderMsg10059.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UIMsg14070.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiQuaternion.h"

#include <cmath>
#include <memory>

namespace
{
constexpr int32_t kHelperTemplate = 1;
constexpr int32_t kFrontEndEnvironment = 3;
constexpr int32_t kLocalObjectKind = 0;
constexpr float kFlashPostPriority = 0.1f;
constexpr float kRenderFlagPriority = 1.1f;
constexpr float kHoverDistanceSquared = 0.001f;
constexpr float kRollOffHeight = 2.0f;
constexpr const char* kHelperNode = "cp_login_mannik";

// One actor's share of a vignette. The actor number is an index into mActorIDs, not an object id.
struct VignettePart
{
    int32_t actor;
    const char* animation;
};
// Both slots are present in each entry, and count says how many are real. An unused slot holds a
// null animation that must not be read, because PlayActorAnim builds a std::string from it.
struct Vignette
{
    VignettePart parts[2];
    int32_t count;
};
// The position in this table is the number that PlayVignette takes, so reordering the rows changes
// what its callers get.
constexpr Vignette kVignettes[] = {
    {{{0, "cre_ui_dragon_walk"}, {1, "mk_ui_screaming-run"}}, 2},
    {{{0, "cre_ui_dragon_screaming-run"}, {1, "mk_ui_sword-run"}}, 2},
    {{{2, "mk_ui_jetpack-flying"}, {0, nullptr}}, 1},
    {{{3, "mk_ui_builder"}, {4, "mk_ui_robot"}}, 2},
};

// Holds null while no scene exists, which is what GetLoginVignettesScene then returns.
std::unique_ptr<LoginVignettesScene>& Instance()
{
    static std::unique_ptr<LoginVignettesScene> scene;
    return scene;
}

// Kept outside the scene object, so the hover state outlives a scene that is replaced.
bool& Hovered()
{
    static bool hovered = false;
    return hovered;
}

// Returns the result of the send. HasGraphics takes that result as its answer, while the other
// callers here ignore it.
template <typename Msg> bool SendTo(KYNInterfaceTable& table, GameMsgWrapper<Msg>& wrapper)
{
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// An empty name counts as idle, so an object with no animation yet is treated like one that has
// finished.
bool IsIdle(const std::u16string& animation)
{
    return animation.empty() || animation == u"idle";
}
} // namespace

// Only requests the objects and does not wait for graphics; Update polls for those through the two
// loaded checks.
LoginVignettesScene::LoginVignettesScene(KYNInterfaceTable& table) : mTable(table)
{
    LoadVignetteActors();
    LoadHelperMannik();
}

LoginVignettesScene::~LoginVignettesScene()
{
    DestroyVignettes();
    DestroyHelperMannik();
}

bool LoginVignettesScene::IsHelperHovered()
{
    return Hovered();
}

void LoginVignettesScene::SetHelperHovered(bool hovered)
{
    Hovered() = hovered;
}

// The id comes back inside the message. Callers read 0 as "no object" and send no load for it.
KYNOBJID LoginVignettesScene::NewObjectID()
{
    KYNGetNewObjectIDMsg id;
    id.kind = kLocalObjectKind;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &id, KYN_MSG_SITE);
    return id.newID;
}

void LoginVignettesScene::LoadHelperMannik()
{
    mHelperID = NewObjectID();
    if (mHelperID != 0)
    {
        ResMgrLoadObjectMsg load;
        load.objectID = mHelperID;
        load.templateID = kHelperTemplate;
        load.scale = 1.0f;
        load.displayOnly = true;
        load.uiObject = true;
        const struct
        {
            const char16_t* key;
            int32_t value;
        } looks[] = {{u"head", 0},      {u"body", 0},      {u"ChestDecal", 1}, {u"legs", 1},
                     {u"hairstyle", 0}, {u"haircolor", 0}, {u"HeadColor", 0},  {u"EyebrowStyle", 33},
                     {u"EyesStyle", 9}, {u"MouthStyle", 8}};
        for (const auto& look : looks)
        {
            load.configData.SetInt32(look.key, look.value);
        }
        load.configData.SetFloat(u"renderLoadFadeTime", 0.0f);
        load.configData.SetInt32(u"render_environment", kFrontEndEnvironment);
        mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    }
    // Set even when no helper was created. The first idle update turns it into the face animation
    // "BlinkEnd".
    mMood = u"Blink";
}

void LoginVignettesScene::LoadVignetteActors()
{
    for (int32_t actor = 0; actor < kActorCount; ++actor)
    {
        LoadVignetteActor(actor);
    }
}

// The actor number must be below kActorCount, since it indexes both the id array and the template
// array.
void LoginVignettesScene::LoadVignetteActor(int32_t actor)
{
    const KYNOBJID id = NewObjectID();
    // Stored before the test, so a failed slot holds 0 and the loops over mActorIDs skip it.
    mActorIDs[static_cast<size_t>(actor)] = id;
    if (id == 0)
    {
        return;
    }
    ResMgrLoadObjectMsg load;
    load.objectID = id;
    load.templateID = kActorTemplates[static_cast<size_t>(actor)];
    load.scale = 1.0f;
    load.displayOnly = true;
    load.uiObject = true;
    load.configData.SetBool(u"hasShadow", false);
    load.configData.SetBool(u"isPickable", false);
    load.configData.SetFloat(u"renderLoadFadeTime", 0.0f);
    load.configData.SetInt32(u"render_environment", kFrontEndEnvironment);
    mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    // Starts hidden; UpdateVignettes shows the actor once it plays something other than idle.
    SetActorVisible(id, false);
}

void LoginVignettesScene::SetActorVisible(KYNOBJID actor, bool visible)
{
    GameMsgWrapper<SetVisible> show(actor);
    show.msg.visible = visible;
    show.msg.fadeTime = 0.0f;
    SendTo(mTable, show);
}

void LoginVignettesScene::DestroyVignettes()
{
    // Taken by reference, so that clearing the id at the end of the loop writes to mActorIDs.
    for (KYNOBJID& actor : mActorIDs)
    {
        if (actor == 0)
        {
            continue;
        }
        // Entering the world sweeps every object before this screen's unload comes round: an actor swept
        // away has no graphics to flush.
        KYNObjectExistsMsg exists;
        exists.objectID = actor;
        if (mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, KYN_MSG_SITE))
        {
            GameMsgWrapper<FlushCachedGraphics> flush(actor);
            SendTo(mTable, flush);
        }
        // Sent whether or not the object still exists; only the flush depends on the answer above.
        DeleteObjectMsg remove;
        remove.objectID = actor;
        mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
        // Cleared so that a second call finds nothing left to delete.
        actor = 0;
    }
}

void LoginVignettesScene::DestroyHelperMannik()
{
    if (mHelperID == 0)
    {
        return;
    }
    DeleteObjectMsg remove;
    remove.objectID = mHelperID;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
    mHelperID = 0;
}

void LoginVignettesScene::SetWaitingForAssets(bool waiting)
{
    mWaitingForAssets = waiting;
    // A negative start tells Update to take its next time as the beginning, so calling this again
    // with true restarts the deadline.
    mWaitStart = -1.0f;
}

// Runs two passes: offscreen animation is switched on for each actor taking part before the first
// animation starts. The actors are still hidden at that point, and UpdateVignettes reveals them
// only when they report a running animation. Numbers beyond the table are ignored: with four rows,
// 0 to 3 play.
void LoginVignettesScene::PlayVignette(uint32_t vignette)
{
    if (vignette >= std::size(kVignettes))
    {
        return;
    }
    const Vignette& played = kVignettes[vignette];
    for (int32_t i = 0; i < played.count; ++i)
    {
        const KYNOBJID actor = mActorIDs[static_cast<size_t>(played.parts[i].actor)];
        if (actor == 0)
        {
            continue;
        }
        GameMsgWrapper<SetOffscreenAnimation> offscreen(actor);
        offscreen.msg.bAnimateOffscreen = true;
        SendTo(mTable, offscreen);
    }
    for (int32_t i = 0; i < played.count; ++i)
    {
        PlayActorAnim(mActorIDs[static_cast<size_t>(played.parts[i].actor)], played.parts[i].animation);
    }
}

// A null face leaves the face decals as they are, and only the body animation changes.
void LoginVignettesScene::PlayHelperMannikAnimation(const std::u16string& body, const std::u16string* face,
                                                    float priority, float blendTime)
{
    if (mHelperID == 0)
    {
        return;
    }
    GameMsgWrapper<BlendPrimaryAnimation> blend(mHelperID);
    blend.msg.animationID = body;
    blend.msg.fPriority = priority;
    blend.msg.fBlendTime = blendTime;
    SendTo(mTable, blend);
    if (face != nullptr)
    {
        GameMsgWrapper<PlayFaceDecalAnimation> decal(mHelperID);
        decal.msg.animationID = *face;
        decal.msg.bindEnum = 0;
        decal.msg.useAllDecals = true;
        SendTo(mTable, decal);
    }
}

void LoginVignettesScene::PlayActorAnim(KYNOBJID actor, const std::string& animation)
{
    if (actor == 0)
    {
        return;
    }
    GameMsgWrapper<BlendPrimaryAnimation> blend(actor);
    // Each char becomes one UTF-16 unit, which is right for the ASCII names in kVignettes.
    // Priority and blend time keep the message's defaults.
    blend.msg.animationID = std::u16string(animation.begin(), animation.end());
    SendTo(mTable, blend);
}

bool LoginVignettesScene::HasGraphics(KYNOBJID object)
{
    GameMsgWrapper<AreGfxLoaded> loaded(object);
    return SendTo(mTable, loaded);
}

std::u16string LoginVignettesScene::CurrentAnimation(KYNOBJID object)
{
    GameMsgWrapper<GetCurrentAnimation> current(object);
    SendTo(mTable, current);
    return current.msg.primaryAnimationID;
}

bool LoginVignettesScene::IsHelperMannikLoaded()
{
    // A helper that was never created counts as loaded, otherwise the login screen would wait for
    // it until the deadline.
    return mHelperID == 0 || HasGraphics(mHelperID);
}

bool LoginVignettesScene::AreVignettesLoaded()
{
    for (const KYNOBJID actor : mActorIDs)
    {
        if (actor != 0 && !HasGraphics(actor))
        {
            return false;
        }
    }
    return true;
}

bool LoginVignettesScene::IsActorAnimating(KYNOBJID actor)
{
    return actor != 0 && !IsIdle(CurrentAnimation(actor));
}

// Visibility follows the animation on each update, so an actor whose animation ends is hidden
// again without a separate stop call.
void LoginVignettesScene::UpdateVignettes()
{
    for (const KYNOBJID actor : mActorIDs)
    {
        if (actor != 0)
        {
            SetActorVisible(actor, IsActorAnimating(actor));
        }
    }
}

void LoginVignettesScene::UpdateHelperMannik()
{
    KVUIScaleformScene* login = GetLoginSceneObject();
    // Without the login screen the helper stays where it stood, still playing what the selection's movie
    // asks.
    if (mHelperID == 0 || login == nullptr)
    {
        return;
    }
    // If the movie lacks the node, the helper keeps its last place, but its animation is still
    // checked below.
    if (const NiNode* node = login->FindNamedNode(kHelperNode))
    {
        GameMsgWrapper<SetPosition> place(mHelperID);
        place.msg.pos = node->GetWorldTranslate();
        SendTo(mTable, place);
        NiQuaternion turn;
        turn.FromRotation(node->GetWorldRotate());
        GameMsgWrapper<SetRotation> rotate(mHelperID);
        rotate.msg.w = turn.GetW();
        rotate.msg.x = turn.GetX();
        rotate.msg.y = turn.GetY();
        rotate.msg.z = turn.GetZ();
        SendTo(mTable, rotate);
    }
    if (IsIdle(CurrentAnimation(mHelperID)))
    {
        // Built before the mood is reset. After a roll-off to the left the mood is "Happy", so
        // this plays "HappyEnd" once, and the next idle is back to "BlinkEnd".
        const std::u16string face = mMood + u"End";
        mMood = u"Blink";
        PlayHelperMannikAnimation(u"login-start", &face, 0.0f, 0.0f);
    }
}

// Hover is judged by position: the picked object counts as the helper when both stand at
// practically the same point. A roll-off animation plays only on the change from hovered to not
// hovered, and its direction comes from where the mouse is relative to the helper on screen.
void LoginVignettesScene::UpdateLastPickedObject(NiAVObject* picked)
{
    if (mHelperID == 0 || !UISceneHasInputFocus(mTable))
    {
        return;
    }
    GameMsgWrapper<GetPosition> where(mHelperID);
    SendTo(mTable, where);
    bool hit = false;
    // A null pick is a miss, so moving onto empty space also ends the hover.
    if (picked != nullptr)
    {
        const NiPoint3 offset = where.msg.pos - picked->GetWorldTranslate();
        hit = offset.SqrLength() <= kHoverDistanceSquared;
    }
    if (Hovered() && !hit)
    {
        CameraWorldToScreenMsg project;
        project.cameraIndex = -1;
        project.point = where.msg.pos + NiPoint3(0.0f, kRollOffHeight, 0.0f);
        if (!mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &project, KYN_MSG_SITE))
        {
            // No projection: the hover stays, so the next result tries again.
            return;
        }
        RenderGetScreenSizeMsg screen;
        mTable.SendInterfaceMessage(KYN_INTERFACE_RENDER, &screen, KYN_MSG_SITE);
        const float fx = project.x * static_cast<float>(screen.width);
        // The projected y runs upward and the mouse y downward, hence the flip: 0.75 on a screen
        // 800 high gives 200.
        const float fy = (1.0f - project.y) * static_cast<float>(screen.height);
        InputMsg6010 mouse;
        mTable.SendInterfaceMessage(KYN_INTERFACE_INPUT, &mouse, KYN_MSG_SITE);
        const float mx = static_cast<float>(mouse.x);
        const float my = static_cast<float>(mouse.y);
        const float dy = std::fabs(my - fy);
        // Sideways distance over vertical distance. A mouse 30 left of and 60 above the point
        // gives 0.5; if that is below kSteepRatio, the animation becomes "rolloff-left-up". A dy
        // of zero would divide by zero, so kFlatRatio stands in.
        const float ratio = dy == 0.0f ? kFlatRatio : std::fabs(mx - fx) / dy;
        const bool left = mx < fx;
        mMood = left ? u"Happy" : u"Sad";
        std::u16string animation = left ? u"rolloff-left" : u"rolloff-right";
        if (ratio < kSteepRatio)
        {
            animation += my < fy ? u"-up" : u"-dn";
        }
        const std::u16string face = mMood;
        PlayHelperMannikAnimation(animation, &face, 0.0f, 0.0f);
    }
    // Updated last, because the roll-off test above needs the previous state.
    Hovered() = hit;
}

// Ends the wait, whether the assets arrived or the deadline passed. The movie call and the render
// flag are posted, while the helper's walk is sent at once.
void LoginVignettesScene::AnnounceLoginScreen()
{
    auto announce = std::make_unique<UIInvokeFlash>();
    announce->SetFunctionPath("_root.onEnterLoginScreen");
    mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kFlashPostPriority, std::move(announce), KYN_MSG_SITE);
    PlayHelperMannikAnimation(u"login-walk", nullptr, 0.0f, 0.0f);
    auto drawWorld = std::make_unique<RenderMsg10043>();
    drawWorld->flushPipe = true;
    mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderFlagPriority, std::move(drawWorld),
                                KYN_MSG_SITE);
    mWaitingForAssets = false;
}

void LoginVignettesScene::Update(float time)
{
    if (!mWaitingForAssets)
    {
        UpdateVignettes();
        UpdateHelperMannik();
        return;
    }
    // The start is taken from the first waiting update. A non-finite time is replaced by 0, so the
    // start itself is always a usable number.
    if (mWaitStart < 0.0f || !std::isfinite(mWaitStart))
    {
        mWaitStart = std::isfinite(time) ? time : 0.0f;
    }
    ResMgrGetPendingCountMsg pending;
    pending.selectBackgroundDownloads = 0;
    mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &pending, KYN_MSG_SITE);
    UIMsg14070 loading;
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &loading, KYN_MSG_SITE);
    // Evaluated left to right, so the objects are asked about their graphics only when both
    // pending counts are zero.
    const bool ready =
        pending.total == 0 && loading.pendingCount == 0 && IsHelperMannikLoaded() && AreVignettesLoaded();
    if (ready)
    {
        AnnounceLoginScreen();
        return;
    }
    if (time - mWaitStart >= kAssetDeadlineSeconds)
    {
        GetKynLogger().LogF(
            3, u"The login screen's assets did not all arrive within %d s; it begins without them",
            static_cast<int32_t>(kAssetDeadlineSeconds));
        AnnounceLoginScreen();
    }
}

LoginVignettesScene* GetLoginVignettesScene()
{
    return Instance().get();
}

LoginVignettesScene& CreateLoginVignettesScene(KYNInterfaceTable& table)
{
    // The old scene must go first. A plain assignment would construct the new scene before
    // destroying the old one, and both sets of objects would exist together.
    Instance().reset();
    Instance() = std::make_unique<LoginVignettesScene>(table);
    return *Instance();
}

void DestroyLoginVignettesScene()
{
    Instance().reset();
}

void UIS_LoginVignettes_SceneUpdate(KVUIManager*, KVUISceneBase*, float time, float)
{
    // Null once the scene has been destroyed, in which case the update does nothing.
    if (LoginVignettesScene* scene = GetLoginVignettesScene())
    {
        scene->Update(time);
    }
}

bool UIS_LoginVignettes_SceneStart(KVUIManager* manager, KVUISceneBase*)
{
    KYNInterfaceTable& table = UISceneTable(manager);
    CreateLoginVignettesScene(table);
    RenderMsg10059 environment;
    // The same environment number that the helper and the actors are given when they load.
    environment.environmentId = kFrontEndEnvironment;
    table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &environment, KYN_MSG_SITE);
    return true;
}

void UIS_LoginVignettes_SceneEnd(KVUIManager*, KVUISceneBase*)
{
    DestroyLoginVignettesScene();
}
