/*
 * Checks the teleport, grid, jetpack and free camera commands, mostly by comparing the ordered
 * events a line causes. TeleportWorld answers the commands' questions to the camera, input, render
 * and physics interfaces from values a case sets beforehand. A cursor teleport goes from the
 * cursor pixel to a camera ray, then to a physics ray and a series of render picks, and ends in a
 * SetPosition or a chat line saying why not. The constants and the Render and Physics helpers keep
 * the case lists short.
 */
#include "GameplayWorld.h"

#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyninput/InputMsg6010.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynruzadezoreru/BBBMsg2019.h"

#include "gamemessages/SetJetPackTime.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/ToggleFreeCamMode.h"

#include <cstdio>
#include <map>
#include <optional>

namespace
{
// The camera at (-3.7, 10, 12.9) whose ray through the cursor pixel (320, 240) starts at the origin along z;
// render hits per pick list and the physics hit are the case's.
class TeleportWorld : public GameplayWorld
{
public:
    struct RenderHit
    {
        // Zero stands for no object: such a hit is passed over even when it is the nearest.
        KYNOBJID object = 0;
        float distance = 0.0f;
        NiPoint3 point;
    };
    bool cursorInView = true;
    // Keyed by pick list type; a list without an entry here reports no hit.
    std::map<int32_t, RenderHit> renderHits;
    // Left empty, the raycast is answered with false, which is a miss.
    std::optional<NiPoint3> physicsHit;
    std::vector<std::string> picks;

    // Puts the answers back to a visible cursor and no hits. The cursor cases rely on it: the
    // first one hides the cursor, and the second expects a ray that goes through again.
    void ResetAnswers() override
    {
        cursorInView = true;
        renderHits.clear();
        physicsHit.reset();
        picks.clear();
    }

    TeleportWorld()
    {
        for (RecordingInterface* iface : {&input, &render, &physics, &build})
        {
            table.RegisterInterface(iface);
        }
        // The camera's questions are written by their scripts, with what they carry.
        camera.onMessage = nullptr;
        camera.scripted[CameraGetTransformMsg::kID] = [this](BaseMessage& message)
        {
            events.push_back("camera transform at " +
                             std::to_string(static_cast<BaseCameraMessage&>(message).cameraIndex));
            static_cast<CameraGetTransformMsg&>(message).transform.m_Translate =
                NiPoint3(-3.7f, 10.0f, 12.9f);
            return true;
        };
        input.scripted[InputMsg6010::kID] = [](BaseMessage& message)
        {
            auto& cursor = static_cast<InputMsg6010&>(message);
            cursor.x = 320;
            cursor.y = 240;
            return true;
        };
        // With the start at the origin and the direction along z, a hit at (0, 0, 10) is 10 units
        // away, which keeps the expected points easy to work out.
        camera.scripted[CameraMsg3088::kID] = [this](BaseMessage& message)
        {
            auto& ray = static_cast<CameraMsg3088&>(message);
            events.push_back("ray at " + std::to_string(ray.x) + "," + std::to_string(ray.y) + " of " +
                             std::to_string(ray.cameraIndex));
            ray.origin = NiPoint3(0.0f, 0.0f, 0.0f);
            ray.direction = NiPoint3(0.0f, 0.0f, 1.0f);
            // The ray is recorded even when the answer is false, so a case with the cursor outside
            // the view still lists it.
            return cursorInView;
        };
        render.scripted[RenderRunPickerMsg::kID] = [this](BaseMessage& message)
        {
            auto& pick = static_cast<RenderRunPickerMsg&>(message);
            // A pick that does not ask with reply mode 3 and the fill flag gets "bad mode" behind
            // its number, so comparing the list checks these settings too.
            picks.push_back(std::to_string(pick.pickListType) +
                            (pick.replyMode == 3 && pick.fill ? "" : " bad mode"));
            const auto hit = renderHits.find(pick.pickListType);
            if (hit != renderHits.end())
            {
                pick.objectID = hit->second.object;
                pick.distance = hit->second.distance;
                pick.hitPoint = hit->second.point;
            }
            // The answer is true with or without a hit; a miss shows in the fields left as they
            // were.
            return true;
        };
        physics.scripted[PhysicsRaycastMsg::kID] = [this](BaseMessage& message)
        {
            auto& ray = static_cast<PhysicsRaycastMsg&>(message);
            char filter[16];
            std::snprintf(filter, sizeof(filter), "0x%08X", ray.collisionInfo);
            events.push_back("physics " + Point(ray.from) + " to " + Point(ray.to) + " " + filter);
            if (physicsHit)
            {
                ray.hitPoint = *physicsHit;
            }
            // The ray and its filter are recorded for a miss as well, so both kinds of case expect
            // the same physics line.
            return physicsHit.has_value();
        };
        build.onMessage = [this](BaseMessage& message)
        {
            // Other messages to this interface are not recorded.
            if (message.msgID == BBBMsg2019::kID)
            {
                const auto& grid = static_cast<BBBMsg2019&>(message);
                events.push_back("grid " + std::to_string(grid.first) + " " + std::to_string(grid.second) +
                                 " " + std::to_string(grid.third));
            }
        };
        Record<ParseChatMessage>(
            "parse", [](const ParseChatMessage& parse)
            { return WStringToUTF8(parse.wsString) + " in state " + std::to_string(parse.iClientState); });
        Record<SetPosition>("move", [](const SetPosition& move) { return Point(move.pos); });
        Record<SetJetPackTime>("jetpack",
                               [](const SetJetPackTime& set) { return std::to_string(set.iTime); });
        Record<ToggleFreeCamMode>("free camera", [](const ToggleFreeCamMode& toggle)
                                  { return std::string(toggle.noMouse ? "without mouse" : "with mouse"); });
    }

    RecordingInterface input{KYN_INTERFACE_INPUT};
    RecordingInterface render{KYN_INTERFACE_RENDER};
    RecordingInterface physics{KYN_INTERFACE_PHYSICS};
    RecordingInterface build{KYN_INTERFACE_BBB};
};

using SlashCommandTeleportTest = TeleportWorld;
// Ends the events of game messages and names the target, which is the player in these cases.
const std::string kAt = " @" + std::to_string(SlashWorld::kPlayer);
const std::string kRay = "ray at 320,240 of -1";
// The physics ray reaches 2000 units from the start of the camera ray along its direction.
const std::string kPhysics = "physics (0, 0, 0) to (0, 0, 2000) 0x056E1F67";
auto Render(std::map<int32_t, TeleportWorld::RenderHit> hits)
{
    // The hits are captured by value because the function runs later, when the argument is gone.
    // The cast holds only for a world that is a TeleportWorld.
    return [hits](GameplayWorld& w) { static_cast<TeleportWorld&>(w).renderHits = hits; };
}
// Sets a physics hit and, if given, render hits with it, so that a case can make the two compete.
auto Physics(NiPoint3 point, std::map<int32_t, TeleportWorld::RenderHit> hits = {})
{
    return [point, hits](GameplayWorld& w)
    {
        static_cast<TeleportWorld&>(w).physicsHit = point;
        static_cast<TeleportWorld&>(w).renderHits = hits;
    };
}

// The camera's x of -3.7 becomes -3 and its z of 12.9 becomes 12; rounding down would give -4
// instead. The height is not sent, the word behind the trigger is ignored, and the message carries
// client state 4.
TEST_F(SlashCommandTeleportTest, TeleportToCameraHandsTheServerTheWholeUnitsTowardZero)
{
    SetClientState(4);
    RunCases(
        {{u"/teletocam now", nullptr, {"camera transform at -1", "parse /teleport -3 12 in state 4" + kAt}}});
}

// The player lands 2 units before the hit, measured back along the line to the ray's start: 10
// becomes 8 and 5 becomes 3. For the hit at (0, 3, 4), 5 units away, 3/5 of the way remains, which
// gives (0, 1.8, 2.4). Hits at 1.5 and 0 units are too near to be shortened and are used as they
// are.
TEST_F(SlashCommandTeleportTest, TeleportToCursorPicksTheNearerHitAndStopsShortOfIt)
{
    const NiPoint3 ten(0.0f, 0.0f, 10.0f);
    // The physics hit and the nearest render hit compete by distance. (6, 0, 8) and the render
    // point at 10 are equally far, so the render point wins; a physics hit at 5 beats it. Among
    // the render hits, list 12 wins at distance 5, because the one at distance 1 has no object.
    // With lists 2 and 4 both at 7, list 2 stays.
    RunCases({
        {u"/telecursor",
         [](GameplayWorld& w) { static_cast<TeleportWorld&>(w).cursorInView = false; },
         {kRay, "chat 1: There is no cursor in the game window to teleport to."}},
        {u"/telecursor",
         nullptr,
         {kRay, kPhysics,
          "chat 1: There are no physics or render meshes found under the cursor, cannot teleport."}},
        // The same distance from the camera: the render point.
        {u"/telemouse",
         Physics(NiPoint3(6.0f, 0.0f, 8.0f), {{5, {77, 10.0f, ten}}}),
         {kRay, kPhysics, "move (0, 0, 8)" + kAt}},
        {u"/telemouse",
         Physics(NiPoint3(0.0f, 0.0f, 5.0f), {{5, {77, 10.0f, ten}}}),
         {kRay, kPhysics, "move (0, 0, 3)" + kAt}},
        {u"/telemouse", Physics(ten), {kRay, kPhysics, "move (0, 0, 8)" + kAt}},
        {u"/telemouse",
         Render({{0, {77, 1.5f, NiPoint3(0.0f, 0.0f, 1.5f)}}}),
         {kRay, kPhysics, "move (0, 0, 1.5)" + kAt}},
        {u"/telemouse", Physics(NiPoint3(0.0f, 0.0f, 0.0f)), {kRay, kPhysics, "move (0, 0, 0)" + kAt}},
        // The nearest render hit wins, an equal one keeps the earlier list, a hit without an object counts
        // not.
        {u"/telemouse",
         Render({{2, {77, 7.0f, NiPoint3(0.0f, 0.0f, 7.0f)}},
                 {4, {78, 7.0f, NiPoint3(1.0f, 0.0f, 7.0f)}},
                 {12, {79, 5.0f, NiPoint3(0.0f, 3.0f, 4.0f)}},
                 {20, {0, 1.0f, NiPoint3(0.0f, 0.0f, 1.0f)}}}),
         {kRay, kPhysics, "move (0, 1.8, 2.4)" + kAt}},
        {u"/telemouse",
         Render({{2, {77, 7.0f, NiPoint3(0.0f, 0.0f, 7.0f)}}, {4, {78, 7.0f, NiPoint3(1.0f, 0.0f, 7.0f)}}}),
         {kRay, kPhysics, "move (0, 0, 5)" + kAt}},
    });
}

TEST_F(SlashCommandTeleportTest, TheTwentyPickListsAreAskedInOrderWithoutElevenAndThirteen)
{
    Type(u"/teleporttocursor");
    // The order matters because the earlier list wins when distances are equal. No hits are set
    // here, so the list shows the full round of picks.
    EXPECT_EQ((std::vector<std::string>{"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",
                                        "10", "12", "14", "15", "16", "17", "18", "19", "20", "21"}),
              picks);
}

TEST_F(SlashCommandTeleportTest, GridJetpackAndFreeCamera)
{
    // A line with missing parameters is answered by a chat line on channel 0 and by a help line
    // for that command, sent to the player as a ParseChatMessage.
    const std::vector<std::string> invalid = {"chat 0: Invalid parameters",
                                              "parse /help /setjetpacktime in state 0" + kAt};
    // In state 0 "/resizegrid 4" does nothing at all. The jetpack time sent is 1 for both "0" and
    // "abc", while the chat repeats the word as typed. "nomouse" counts in lower case only, and
    // words after it are ignored.
    RunCases({
        {u"/resizegrid 4", nullptr, {}},
        {u"/setjetpacktime", nullptr, invalid},
        {u"/setjetpacktime 12", nullptr, {"chat 1: Jetpack time set to: 12", "jetpack 12" + kAt}},
        {u"/setjetpacktime 0", nullptr, {"chat 1: Jetpack time set to: 0", "jetpack 1" + kAt}},
        {u"/setjetpacktime abc", nullptr, {"chat 1: Jetpack time set to: abc", "jetpack 1" + kAt}},
        {u"/togglefreecam", nullptr, {"free camera with mouse" + kAt}},
        {u"/togglefreecam NoMouse", nullptr, {"free camera with mouse" + kAt}},
        {u"/togglefreecam nomouse extra", nullptr, {"free camera without mouse" + kAt}},
    });
    // The grid belongs to the build mode.
    clientState = 2;
    // A missing second or third number takes the first one: "4 2" gives 4 2 4, not 4 2 2. Four
    // numbers send nothing, not even the help. The help line carries state 0 although the client
    // is in state 2.
    RunCases({
        {u"/resizegrid", nullptr, {"chat 0: Invalid parameters", "parse /help /resizegrid in state 0" + kAt}},
        {u"/resizegrid 4", nullptr, {"grid 4 4 4"}},
        {u"/resizegrid 4 2", nullptr, {"grid 4 2 4"}},
        {u"/resizegrid 4 2 9", nullptr, {"grid 4 2 9"}},
        {u"/resizegrid 1 2 3 4", nullptr, {}},
    });
}
} // namespace
