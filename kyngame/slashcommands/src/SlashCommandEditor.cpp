/*
 * Carries out the chat commands that switch the editor and build mode, load and convert models,
 * run cameras and cinematics, and change the shader of nearby objects. Questions go out through
 * SendToInterface or SendToObject, and the answer is read from the same message once the call
 * returns. Mode switches and shader effects are posted instead, with a priority, so they have not
 * yet happened when the handler ends. Entering the editor or build mode therefore gathers all it
 * needs first: the readiness check for one, the placement for the other.
 */
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "database/KYNDBRowAccessors.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraMsg3042.h"
#include "kyncamera/CameraMsg3054.h"
#include "kyncamera/CameraPlayCinematicMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynlevel/ActivateQMMsg.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/LevelMsg7038.h"
#include "kynlevel/LevelMsg7039.h"
#include "kynlevel/LevelMsg7138.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrMsg11023.h"
#include "kynruzadezoreru/BBBDeactivateMsg.h"
#include "kynruzadezoreru/BBBLoadModelFileMsg.h"
#include "kynruzadezoreru/BBBMsg2001.h"
#include "kynruzadezoreru/BBBMsg2003.h"
#include "kynruzadezoreru/BBBMsg2005.h"
#include "kynruzadezoreru/BBBMsg2006.h"
#include "kynruzadezoreru/BBBMsg2010.h"
#include "kynruzadezoreru/BBBMsg2021.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynTextHelpers.h"

#include "gamemessages/GetNode.h"
#include "gamemessages/GetPlayerControlScheme.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/IsDead.h"

#include <array>

namespace
{
// The editor and the build mode switch on their own turn, after the frame's messages.
constexpr float kEditorPriority = 1.0f;
constexpr float kBuildModePriority = 0.0f;
constexpr float kShaderEffectPriority = 0.65f;

// The cinematic camera.
constexpr int32_t kCinematicCamera = 10;

// Build mode's placement: a build space of its own, in place in the world, on a property.
constexpr int32_t kPlaceNowhere = 0;
constexpr int32_t kPlaceInWorld = 1;
constexpr int32_t kPlaceOnProperty = 2;
constexpr float kBuildGroundRay = 1024.0f;
constexpr uint32_t kBuildGroundFilter = 0x4000449;

constexpr int32_t kShaderEffectType = 6;
constexpr int32_t kDefaultShaderGameValue = 5;
constexpr int32_t kSphereArea = 1;
constexpr size_t kSchemeLineLength = 99;

// The control schemes by number.
constexpr std::array<const char16_t*, 10> kSchemeNames = {
    u"A",      u"D",          u"Gamepad",        u"E",       u"FPS", u"Driving",
    u"Flying", u"Pet Taming", u"A for ModBuild", u"Free Cam"};

void PostToBuildMode(std::unique_ptr<BaseMessage> message)
{
    PostToInterface(KYN_INTERFACE_BBB, kBuildModePriority, std::move(message));
}

// True when the editor may open: nothing is loading but the queued object creations of the zone, which
// the editor drops; false after saying why.
bool WorldReadyForEditor(KYNOBJID issuer)
{
    // The five select flags choose which kinds of pending work the resource manager counts into
    // the total; they have to be set before the message is sent.
    ResMgrGetPendingCountMsg pending;
    pending.selectLoad = pending.selectCallbacks = pending.selectDelayedLoads =
        pending.selectPriorityDownloads = pending.selectBackgroundDownloads = 1;
    SendToInterface(KYN_INTERFACE_RESMGR, pending);
    // Delayed loads alone do not block the editor: a total of 12 with 12 delayed passes, while 12
    // with 10 delayed means two other loads are still running and the command is refused.
    if (pending.total != 0 && pending.total != pending.delayedLoadCount)
    {
        PrintChatText(u"Level not loaded yet for QM, standby...");
        return false;
    }
    // Asked only once loading is out of the way, so a player who is both dead and still loading
    // sees the loading text.
    GameMsgWrapper<IsDead> dead(issuer);
    SendToObject(dead);
    if (dead.msg.bDead)
    {
        PrintChatText(u"You Can't Enter QM while dead.");
        return false;
    }
    return true;
}

// Build mode's placement where the issuer stands: on the ground below it (its own position over empty
// space), on the property there or in the world.
void PlaceAtIssuer(KYNOBJID issuer, BBBMsg2001& enter)
{
    GameMsgWrapper<GetPosition> position(issuer);
    SendToObject(position);
    PhysicsRaycastMsg ground;
    // The ray runs straight down the y axis for 1024 units: from a height of 300 it ends at -724.
    ground.from = position.msg.pos;
    ground.to = position.msg.pos + NiPoint3(0.0f, -kBuildGroundRay, 0.0f);
    ground.collisionInfo = kBuildGroundFilter;
    const bool hit = SendToInterface(KYN_INTERFACE_PHYSICS, ground);
    GameMsgWrapper<GetRotation> rotation(issuer);
    SendToObject(rotation);
    // The hit point counts only when the ray struck something; otherwise the issuer's own position
    // stands in.
    enter.position = hit ? ground.hitPoint : position.msg.pos;
    // The quaternion takes w first, then x, y and z.
    enter.rotation = NiQuaternion(rotation.msg.w, rotation.msg.x, rotation.msg.y, rotation.msg.z);
    // The property is looked up at the final position, so this must follow the choice between
    // ground and issuer. Id 0 means that no property contains the point, and the placement falls
    // back to the world.
    enter.propertyObject = FindPropertyContainingPoint(enter.position);
    enter.placementKind = enter.propertyObject != 0 ? kPlaceOnProperty : kPlaceInWorld;
}

template <typename Message> void SendCameraFile(KYNOBJID issuer, const std::u16string& line)
{
    // Saving and loading a camera differ only in the message type, so any type used here needs a
    // cameraIndex and a name. Nothing is sent when the name is missing.
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    Message file;
    file.cameraIndex = -1;
    file.name = words[1];
    SendToInterface(KYN_INTERFACE_CAMERA, file);
}

// The exact number of arguments a command takes, else the invalid-parameters report.
bool RequireExactArguments(KYNOBJID issuer, const std::vector<std::u16string>& words, size_t count)
{
    // The count leaves out the command itself: a count of 2 needs three words. Both too few and
    // too many are refused, so a caller may index words[1] to words[count] after a true result.
    if (words.size() == count + 1)
    {
        return true;
    }
    // An empty line has no word 0 to name in the report, so an empty string takes its place.
    SlashCommandInvalidParametersClient(issuer, words.empty() ? std::u16string() : words[0]);
    return false;
}
} // namespace

void SlashCommandQMEdit(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    if (arguments.empty())
    {
        return;
    }
    // Lowered first, so "ON" and "Off" work too; a word that is neither on nor off does nothing
    // and prints nothing.
    const std::u16string word = ToLowerAsciiW(arguments[0]);
    if (word == u"on")
    {
        if (!WorldReadyForEditor(issuer))
        {
            return;
        }
        // The readiness check lets queued object creations through, so they have to be dropped
        // here. This message is sent at once while the activation is posted, which puts the drop
        // ahead of the switch.
        ResMgrMsg11023 dropCreations;
        SendToInterface(KYN_INTERFACE_RESMGR, dropCreations);
        PostToInterface(KYN_INTERFACE_LEVEL, kEditorPriority, ActivateQMMsg::Create());
    }
    else if (word == u"off")
    {
        // Leaving needs no readiness check; the request is posted even while the level is loading
        // or the issuer is dead.
        PostToInterface(KYN_INTERFACE_LEVEL, kEditorPriority, DeactivateQMMsg::Create());
    }
}

void SlashCommandFPSCam(KYNOBJID, const std::u16string& line)
{
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    if (arguments.empty())
    {
        return;
    }
    // Compared as typed, without lowering: "On" matches neither branch and is ignored.
    if (arguments[0] == u"on")
    {
        PostToInterface(KYN_INTERFACE_LEVEL, kEditorPriority, LevelMsg7038::Create());
    }
    else if (arguments[0] == u"off")
    {
        PostToInterface(KYN_INTERFACE_LEVEL, kEditorPriority, LevelMsg7039::Create());
    }
}

void SlashCommandBBBModeToggle(KYNOBJID issuer, const std::u16string& line)
{
    // Build mode itself is asked for its state, and no copy is kept here, so the toggle stays
    // right when the mode was switched by other means.
    BBBMsg2003 active;
    SendToInterface(KYN_INTERFACE_BBB, active);
    // When the mode is on, the command turns it off whatever arguments were typed, and no
    // placement is worked out.
    if (active.active)
    {
        PostToBuildMode(BBBDeactivateMsg::Create());
        return;
    }
    std::unique_ptr<BBBMsg2001> enter = BBBMsg2001::Create();
    // This kind survives only for the argument "nowhere". Without an argument, or with a different
    // one, PlaceAtIssuer overwrites it with the property or world kind and fills in position and
    // rotation.
    enter->placementKind = kPlaceNowhere;
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    if (arguments.empty() || arguments[0] != u"nowhere")
    {
        PlaceAtIssuer(issuer, *enter);
    }
    PostToBuildMode(std::move(enter));
}

void SlashCommandBBBFactoryToggle(KYNOBJID, const std::u16string&)
{
    PostToBuildMode(std::make_unique<BBBMsg2005>());
}

void SlashCommandBBBTestQVPXM(KYNOBJID, const std::u16string&)
{
    PostToBuildMode(BBBMsg2006::Create());
}

void SlashCommandBBBClearSave(KYNOBJID, const std::u16string&)
{
    PostToBuildMode(std::make_unique<BBBMsg2021>());
}

void SlashCommandLoadQBX(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    BBBLoadModelFileMsg load;
    for (size_t i = 1; i < words.size(); ++i)
    {
        // Puts the words back together with single spaces, so a path that was split survives: "my"
        // and "model.xml" become "my model.xml". The first word gets no space in front.
        load.filePath += (i > 1 ? u" " : u"") + words[i];
    }
    SendToInterface(KYN_INTERFACE_BBB, load);
}

void SlashCommandBBBQbxml2Nif(KYNOBJID, const std::u16string& line)
{
    // Without a file there is nothing to convert.
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    if (arguments.empty())
    {
        return;
    }
    std::unique_ptr<BBBMsg2010> convert = std::make_unique<BBBMsg2010>();
    // Only the first argument is used, and it is taken relative to the BrickModels folder.
    convert->modelFilePath = u"BrickModels/" + arguments[0];
    PostToBuildMode(std::move(convert));
}

void SlashCommandGetControlScheme(KYNOBJID issuer, const std::u16string&)
{
    GameMsgWrapper<GetPlayerControlScheme> scheme(issuer);
    SendToObject(scheme);
    const int32_t number = scheme.msg.iScheme;
    // The number comes from the player object, so both bounds are checked before it indexes the
    // table: 3 gives "E" and 9 gives "Free Cam", while -1 and 10 give the unknown text.
    const char16_t* name = number >= 0 && static_cast<size_t>(number) < kSchemeNames.size()
                               ? kSchemeNames[static_cast<size_t>(number)]
                               : u"Unknown control scheme";
    // Zeroed and one unit longer than the length passed on, which leaves room for the terminator.
    std::array<char16_t, kSchemeLineLength + 1> text{};
    KynSnprintf(text.data(), kSchemeLineLength, u"\nScheme: %s", name);
    PrintChatText(text.data());
}

void SlashCommandSaveCamera(KYNOBJID issuer, const std::u16string& line)
{
    SendCameraFile<CameraMsg3054>(issuer, line);
}

void SlashCommandLoadCamera(KYNOBJID issuer, const std::u16string& line)
{
    SendCameraFile<CameraMsg3042>(issuer, line);
}

void SlashCommandPlayCinematic(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    // The camera is created before the play message, which addresses it by the same index.
    CameraCreateMsg create;
    create.cameraIndex = kCinematicCamera;
    SendToInterface(KYN_INTERFACE_CAMERA, create);
    CameraPlayCinematicMsg play;
    play.cameraIndex = kCinematicCamera;
    play.pathName = words[1];
    // Without a third word leadIn keeps the message's own default.
    if (words.size() > 2)
    {
        play.leadIn = SlashCommandReadNumber(words[2]);
    }
    // "wait" is recognised only as the fourth word, so a lead-in has to be typed before it: a path
    // followed by "2 wait" gives a lead-in of 2 and end behavior 1.
    play.endBehavior = words.size() > 3 && words[3] == u"wait" ? 1 : 0;
    SendToInterface(KYN_INTERFACE_CAMERA, play);
}

void SlashCommandEndCinematic(KYNOBJID, const std::u16string& line)
{
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    // Has to name the same camera index as SlashCommandPlayCinematic, or it would address a
    // different camera.
    CameraEndCinematicMsg end;
    end.cameraIndex = kCinematicCamera;
    // Here -1 tells the camera that no lead-out was typed, which keeps that case apart from a
    // typed 0.
    end.leadOut = arguments.empty() ? -1.0f : SlashCommandReadNumber(arguments[0]);
    SendToInterface(KYN_INTERFACE_CAMERA, end);
}

void SlashCommandOutputMinimap(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireExactArguments(issuer, words, 2))
    {
        return;
    }
    LevelMsg7138 minimap;
    minimap.text = words[1];
    minimap.imageSize = SlashCommandReadInt(words[2]);
    SendToInterface(KYN_INTERFACE_LEVEL, minimap);
}

void SlashCommandChangeObjShader(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireExactArguments(issuer, words, 3))
    {
        return;
    }
    // The arguments are a radius, a template id and a row key of mapShaders, in that order: "20
    // 3146 7" applies row 7 to objects of template 3146 within 20 units.
    const float radius = SlashCommandReadNumber(words[1]);
    const ZIM templateID = SlashCommandReadInt(words[2]);
    KYNMsg5001 shader;
    shader.tableName = u"mapShaders";
    shader.key = SlashCommandReadInt(words[3]);
    // An unanswered query and a missing row both stop the command before any object is looked up.
    if (!SendToInterface(KYN_INTERFACE_GAMEOBJ, shader) || shader.row == nullptr)
    {
        return;
    }
    // Preset so that a default remains if the accessor writes nothing. The effect carries this
    // gameValue, not the row key that was typed.
    int32_t gameValue = kDefaultShaderGameValue;
    GetDBValueInt32(shader.row, u"mapShaders", u"gameValue", gameValue);

    // The search is centred on the object the player controls, which need not be the issuer.
    const KYNOBJID controlled = getControlledObject();
    GameMsgWrapper<GetPosition> position(controlled);
    SendToObject(position);
    KYNMsg5002 around;
    around.position = position.msg.pos;
    around.radius = radius;
    around.areaKind = kSphereArea;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, around);
    for (const KYNOBJID object : around.objectIDs)
    {
        GameMsgWrapper<GetZIM> templateOf(object);
        SendToObject(templateOf);
        // The controlled object lies in its own search sphere, so it is excluded by id even when
        // its template matches.
        if (templateOf.msg.objtemplate != templateID || object == controlled)
        {
            continue;
        }
        GameMsgWrapper<GetNode> node(object);
        SendToObject(node);
        // Each object gets an effect message of its own, because posting gives the message away.
        std::unique_ptr<RenderNodeEffectMsg> effect = RenderNodeEffectMsg::Create();
        effect->effectType = kShaderEffectType;
        effect->node = node.msg.rnode;
        effect->shaderID = gameValue;
        PostToInterface(KYN_INTERFACE_RENDER, kShaderEffectPriority, std::move(effect));
    }
}
