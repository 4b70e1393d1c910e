/*
 * Types editor, build mode, camera, control scheme, minimap and shader commands and checks the
 * ordered list of events that each line leaves behind. EditorWorld plays the game around the
 * command: its handlers answer queries from its fields and append a line of text to the shared
 * events list. A case holds the typed line, an optional setup that changes those fields, and the
 * expected events, so both the messages sent and their order are fixed. The client state is set by
 * the test itself between groups of cases, since several commands depend on it.
 */
#include "GameplayWorld.h"

#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5002.h"

#include "database/TMapMappedObjects.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraMsg3042.h"
#include "kyncamera/CameraMsg3054.h"
#include "kyncamera/CameraPlayCinematicMsg.h"
#include "kynlevel/LevelMsg7138.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrMsg11023.h"
#include "kynruzadezoreru/BBBLoadModelFileMsg.h"
#include "kynruzadezoreru/BBBMsg2001.h"
#include "kynruzadezoreru/BBBMsg2003.h"
#include "kynruzadezoreru/BBBMsg2010.h"

#include "gamemessages/GetNode.h"
#include "gamemessages/GetPlayerControlScheme.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/IsDead.h"

#include <cstdio>
#include <map>
#include <optional>

namespace
{
// The issuer stands at (1, 50, 2) turned by (0.5, 0.5, 0.5, 0.5); the resource manager, level, build mode,
// physics and render interfaces write what reaches them; the rest is the case's.
class EditorWorld : public GameplayWorld
{
public:
    // What the resource manager reports as waiting. The editor opens when total equals delayed: 7
    // and 7 leave nothing but delayed loads, while 7 and 3 leave four others and the command asks
    // the player to stand by.
    struct Pending
    {
        uint32_t total = 0;
        uint32_t delayed = 0;
    };
    Pending pending;
    bool dead = false;
    bool buildActive = false;
    // Empty means the ray hits nothing; a value is the point reported as the hit.
    std::optional<NiPoint3> ground;
    int32_t scheme = 0;
    // The objects around the controlled one with their templates.
    std::map<KYNOBJID, ZIM> around;
    bool shaderRow = true;
    bool shaderHasGameValue = true;

    // Puts back every answer that a setup in these tests may change, so that no case inherits from
    // the one before. The second "/build nowhere" case, for example, needs buildActive to be false
    // again after the first one set it. A new field that setups change must be added here too. The
    // client state is not touched, because a test sets it for a whole group of cases.
    void ResetAnswers() override
    {
        pending = {};
        dead = false;
        buildActive = false;
        ground.reset();
        scheme = 0;
        around.clear();
        shaderRow = true;
        shaderHasGameValue = true;
        objects.templateObjects.clear();
    }

    // Wires the handlers once per fixture. They capture this and read the fields when a message
    // arrives, so a setup that runs later still changes the answer.
    EditorWorld()
    {
        objects.controlled = 2002;
        // The interfaces are members of this object and the table receives their addresses; they
        // are already constructed when this body runs, although they are declared further down.
        for (RecordingInterface* iface :
             std::initializer_list<RecordingInterface*>{&resources, &level, &build, &physics, &render})
        {
            table.RegisterInterface(iface);
        }
        // With the general callback cleared, the camera lines come from the scripted handlers
        // below, which write readable text for each message they know.
        camera.onMessage = nullptr;
        camera.scripted[CameraCreateMsg::kID] = [this](BaseMessage& message)
        {
            events.push_back("camera create " +
                             std::to_string(static_cast<CameraCreateMsg&>(message).cameraIndex));
            return true;
        };
        camera.scripted[CameraPlayCinematicMsg::kID] = [this](BaseMessage& message)
        {
            const auto& play = static_cast<CameraPlayCinematicMsg&>(message);
            char leadIn[32];
            // %g keeps the expected text short: -1 and 1.5 print as they are, where std::to_string
            // would give -1.000000 and 1.500000.
            std::snprintf(leadIn, sizeof(leadIn), "%g", static_cast<double>(play.leadIn));
            events.push_back("camera " + std::to_string(play.cameraIndex) + " plays " +
                             WStringToUTF8(play.pathName) + " after " + leadIn +
                             (play.endBehavior == 1 ? " and waits" : ""));
            return true;
        };
        camera.scripted[CameraEndCinematicMsg::kID] = [this](BaseMessage& message)
        {
            const auto& end = static_cast<CameraEndCinematicMsg&>(message);
            char leadOut[32];
            std::snprintf(leadOut, sizeof(leadOut), "%g", static_cast<double>(end.leadOut));
            events.push_back("camera " + std::to_string(end.cameraIndex) + " ends after " + leadOut);
            return true;
        };
        camera.scripted[CameraMsg3054::kID] = [this](BaseMessage& message)
        {
            const auto& save = static_cast<CameraMsg3054&>(message);
            events.push_back("camera " + std::to_string(save.cameraIndex) + " saves " +
                             WStringToUTF8(save.name));
            return true;
        };
        camera.scripted[CameraMsg3042::kID] = [this](BaseMessage& message)
        {
            const auto& load = static_cast<CameraMsg3042&>(message);
            events.push_back("camera " + std::to_string(load.cameraIndex) + " loads " +
                             WStringToUTF8(load.name));
            return true;
        };
        resources.scripted[ResMgrGetPendingCountMsg::kID] = [this](BaseMessage& message)
        {
            auto& count = static_cast<ResMgrGetPendingCountMsg&>(message);
            // The editor command has to select all five queues. If one flag is unset, the event
            // text gains " not all queues" and no longer matches the expected "pending?".
            const bool all = count.selectLoad && count.selectCallbacks && count.selectDelayedLoads &&
                             count.selectPriorityDownloads && count.selectBackgroundDownloads;
            events.push_back(std::string("pending?") + (all ? "" : " not all queues"));
            count.total = pending.total;
            count.delayedLoadCount = pending.delayed;
            return true;
        };
        resources.scripted[ResMgrMsg11023::kID] = [this](BaseMessage&)
        {
            events.push_back("drop queued creations");
            return true;
        };
        build.scripted[BBBMsg2003::kID] = [this](BaseMessage& message)
        {
            static_cast<BBBMsg2003&>(message).active = buildActive;
            events.push_back("build active?");
            return true;
        };
        build.scripted[BBBLoadModelFileMsg::kID] = [this](BaseMessage& message)
        {
            events.push_back("load model [" +
                             WStringToUTF8(static_cast<BBBLoadModelFileMsg&>(message).filePath) + "]");
            return true;
        };
        // The returned text is appended to the line that records a posted message. Messages other
        // than the two handled here get an empty string, which leaves lines such as "post 13:2004
        // at 0" bare.
        build.describe = [](BaseMessage& message)
        {
            if (message.msgID == BBBMsg2001::kID)
            {
                const auto& enter = static_cast<BBBMsg2001&>(message);
                char rotation[64];
                // W is printed first, so "1 0 0 0" is the rotation that turns nothing, expected
                // when building nowhere.
                std::snprintf(
                    rotation, sizeof(rotation), "%g %g %g %g", static_cast<double>(enter.rotation.GetW()),
                    static_cast<double>(enter.rotation.GetX()), static_cast<double>(enter.rotation.GetY()),
                    static_cast<double>(enter.rotation.GetZ()));
                return " mode " + std::to_string(enter.placementKind) + " at " + Point(enter.position) +
                       " turned " + rotation + " property " + std::to_string(enter.propertyObject);
            }
            if (message.msgID == BBBMsg2010::kID)
            {
                return " " + WStringToUTF8(static_cast<BBBMsg2010&>(message).modelFilePath);
            }
            return std::string();
        };
        physics.scripted[PhysicsRaycastMsg::kID] = [this](BaseMessage& message)
        {
            auto& ray = static_cast<PhysicsRaycastMsg&>(message);
            char filter[16];
            std::snprintf(filter, sizeof(filter), "0x%X", ray.collisionInfo);
            events.push_back("ray " + Point(ray.from) + " to " + Point(ray.to) + " " + filter);
            // On a miss hitPoint stays as the sender filled it and the handler returns false, so
            // the command has to fall back on the issuer's own position.
            if (ground)
            {
                ray.hitPoint = *ground;
            }
            return ground.has_value();
        };
        level.scripted[LevelMsg7138::kID] = [this](BaseMessage& message)
        {
            const auto& minimap = static_cast<LevelMsg7138&>(message);
            events.push_back("minimap " + WStringToUTF8(minimap.text) + " of " +
                             std::to_string(minimap.imageSize));
            return true;
        };
        render.describe = [](BaseMessage& message)
        {
            // The cast relies on every message described here being a RenderNodeEffectMsg, the one
            // kind that these cases post to the render interface.
            const auto& effect = static_cast<RenderNodeEffectMsg&>(message);
            return " effect " + std::to_string(effect.effectType) + " shader " +
                   std::to_string(effect.shaderID) +
                   (effect.node != nullptr ? " on its node" : " without node");
        };
        // Answers the two object system messages that have no typed answer of their own: the table
        // lookup and the search for objects in an area. Any other message is reported as not
        // handled.
        objects.otherMessage = [this](BaseMessage& message)
        {
            if (message.msgID == KYNMsg5001::kID)
            {
                auto& query = static_cast<KYNMsg5001&>(message);
                events.push_back("game data " + WStringToUTF8(query.tableName) + " " +
                                 WStringToUTF8(query.keyColumn) + " " + std::to_string(query.key));
                // The columns outlive a single query, so they are emptied first; otherwise the
                // gameValue of an earlier case would still be there when shaderHasGameValue is
                // false.
                shaderColumns.clear();
                if (shaderHasGameValue)
                {
                    // The typed shader 7 is only the key of the row. The value 14 found in it is
                    // what the render message must carry, so the two numbers differ on purpose in
                    // the expected events.
                    shaderColumns[u"mapShaders"][u"gameValue"].SetInt32(14);
                }
                // The sender gets a pointer into this fixture's member, not into a local, so the
                // row stays valid after the handler returns. Without a row the pointer is null and
                // the query fails.
                query.row = shaderRow ? &shaderColumns : nullptr;
                return shaderRow;
            }
            if (message.msgID == KYNMsg5002::kID)
            {
                auto& sphere = static_cast<KYNMsg5002&>(message);
                char radius[32];
                std::snprintf(radius, sizeof(radius), "%g", static_cast<double>(sphere.radius));
                events.push_back("objects within " + std::string(radius) + " of " + Point(sphere.position) +
                                 " kind " + std::to_string(sphere.areaKind));
                // Every object in the map is reported whatever the radius; the radius and centre
                // are checked through the event text alone. The templates are left out, so the
                // command must ask each object for its own.
                for (const auto& [object, templateID] : around)
                {
                    sphere.objectIDs.insert(object);
                }
                return true;
            }
            return false;
        };
        // In this and the following answers the comma operator first stores the value and then
        // yields true, which marks the query as answered.
        Record<IsDead>("dead?", nullptr, [this](IsDead& is) { return is.bDead = dead, true; });
        Record<GetPosition>("position?", nullptr,
                            [](GetPosition& at) { return at.pos = NiPoint3(1.0f, 50.0f, 2.0f), true; });
        Record<GetRotation>("rotation?", nullptr,
                            [](GetRotation& turn)
                            {
                                turn.w = turn.x = turn.y = turn.z = 0.5f;
                                return true;
                            });
        Record<GetPropertyData>("property data?", nullptr,
                                [](GetPropertyData& data) { return data.data.value12 = 1, true; });
        Record<GetPlayerControlScheme>("scheme?", nullptr,
                                       [this](GetPlayerControlScheme& answer)
                                       { return answer.iScheme = scheme, true; });
        // The node is never null here, so a render message that passes it on is described with "
        // on its node".
        Record<GetNode>("node?", nullptr, [this](GetNode& node) { return node.rnode = sceneNode, true; });
        // The template each object answers: set by the object's id.
        objects.Answer<GetZIM>(
            [this](KYNOBJID target, GetZIM& zim)
            {
                events.push_back("template? @" + std::to_string(target));
                // An object outside the map gets template -1 and an unanswered query. The target
                // is recorded before the lookup, so the events also show objects whose template
                // does not match.
                const auto found = around.find(target);
                zim.objtemplate = found != around.end() ? found->second : -1;
                return found != around.end();
            });
    }

    PostingInterface resources{KYN_INTERFACE_RESMGR, events};
    PostingInterface level{KYN_INTERFACE_LEVEL, events};
    PostingInterface build{KYN_INTERFACE_BBB, events};
    RecordingInterface physics{KYN_INTERFACE_PHYSICS};
    PostingInterface render{KYN_INTERFACE_RENDER, events};
    // Backing store for the row handed out by the table lookup; it must live as long as the
    // command may read that row.
    TMapTableColumns shaderColumns;
    // The smart pointer keeps the node alive for the whole test.
    NiNodePtr sceneNode = NiNodePtr(new NiNode);
};

using SlashCommandEditorTest = EditorWorld;
const std::string kAt = " @" + std::to_string(SlashWorld::kPlayer);
// The message that opens the editor, shared by the cases that are let in.
const std::string kOn = "post 8:7034 at 1";

TEST_F(SlashCommandEditorTest, TheEditorOpensWhenOnlyQueuedCreationsArePendingAndTheIssuerLives)
{
    // Builds a setup for the given counts. The downcast holds because the world handed to a setup
    // is the running fixture, an EditorWorld.
    auto pendingOf = [](uint32_t total, uint32_t delayed) {
        return [total, delayed](GameplayWorld& w) {
            static_cast<EditorWorld&>(w).pending = {total, delayed};
        };
    };
    // The checks run in a fixed order: pending loads first, then the issuer's death, then dropping
    // the queued creations, then opening. A refusal ends the list at once, so with 7 and 3 the
    // death query is never sent. The on and off words of /qmedit ignore case, while "/fpscam ON"
    // does nothing.
    RunCases({
        {u"/qmedit", nullptr, {}},
        {u"/qmedit on", nullptr, {"pending?", "dead?" + kAt, "drop queued creations", kOn}},
        {u"/qmedit ON", pendingOf(7, 7), {"pending?", "dead?" + kAt, "drop queued creations", kOn}},
        {u"/qmedit on", pendingOf(7, 3), {"pending?", "chat 0: Level not loaded yet for QM, standby..."}},
        {u"/qmedit on",
         [](GameplayWorld& w) { static_cast<EditorWorld&>(w).dead = true; },
         {"pending?", "dead?" + kAt, "chat 0: You Can't Enter QM while dead."}},
        {u"/qmedit Off", nullptr, {"post 8:7035 at 1"}},
        {u"/qmedit maybe", nullptr, {}},
        {u"/fpscam on", nullptr, {"post 8:7038 at 1"}},
        {u"/fpscam off", nullptr, {"post 8:7039 at 1"}},
        {u"/fpscam ON", nullptr, {}},
        {u"/fpscam", nullptr, {}},
    });
}

TEST_F(SlashCommandEditorTest, BuildModeLeavesOrEntersWhereTheIssuerStands)
{
    // The ray starts at the issuer and goes 1024 units straight down: 50 - 1024 = -974, with x and
    // z unchanged.
    const std::string kRay = "ray (1, 50, 2) to (1, -974, 2) 0x4000449";
    // Active build mode is left without any further query. Otherwise the lower case word "nowhere"
    // enters at the origin, unturned and without asking for a position. Without it the issuer's
    // position and rotation count, and a ray hit replaces the position: ground at height 3 turns
    // (1, 50, 2) into (1, 3, 2). "NOWHERE" is not recognised and behaves like a plain /build.
    RunCases({
        {u"/build nowhere",
         [](GameplayWorld& w) { static_cast<EditorWorld&>(w).buildActive = true; },
         {"build active?", "post 13:2004 at 0"}},
        {u"/build nowhere",
         nullptr,
         {"build active?", "post 13:2001 at 0 mode 0 at (0, 0, 0) turned 1 0 0 0 property 0"}},
        {u"/build",
         nullptr,
         {"build active?", "position?" + kAt, kRay, "rotation?" + kAt,
          "post 13:2001 at 0 mode 1 at (1, 50, 2) turned 0.5 0.5 0.5 0.5 property 0"}},
        {u"/build NOWHERE",
         [](GameplayWorld& w)
         {
             static_cast<EditorWorld&>(w).ground = NiPoint3(1.0f, 3.0f, 2.0f);
             w.objects.templateObjects = {555};
         },
         {"build active?", "position?" + kAt, kRay, "rotation?" + kAt, "property data? @555",
          "post 13:2001 at 0 mode 2 at (1, 3, 2) turned 0.5 0.5 0.5 0.5 property 555"}},
        {u"/testqvpxm", nullptr, {"post 13:2006 at 0"}},
    });
    // The factory and the pending save belong to the build mode.
    clientState = 2;
    // The last case shows that /build still works in this client state and leaves the mode when it
    // is active.
    RunCases({
        {u"/buildfactory", nullptr, {"post 13:2005 at 0"}},
        {u"/clearsave", nullptr, {"post 13:2021 at 0"}},
        {u"/build",
         [](GameplayWorld& w) { static_cast<EditorWorld&>(w).buildActive = true; },
         {"build active?", "post 13:2004 at 0"}},
    });
}

TEST_F(SlashCommandEditorTest, ModelFilesSchemesCameraFilesCinematicsAndTheMinimap)
{
    auto scheme = [](int32_t number)
    { return [number](GameplayWorld& w) { static_cast<EditorWorld&>(w).scheme = number; }; };
    clientState = 2;
    // The whole rest of the line is the file name, so the space in "my model" must survive.
    RunCases({
        {u"/loadqbx my model", nullptr, {"load model [my model]"}},
        {u"/loadqbx", nullptr, Invalid("/loadqbx")},
    });
    clientState = 0;
    // Schemes 10 and -1 test both sides of the known numbers and must give the fallback text
    // instead of a name. Playing a cinematic first creates camera 10 and then uses it, whereas
    // ending one creates nothing. A lead time that is not typed is sent as -1. The short forms
    // /plcn and /encn must act like the long ones.
    RunCases({
        {u"/qbxml2nif car.qbxml", nullptr, {"post 13:2010 at 0 BrickModels/car.qbxml"}},
        {u"/qbxml2nif", nullptr, {}},
        {u"/getcontrolscheme", scheme(7), {"scheme?" + kAt, "chat 0: \nScheme: Pet Taming"}},
        {u"/getcontrolscheme", scheme(0), {"scheme?" + kAt, "chat 0: \nScheme: A"}},
        {u"/getcontrolscheme", scheme(9), {"scheme?" + kAt, "chat 0: \nScheme: Free Cam"}},
        {u"/getcontrolscheme", scheme(10), {"scheme?" + kAt, "chat 0: \nScheme: Unknown control scheme"}},
        {u"/getcontrolscheme", scheme(-1), {"scheme?" + kAt, "chat 0: \nScheme: Unknown control scheme"}},
        {u"/savecam spot", nullptr, {"camera -1 saves spot"}},
        {u"/loadcam spot", nullptr, {"camera -1 loads spot"}},
        {u"/savecam", nullptr, Invalid("/savecam")},
        {u"/playcinematic", nullptr, Invalid("/playcinematic")},
        {u"/playcinematic intro", nullptr, {"camera create 10", "camera 10 plays intro after -1"}},
        {u"/plcn intro 2 wait", nullptr, {"camera create 10", "camera 10 plays intro after 2 and waits"}},
        {u"/playcinematic intro 2 waiting", nullptr, {"camera create 10", "camera 10 plays intro after 2"}},
        {u"/endcinematic", nullptr, {"camera 10 ends after -1"}},
        {u"/encn 1.5", nullptr, {"camera 10 ends after 1.5"}},
    });
    // The minimap belongs to the world editor.
    clientState = 3;
    // Exactly two arguments are accepted; one or three give the invalid command answer and no
    // message reaches the level.
    RunCases({
        {u"/genminimap map 512", nullptr, {"minimap map of 512"}},
        {u"/genminimap map 512 1", nullptr, Invalid("/genminimap")},
        {u"/genminimap map", nullptr, Invalid("/genminimap")},
    });
}

TEST_F(SlashCommandEditorTest, ShadersChangeOnTheObjectsOfTheTemplateAroundTheControlledOne)
{
    auto near = [](GameplayWorld& w) {
        // Object 2002 is the controlled one and shares template 40 with 3003, while 4004 has
        // another template. Only 3003 may change.
        static_cast<EditorWorld&>(w).around = {{2002, 40}, {3003, 40}, {4004, 41}};
    };
    // The events common to the successful cases, up to the node query. Object 2002 is asked for
    // its template but not for its node, although the template matches: the controlled object
    // itself is left alone.
    const std::vector<std::string> asked = {
        "game data mapShaders id 7", "position? @2002", "objects within 12.5 of (1, 50, 2) kind 1",
        "template? @2002",           "template? @3003", "node? @3003"};
    // The tail after the common part shows that 3003 is changed before 4004 is asked. A row
    // without gameValue falls back to shader 5. Without a row the command stops after the lookup,
    // before it even asks for a position.
    RunCases({
        {u"/changeobjshader 12.5 40 7", near,
         Join(asked, {"post 15:10012 at 0.65 effect 6 shader 14 on its node", "template? @4004"})},
        {u"/changeobjshader 12.5 40 7",
         [near](GameplayWorld& w)
         {
             near(w);
             static_cast<EditorWorld&>(w).shaderHasGameValue = false;
         },
         Join(asked, {"post 15:10012 at 0.65 effect 6 shader 5 on its node", "template? @4004"})},
        {u"/changeobjshader 12.5 40 7",
         [](GameplayWorld& w) { static_cast<EditorWorld&>(w).shaderRow = false; },
         {"game data mapShaders id 7"}},
        {u"/changeobjshader 12.5 40", nullptr, Invalid("/changeobjshader")},
        {u"/changeobjshader 12.5 40 7 8", nullptr, Invalid("/changeobjshader")},
    });
}
} // namespace
