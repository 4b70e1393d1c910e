/*
 * Types audio, physics, vehicle and debugging commands into a simulated game world and compares
 * the resulting messages, chat lines and packets with expected text. DiagnosticsWorld answers what
 * the commands ask, from audio state and possessed object to the template rows, and describes the
 * fields worth checking. Where text is not enough, tests look at the effect itself: racing planes
 * on paths, packet bytes, ids received by an object, or a translated phrase. The message timing
 * test brings its own clock, timer maker and message finder, and the locale tests work on paths
 * and on a temporary client folder.
 */
#include "DevWorld.h"

#include "client/KYNTranslator.h"
#include "database/TMapMappedObjects.h"
#include "kynaudio/CKVAudioActivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioDeactivateMixerProgramMessage.h"
#include "kynaudio/SoundMsg13000.h"
#include "kynaudio/SoundMsg13002.h"
#include "kynaudio/SoundMsg13005.h"
#include "kynaudio/SoundMsg13033.h"
#include "kynaudio/SoundMsg13034.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5027.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kynlevel/LevelMsg7196.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelPathWaypoint.h"
#include "kynnetclient/NetworkMsg8042.h"
#include "kynphysics/PhysicsSetVisualDebugRayCastsMsg.h"
#include "kynphysics/PhysicsSetVisualDebugTextMsg.h"
#include "kynrender/RenderMsg10032.h"
#include "kynrender/RenderMsg10068.h"
#include "platform/system/SystemClock.h"

#include "gamemessages/GameMessageCreator.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetGameObjectPointer.h"
#include "gamemessages/GetPossessedObject.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/RequestDisplayObjectInfo.h"
#include "gamemessages/ResetPlayerControlScheme.h"
#include "gamemessages/VehicleDebugCollisions.h"
#include "gamemessages/VehicleSetPowerslideLockWheels.h"
#include "gamemessages/VehicleSetPowerslideMethod.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

class DiagnosticsWorld : public DevWorld
{
public:
    // Both values are what the next question will be answered with, not a record of what commands
    // have done: sending the start message does not turn audioUp on.
    bool audioUp = false;
    KYNOBJID possessed = 0;
    // Not emptied by ResetAnswers, so rows added at the start of a test are there for all of its
    // cases.
    TMapMappedObjects templates;

    // Returns to a player who possesses nothing and audio that is down, which is why a case
    // needing either has to set it in its own setup.
    void ResetAnswers() override
    {
        DevWorld::ResetAnswers();
        possessed = 0;
        audioUp = false;
        packets.clear();
    }

    // Adds one row of the Objects table. With idReadable false the id column is left unset while
    // the row is still stored under its id, so a command that reads the column gets no id for it.
    void AddTemplate(int32_t id, const char16_t* name, bool idReadable = true)
    {
        auto row = std::make_shared<TMapTableColumns>();
        (*row)[u"Objects"][u"name"].SetWString(name);
        if (idReadable)
        {
            (*row)[u"Objects"][u"id"].SetInt32(id);
        }
        templates.emplace(KynNamedValue(u"id", id), std::move(row));
    }

    DiagnosticsWorld()
    {
        objects.localCharacter = kPlayer;
        // The answer is true in both states and isSetUp carries the state, so audio being down is
        // distinct from the question failing.
        AnswerWith<SoundMsg13002>([this](SoundMsg13002& ask) { return ask.isSetUp = audioUp, true; });
        Describe<SoundMsg13000>([](SoundMsg13000& start)
                                { return std::string(start.minimal ? "core only" : "core and music"); });
        Describe<SoundMsg13005>([](SoundMsg13005& log) { return "filter [" + log.nameFilter + "]"; });
        Describe<SoundMsg13033>([](SoundMsg13033& mute) { return mute.categoryName; });
        Describe<SoundMsg13034>([](SoundMsg13034& unmute) { return unmute.categoryName; });
        Describe<CKVAudioActivateMixerProgramMessage>(
            [](CKVAudioActivateMixerProgramMessage& program)
            { return std::to_string(program.programID) + " " + program.programName; });
        Describe<CKVAudioDeactivateMixerProgramMessage>(
            [](CKVAudioDeactivateMixerProgramMessage& program) {
                // The force ending is added only when the flag is set, so a row without it proves
                // that the flag stayed false.
                return std::to_string(program.programID) + " " + program.programName +
                       (program.force ? " force" : "");
            });
        Describe<RenderMsg10068>([](RenderMsg10068& graphics)
                                 { return "filter [" + graphics.eventFilter + "]"; });
        Describe<RenderMsg10032>([](RenderMsg10032& pages)
                                 { return "pages " + std::to_string(pages.debugShowFlags); });
        Describe<PhysicsSetVisualDebugTextMsg>(
            [](PhysicsSetVisualDebugTextMsg& text)
            { return "world " + std::to_string(text.worldIndex) + (text.enabled ? " on" : " off"); });
        Describe<PhysicsSetVisualDebugRayCastsMsg>(
            [](PhysicsSetVisualDebugRayCastsMsg& rays)
            { return "world " + std::to_string(rays.worldIndex) + (rays.enabled ? " on" : " off"); });
        Describe<LevelMsg7196>([](LevelMsg7196& paths) { return "type " + std::to_string(paths.pathType); });
        Describe<KYNMsg5027>([](KYNMsg5027& list) { return list.fileName; });
        Record<PlayKVAudioEmitter>("play",
                                   [](const PlayKVAudioEmitter& play) { return play.m_KVAudioEventGUID; });
        // Passes no description, so the event is just the question and its target. The answer is
        // read from possessed at the time of asking; 0 stands for no object.
        Record<GetPossessedObject>("possessed?", nullptr,
                                   [this](GetPossessedObject& answer)
                                   { return answer.possessedObject = possessed, true; });
        Record<ResetPlayerControlScheme>("reset scheme");
        Record<VehicleDebugCollisions>(
            "collisions", [](const VehicleDebugCollisions& debug)
            { return std::string(debug.bTurnOn ? "on " : "off ") + Number(debug.fMinTolerance); });
        Record<VehicleSetPowerslideMethod>("method", [](const VehicleSetPowerslideMethod& method)
                                           { return std::to_string(method.iMethod); });
        Record<VehicleSetPowerslideLockWheels>(
            "lock", [](const VehicleSetPowerslideLockWheels& lock)
            { return lock.bLock ? std::string("true") : std::string("false"); });
        // Describes the requested type and then supplies the rows, so the event shows the question
        // and the command still gets data to search.
        Record<GetDataCacheObjects>(
            "rows", [](const GetDataCacheObjects& rows) { return WStringToUTF8(rows.type); },
            [this](GetDataCacheObjects& rows)
            {
                rows.objects = templates;
                return true;
            });
        Record<RequestDisplayObjectInfo>(
            "report", [](const RequestDisplayObjectInfo& report)
            { return report.skipServerInfoRequest ? std::string("skip") : std::string("ask"); });
        Record<PlayEmote>("emote", [](const PlayEmote& emote) { return std::to_string(emote.emoteID); });
        // Wraps the network handler already in place. The capture copies that handler before the
        // assignment replaces it, so record calls the old one and not this lambda again.
        network.onMessage = [this, record = network.onMessage](BaseMessage& message)
        {
            if (message.msgID == NetworkMsg8042::kID)
            {
                events.push_back("send 10:8042");
                // Returning here keeps the handler below from recording the same message a second
                // time in its own form.
                return;
            }
            record(message);
        };
    }
};

using SlashCommandDiagnosticsTest = DiagnosticsWorld;
// Ending of a game message sent to the player. One sent to a possessed object ends in its id
// instead, such as " @55".
const std::string kAt = " @" + std::to_string(SlashWorld::kPlayer);
// The two messages expected when a debug switch goes off: the same pair as for a page, with no bit
// set.
const std::vector<std::string> kNoPages{"send 10:8042", "send 15:10032 pages 0"};

std::vector<std::string> Page(int page)
{
    // A page is a single bit in the flags, so page 5 is 32 and page 18 is 262144. The 64-bit one
    // keeps the shift defined for page numbers above 31.
    return {"send 10:8042", "send 15:10032 pages " + std::to_string(uint64_t{1} << page)};
}

TEST_F(SlashCommandDiagnosticsTest, AudioCommandsDriveTheSoundInterface)
{
    // ResetAnswers puts audioUp back to false, so the second /kvaudio row starts with audio down
    // without a setup of its own.
    auto audioUpNow = [](GameplayWorld& w) { static_cast<DiagnosticsWorld&>(w).audioUp = true; };
    // /kvaudio acts on the answer it gets: with audio up it sends 7:13001 alone, and with audio
    // down it starts core and music and then plays a sound on the player. The filter commands
    // accept an empty filter but not two words, whereas /kvaudiomusiclog ignores extra words.
    // Mixer programs go by name with the id left at 0, and only the argument 1 forces a
    // deactivation; yes does not.
    RunCases({
        {u"/kvaudio", audioUpNow, {"send 7:13002", "send 7:13001"}},
        {u"/kvaudio",
         nullptr,
         {"send 7:13002", "send 7:13000 core and music",
          "play {d84f5338-63b9-4168-99dc-ff7550e55521}" + kAt}},
        {u"/kvaudiolog footsteps", nullptr, {"send 7:13005 filter [footsteps]"}},
        {u"/kvaudiolog", nullptr, {"send 7:13005 filter []"}},
        {u"/kvaudiolog a b", nullptr, Invalid("/kvaudiolog")},
        {u"/kvaudiomusiclog x y", nullptr, {"send 7:13006"}},
        {u"/kvaudiodump", nullptr, {"send 7:13007"}},
        {u"/kvaudiomusicdump", nullptr, {"send 7:13008"}},
        {u"/kvaudiographics", nullptr, {"send 15:10068 filter []"}},
        {u"/kvaudiographics boom", nullptr, {"send 15:10068 filter [boom]"}},
        {u"/kvaudiographics a b", nullptr, Invalid("/kvaudiographics")},
        {u"/mutekvaudiomixercategory music", nullptr, {"send 7:13033 music"}},
        {u"/mutekvaudiomixercategory", nullptr, Invalid("/mutekvaudiomixercategory")},
        {u"/mutekvaudiomixercategory a b", nullptr, Invalid("/mutekvaudiomixercategory")},
        {u"/unmutekvaudiomixercategory master", nullptr, {"send 7:13034 master"}},
        {u"/activatekvaudiomixerprogram battle", nullptr, {"send 7:13037 0 battle"}},
        {u"/activatekvaudiomixerprogram", nullptr, Invalid("/activatekvaudiomixerprogram")},
        {u"/deactivatekvaudiomixerprogram battle 1", nullptr, {"send 7:13038 0 battle force"}},
        {u"/deactivatekvaudiomixerprogram battle yes", nullptr, {"send 7:13038 0 battle"}},
        {u"/deactivatekvaudiomixerprogram a b c", nullptr, Invalid("/deactivatekvaudiomixerprogram")},
    });
}

// The rows are one continuous story, because the switches keep their state from row to row, so
// their order matters. After the third row page 5 is on; turning on the music switch then shows
// page 15 alone, not both. Turning page 5 off next gives flags of 0 although the music switch is
// still on, and the music row after it also gives 0, which proves that each command remembers its
// own state.
TEST_F(SlashCommandDiagnosticsTest, AudioStatisticsSwitchesAreIndependentAndRunShowDebug)
{
    // Each pair leaves its switch as it found it.
    RunCases({
        {u"/kvaudiodebug", nullptr, Page(5)},
        {u"/kvaudiodebug", nullptr, kNoPages},
        {u"/kvaudiodebug", nullptr, Page(5)},
        {u"/kvaudiomusicdebug", nullptr, Page(15)},
        {u"/kvaudiodebug", nullptr, kNoPages},
        {u"/kvaudiomusicdebug", nullptr, kNoPages},
        {u"/kvaudiomixerdebug", nullptr, Page(18)},
        {u"/kvaudioambientdebug", nullptr, Page(16)},
        {u"/kvaudiomixerdebug", nullptr, kNoPages},
        {u"/kvaudioambientdebug", nullptr, kNoPages},
    });
}

TEST_F(SlashCommandDiagnosticsTest, PhysicsAndVehicleCommands)
{
    // Two ways of having a possessed object: a vehicle with its own id, and the player's own id,
    // which must count as no vehicle for the powerslide commands.
    auto onVehicle = [](GameplayWorld& w) { static_cast<DiagnosticsWorld&>(w).possessed = 55; };
    auto onSelf = [](GameplayWorld& w) { static_cast<DiagnosticsWorld&>(w).possessed = SlashWorld::kPlayer; };
    // Argument reading differs between commands and is fixed here. /visualdebugtext turns on for
    // the exact word on, so ON and 1 both turn it off, while /vehicledebugcollisions accepts On.
    // Turning collisions off drops the tolerance to 0 even if 12.5 was typed. With nothing
    // possessed, the collision message still goes out, to object 0, but the powerslide ones are
    // not sent. Text that is no number, such as abc, gives method 0, and wheels lock for 1 but not
    // for 2.
    RunCases({
        {u"/printhkmem extra words", nullptr, {"send 4:9026"}},
        {u"/genterrainhkx", nullptr, {"send 4:9027"}},
        {u"/genbbbhkx", nullptr, {"send 13:2022"}},
        {u"/findbadhkx", nullptr, {"send 4:9009"}},
        {u"/havoksnapshot", nullptr, {"send 4:9010"}},
        {u"/visualdebugtext on", nullptr, {"send 4:9033 world 0 on"}},
        {u"/visualdebugtext ON", nullptr, {"send 4:9033 world 0 off"}},
        {u"/visualdebugtext 1", nullptr, {"send 4:9033 world 0 off"}},
        {u"/visualdebugtext", nullptr, Invalid("/visualdebugtext")},
        {u"/visualdebugraycasts on", nullptr, {"send 4:9034 world 0 on"}},
        {u"/depossess now", nullptr, {"reset scheme" + kAt}},
        {u"/vehicledebugcollisions On 12.5", onVehicle, {"possessed?" + kAt, "collisions on 12.5 @55"}},
        {u"/vehicledebugcollisions on", onVehicle, {"possessed?" + kAt, "collisions on 0 @55"}},
        {u"/vehicledebugcollisions off 12.5", onVehicle, {"possessed?" + kAt, "collisions off 0 @55"}},
        {u"/vehicledebugcollisions on", nullptr, {"possessed?" + kAt, "collisions on 0 @0"}},
        {u"/vehicledebugcollisions", nullptr, Invalid("/vehicledebugcollisions")},
        {u"/powerslidemethod 9", onVehicle, {"possessed?" + kAt, "method 9 @55"}},
        {u"/powerslidemethod abc", onVehicle, {"possessed?" + kAt, "method 0 @55"}},
        {u"/powerslidemethod 3", nullptr, {"possessed?" + kAt}},
        {u"/powerslidemethod 3", onSelf, {"possessed?" + kAt}},
        {u"/powerslidemethod", onVehicle, Invalid("/powerslidemethod")},
        {u"/powerslidelockwheels 2", onVehicle, {"possessed?" + kAt, "lock false @55"}},
        {u"/powerslidelockwheels 1", onVehicle, {"possessed?" + kAt, "lock true @55"}},
        {u"/toggleracingplanes off", nullptr, {"send 8:7196 type 6"}},
        {u"/toggleracingplanes", nullptr, Invalid("/toggleracingplanes")},
    });
}

// Every racing path the level lists follows the switch, not only the first.
TEST_F(SlashCommandDiagnosticsTest, RacingPlanesFollowTheSwitchOnEveryRacingPath)
{
    // The paths live on the stack and the answer below hands out their addresses, so the command
    // must be typed while this test body is running.
    LevelPath first;
    LevelPath second;
    for (LevelPath* path : {&first, &second})
    {
        path->SetType(LevelPath::PATH_TYPE_RACING);
        path->AddWaypoint(NiPoint3(0.0f, 0.0f, 0.0f));
        path->AddWaypoint(NiPoint3(10.0f, 0.0f, 0.0f));
    }
    // Two paths are answered so that a command which stops after the first is caught by the checks
    // on the second.
    AnswerWith<LevelMsg7196>(
        [&first, &second](LevelMsg7196& ask)
        {
            ask.paths = {&first, &second};
            return true;
        });
    // The last row uses capitals and starts with planes shown: ON is not the exact word on, so the
    // planes must disappear.
    const struct
    {
        const char16_t* line;
        bool shownBefore;
        bool shownAfter;
    } cases[] = {
        {u"/toggleracingplanes on", false, true},
        {u"/toggleracingplanes off", true, false},
        {u"/toggleracingplanes ON", true, false},
    };
    for (const auto& c : cases)
    {
        // Each row starts from the opposite of what it expects, so a command that does nothing
        // fails instead of passing by chance.
        first.ShowRacingPlanes(c.shownBefore);
        second.ShowRacingPlanes(c.shownBefore);
        events.clear();
        Type(c.line);
        EXPECT_EQ(std::vector<std::string>{"send 8:7196 type 6"}, events) << WStringToUTF8(c.line);
        for (LevelPath* path : {&first, &second})
        {
            for (uint32_t i = 0; i < path->GetWaypointCount(); ++i)
            {
                // A waypoint has a racing plane object only while planes are shown, so a null
                // pointer is the hidden state.
                EXPECT_EQ(c.shownAfter, path->GetWaypoint(i)->GetRacingPlane() != nullptr)
                    << WStringToUTF8(c.line) << (path == &first ? " first" : " second") << " path, waypoint "
                    << i;
            }
        }
    }
}

TEST_F(SlashCommandDiagnosticsTest, FindObjectMatchesLoweredNamesAndMonitorRequestsAreEightBytes)
{
    AddTemplate(10, u"Red Brick");
    AddTemplate(11, u"brick wall");
    AddTemplate(12, u"Tree");
    AddTemplate(13, u"BRICK pile", false);
    // The row has a name but no readable id, so the expected line shows -1. That also proves that
    // the id is taken from the column and not from the key.
    AddTemplate(14, (u"Brick" + std::u16string(120, u'k')).c_str());
    // The name is 125 characters long. Its expected chat line, "14: " and the name, stops at 99
    // characters, which leaves Brick and 90 of the 120 letters.
    const std::vector<std::string> bricks{"rows Objects @0", "chat 1: 10: Red Brick",
                                          "chat 1: 11: brick wall", "chat 1: -1: BRICK pile",
                                          "chat 1: 14: Brick" + std::string(90, 'k')};
    // Matching ignores case on both sides, so Brick finds "Red Brick", "brick wall" and "BRICK
    // pile", wherever the word stands in the name. Only the first argument is searched for: with
    // "brick tree" the Tree row is not listed. When nothing matches, one chat line says so.
    RunCases({
        {u"/findobject Brick", nullptr, bricks},
        {u"/findobject brick tree", nullptr, bricks},
        {u"/findobject zebra", nullptr, {"rows Objects @0", "chat 1: no objects found"}},
        {u"/findobject", nullptr, Invalid("/findobject")},
        {u"/logobjectlist objects.txt more", nullptr, {"send 5:5027 objects.txt"}},
        {u"/logobjectlist", nullptr, Invalid("/logobjectlist")},
    });
    // Both commands send the same packet and differ in the final byte, which says whether to open
    // the monitor. An extra word such as hello changes nothing.
    for (const auto& [line, open] : std::vector<std::pair<std::u16string, uint8_t>>{
             {u"/gethttpmoninfo", 0}, {u"/gethttpmoninfo hello", 0}, {u"/openhttpmon", 1}})
    {
        packets.clear();
        Type(line);
        ASSERT_EQ(1u, packets.size());
        EXPECT_EQ((Bytes{0x04, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, open}), packets[0]) << WStringToUTF8(line);
    }
}

// A clock that moves on by 25 ms each time a stopwatch reads it.
class SteppingClock : public SystemClock
{
public:
    // Two readings, one at the start and one at the stop, are 25 ticks apart, and at 1000 ticks a
    // second that is 25 ms. The result does not depend on how long the machine takes.
    int64_t ReadCounter() const override { return ticks += 25; }
    int64_t GetFrequency() const override { return 1000; }
    // Mutable because reading the counter is a const call that still has to move the time on.
    mutable int64_t ticks = 0;
};

// The object the second run hands the message to directly: it counts what it is given.
class CountingObject : public KYNGameObject
{
public:
    explicit CountingObject(KYNInterfaceTable& table)
        : KYNGameObject(SlashWorld::kPlayer, KynNameValue(), 1, 0, &table)
    {
    }
    // Notes the id and reports success without calling the base, so messages that arrive this way
    // leave no line in the events and are checked through received.
    int32_t iSendMessage(GameMessageBase& message) override
    {
        received.push_back(message.messageID);
        return 1;
    }
    std::vector<int32_t> received;
};

TEST_F(SlashCommandDiagnosticsTest, MessagePerfTimesBothRoads)
{
    // The lambdas below capture these locals by reference, so the finder, the timer maker and the
    // answer may be used only until the test body ends.
    SteppingClock clock;
    GameMessageCreator<GetFlag> getFlag;
    CountingObject object(table);
    bool objectAnswers = true;
    bool timerMade = true;
    // Knows one message by its exact spelling, so the row with getflag runs into the not-found
    // text.
    system.SetGameMessageFinder(
        [&getFlag](const std::string& name)
        { return name == "GetFlag" ? static_cast<const GameMessageCreatorBase*>(&getFlag) : nullptr; });
    // An empty pointer plays the part of a timer that could not be created.
    system.SetTimerMaker(
        [&clock, &timerMade]()
        { return timerMade ? std::make_unique<HighResTimer>(clock) : std::unique_ptr<HighResTimer>(); });
    Record<GetFlag>("get flag");
    Record<GetGameObjectPointer>("pointer?", nullptr,
                                 [&object, &objectAnswers](GetGameObjectPointer& pointer)
                                 {
                                     // The pointer and the return value fail together, as a pair,
                                     // when objectAnswers is off.
                                     pointer.pGameObj = objectAnswers ? &object : nullptr;
                                     return objectAnswers;
                                 });
    const std::string kRunning = "chat 0: \nTest running, this make take a few seconds...";
    // Builds the report for three messages: a total of 25 ms divided by 3 gives the average of
    // 8.333333. It fits no other count.
    auto result = [](const std::string& road)
    {
        return "chat 0: \n3 GetFlag messages sent, using '" + road +
               "', total time 25 milliseconds\nAverage milliseconds per message: 8.333333";
    };
    // A full run sends the messages twice. The first pass shows up as get flag events; the second
    // asks for the object pointer and calls the object directly, leaving no events. A target of 0
    // means the player. The rows depend on their order: objectAnswers and timerMade are locals
    // that ResetAnswers does not touch, so once a setup turns one off it stays off, and the rows
    // needing both have to come first.
    RunCases({
        {u"/testmsgperf 3 GetFlag",
         nullptr,
         {kRunning, "get flag" + kAt, "get flag" + kAt, "get flag" + kAt, result("KYNSENDMESSAGE"),
          "pointer?" + kAt, result("iSendMessage")}},
        {u"/testmsgperf 3 GetFlag 0",
         nullptr,
         {kRunning, "get flag" + kAt, "get flag" + kAt, "get flag" + kAt, result("KYNSENDMESSAGE"),
          "pointer?" + kAt, result("iSendMessage")}},
        {u"/testmsgperf 3 GetFlag 77",
         [&objectAnswers](GameplayWorld&) { objectAnswers = false; },
         {kRunning, "get flag @77", "get flag @77", "get flag @77", result("KYNSENDMESSAGE"), "pointer? @77",
          "chat 0: Failed to obtain Game Object pointer. Second test aborted."}},
        {u"/testmsgperf 10 getflag",
         nullptr,
         {"chat 0: \nGame message not found. Was either misspelled, doesn't exist, or is compiled only for "
          "server. "
          "Also, game messages are case sensitive."}},
        {u"/testmsgperf 3 GetFlag",
         [&timerMade](GameplayWorld&) { timerMade = false; },
         {kRunning, "chat 0: \nFailed to create timer, test aborted."}},
        {u"/testmsgperf 0 GetFlag", nullptr, Invalid("/testmsgperf")},
        {u"/testmsgperf -4 GetFlag", nullptr, Invalid("/testmsgperf")},
        {u"/testmsgperf 3", nullptr, Invalid("/testmsgperf")},
    });
    // Two rows complete the direct pass with three messages each, which makes six. The other rows
    // stop before it.
    EXPECT_EQ(std::vector<int32_t>(6, GetFlag::kID), object.received);
}

TEST_F(SlashCommandDiagnosticsTest, BlastsReportsAndScriptDebugging)
{
    const std::string kEmote = "emote 0" + kAt;
    // The first argument of /packetblaster picks what is sent: 0 gives emotes, 1 gives packets and
    // 3 sends nothing, as does a negative count. The object id 4886718345 does not fit in 32 bits,
    // so the row fails if the command narrows it. /debugscripts with an unknown word sends no
    // packet and shows help instead, and /testlang prints a key that has no translation as it
    // stands.
    RunCases({
        {u"/packetblaster 0 3", nullptr, {kEmote, kEmote, kEmote}},
        {u"/packetblaster 1 2", nullptr, {"packet 7 id 241", "packet 7 id 241"}},
        {u"/packetblaster 3 5", nullptr, {}},
        {u"/packetblaster 1 -2", nullptr, {}},
        {u"/getobjreport", nullptr, {"report ask" + kAt}},
        {u"/getobjreport 0", nullptr, {"report ask" + kAt}},
        {u"/getobjreport 4886718345", nullptr, {"report ask @4886718345"}},
        {u"/debugscripts", nullptr, {"packet 8 id 16", "chat 0: Registering to debug scripts"}},
        {u"/debugscripts on", nullptr, {"packet 8 id 16", "chat 0: Registering to debug scripts"}},
        {u"/debugscripts off", nullptr, {"packet 8 id 16", "chat 0: No longer debugging scripts"}},
        {u"/debugscripts maybe",
         nullptr,
         {"chat 0: Invalid parameters", "parse /help debugString" + kAt,
          "chat 0: valid options are: on, off"}},
        {u"/testlang UNKNOWN_KEY", nullptr, {"chat 0: UNKNOWN_KEY"}},
        {u"/testlang", nullptr, Invalid("/testlang")},
    });
    Type(u"/packetblaster");
    // Without arguments the command sends 50 emotes. The count covers the whole test, so the 3
    // from the first row above are taken off.
    EXPECT_EQ(50u, objects.CountOf(PlayEmote::kID) - 3);
}

// Checks the bytes behind the event text. The third byte is the id printed there: 0x10 is 16 and
// 0xF1 is 241. The script packet adds an eighth byte that is 1 for on and 0 for off, and no
// argument means on.
TEST_F(SlashCommandDiagnosticsTest, WorldPacketsHaveTheirGoldenBytes)
{
    for (const auto& [line, bytes] : std::vector<std::pair<std::u16string, Bytes>>{
             {u"/debugscripts", {0x04, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01}},
             {u"/debugscripts off", {0x04, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00}},
             {u"/packetblaster 1 1", {0x04, 0x00, 0xF1, 0xE0, 0x01, 0x00, 0x00}},
         })
    {
        // Emptied before each line, so that exactly one packet can be demanded and index 0 belongs
        // to the line just typed.
        packets.clear();
        Type(line);
        ASSERT_EQ(1u, packets.size()) << WStringToUTF8(line);
        EXPECT_EQ(bytes, packets[0]) << WStringToUTF8(line);
    }
}

// Checks the path rule by itself, with no files involved. A last folder named res is swapped for
// locale beside it; for a different last folder, locale goes inside it.
TEST(SlashCommandLocaleFile, StandsBesideTheResourceFolderOnly)
{
    // A "res" inside another folder name stays: only a last folder named res is left for its parent.
    EXPECT_EQ(std::filesystem::path("/home/andres/game/locale/locale.xml"),
              LocaleFileFor(std::filesystem::path("/home/andres/game/res")));
    EXPECT_EQ(std::filesystem::path("/home/andres/game/locale/locale.xml"),
              LocaleFileFor(std::filesystem::path("/home/andres/game")));
    // Here the last folder merely begins with res, so it has to be kept whole.
    EXPECT_EQ(std::filesystem::path("/srv/resources/locale/locale.xml"),
              LocaleFileFor(std::filesystem::path("/srv/resources")));
    EXPECT_EQ(std::filesystem::path("/Game/locale/locale.xml"),
              LocaleFileFor(std::filesystem::path("/Game/res")));
}
} // namespace

namespace
{
// A client folder ".../andres/game" of the test's own, whose "res" folder is the working folder.
class LocaleReloadTest : public DiagnosticsWorld
{
public:
    LocaleReloadTest()
    {
        // The working folder belongs to the whole process, so it is saved before anything changes
        // it and restored by the destructor.
        mPrevious = std::filesystem::current_path();
        mRoot = std::filesystem::temp_directory_path() /
                ("kyn locale \xc3\xa9 " + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(mRoot / "andres" / "game" / "res");
        // The two files differ only in their phrase, so the translation read back tells which of
        // them was loaded.
        Write(mRoot / "andres" / "game" / "locale", "Beside res");
        // Where a path that lost the first "res" anywhere would look.
        Write(mRoot / "and" / "game" / "locale", "Lost its res");
        // Comes after the folder has been created, since changing to a folder that does not exist
        // throws.
        std::filesystem::current_path(mRoot / "andres" / "game" / "res");
    }
    ~LocaleReloadTest() override
    {
        // Leaves the temporary folder before deleting it. Otherwise the process would be left in a
        // folder that no longer exists, and some systems refuse to delete the current one.
        std::filesystem::current_path(mPrevious);
        std::filesystem::remove_all(mRoot);
    }

private:
    // Creates the folder and writes a small locale file with one locale and one phrase whose
    // translation is the given text. The stream closes on return, so the file is complete before a
    // command reads it.
    static void Write(const std::filesystem::path& folder, const std::string& text)
    {
        std::filesystem::create_directories(folder);
        std::ofstream file(folder / "locale.xml");
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<localization version=\"1.2\">\n"
                "<locales count=\"1\"><locale>en_US</locale></locales>\n<phrases count=\"1\">\n"
                "<phrase id=\"RELOAD_PROBE\"><translation locale=\"en_US\">"
             << text << "</translation></phrase>\n</phrases>\n</localization>\n";
    }

    std::filesystem::path mPrevious;
    std::filesystem::path mRoot;
};
} // namespace

// The three possible outcomes can be told apart: the right file gives "Beside res", the decoy
// gives "Lost its res", and with neither loaded the phrase would have no translation from this
// test.
TEST_F(LocaleReloadTest, TheLocaleFileBesideTheResourceFolderIsRead)
{
    Type(u"/reloadlangxml en_US");
    EXPECT_EQ(u"Beside res", GetKYNTranslator().Translate(u"RELOAD_PROBE", u"en_US"));
}
