/*
 * Checks the contents of the debug pages for audio, network, vehicle, character, profiler,
 * metrics, shaders, counters and particles. Fixtures and tests register scripted answers on the
 * rig's neighbours, ShowPage selects a page and runs one frame, and the returned lines are
 * compared with a golden file or searched by their beginning. Answers that capture by reference
 * let a test change a figure and show the page again. The statistics tests also write straight
 * into the shared profiler tree, which the rig empties when it is built and when it is destroyed.
 */
#include "DebugPageRig.h"
#include "RenderTestNeighbours.h"

#include "kynrender/AudioDebugPages.h"
#include "kynrender/ParticleStats.h"
#include "kynrender/RenderMetricsOutput.h"
#include "kynrender/RenderMsg10067.h"
#include "kynrender/RenderStatisticsPages.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/Get2DAmbientSoundReport.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetGhostReferencePosition.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/VehicleGetDebugInfo.h"
#include "kynaudio/SoundMsg13009.h"
#include "kynaudio/SoundMsg13010.h"
#include "kynaudio/SoundMsg13011.h"
#include "kynaudio/SoundMsg13013.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5016.h"
#include "kyngame/KYNMsg5034.h"
#include "kyninput/InputMsg6010.h"
#include "kynlevel/LevelMsg7163.h"
#include "kynnetclient/KynPacketHistory.h"
#include "kynnetclient/NetworkMsg8016.h"
#include "kynnetclient/NetworkMsg8040.h"
#include "kynnetclient/NetworkMsg8041.h"
#include "kynresmgr2/ResMgrGetLoadingStateMsg.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "platform/engine/NiMetricsLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
// The game-object interface's answer to one kind of game message; other game messages go unhandled.
template <class Message>
void AnswerGameMessage(DebugPageRig& rig, std::function<void(Message&, KYNOBJID)> answer)
{
    // Answers for different types are chained, because wrapped game messages share a single
    // message ID. The new answer tries its own type first and passes anything else to the one
    // registered before it, so for the same type the latest registration wins.
    auto& answers = rig.Neighbour(5).answers;
    auto previous = answers[GameMsgWrapperBase::kMessageID];
    answers[GameMsgWrapperBase::kMessageID] = [answer, previous](BaseMessage& m)
    {
        // The cast succeeds only for a wrapper of this message type, so the answer receives its
        // message together with the object it was addressed to.
        if (auto* wrapped = dynamic_cast<GameMsgWrapper<Message>*>(&m))
        {
            answer(wrapped->msg, wrapped->targetID);
            return true;
        }
        return previous ? previous(m) : false;
    };
}

template <class Message>
void Answer(DebugPageRig& rig, int32_t neighbour, std::function<void(Message&)> answer)
{
    // Replaces whatever the neighbour answered to this ID before, which lets a loop register a new
    // answer for each case. The ID decides the type, so a static cast is enough. Variables
    // captured by reference must live until the last frame that can ask for them.
    rig.Neighbour(neighbour).answers[Message::kID] = [answer](BaseMessage& m)
    {
        answer(static_cast<Message&>(m));
        return true;
    };
}

// The line whose text begins with the start; the test fails when there is none.
const DebugLine& LineStarting(const std::vector<DebugLine>& lines, const std::string& start)
{
    // The first match in drawing order wins. Searching backwards from position 0 can match only at
    // the very start of the text. The result points into the vector passed in, so callers keep
    // that vector in a variable while they use the line.
    for (const DebugLine& line : lines)
        if (line.text.rfind(start, 0) == 0)
            return line;
    // ADD_FAILURE records the failure and lets the test run on, so something has to be returned;
    // the static empty line gives the reference a target that outlives the call.
    ADD_FAILURE() << "no line begins with " << start;
    static const DebugLine none{};
    return none;
}

// For checks that a line is absent, where LineStarting would fail the test.
bool HasLineStarting(const std::vector<DebugLine>& lines, const std::string& start)
{
    for (const DebugLine& line : lines)
        if (line.text.rfind(start, 0) == 0)
            return true;
    return false;
}

// %g drops trailing zeros, so 1.0 becomes "1" and 0.5 stays "0.5". The colour constants below are
// written in that form.
std::string Colour(const DebugLine& line)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g %g %g %g", line.r, line.g, line.b, line.a);
    return text;
}

const char* const kYellow = "1 1 0 1";
const char* const kGreen = "0 1 0 1";
const char* const kRed = "1 0 0 1";
const char* const kOrange = "1 0.5 0 1";

// Audio pages: the sound interface answers from the case's figures.
class AudioPageTest : public ::testing::Test
{
protected:
    // The interface is started here, before the test body registers its answers.
    AudioPageTest() { rig.Start(); }
    DebugPageRig rig;
};

TEST_F(AudioPageTest, TheAudioEnginePageShowsOneMemoryLineWithoutAPoolAndThreeWithOne)
{
    // The same figures are shown twice, without a memory pool and with one of 8 * 1048576 bytes,
    // each against its own golden file. The pool size is captured by value, as the answer is
    // replaced in the next round.
    for (const uint32_t pool : {0u, 8u * 1048576u})
    {
        Answer<SoundMsg13009>(rig, 7,
                              [pool](SoundMsg13009& stats)
                              {
                                  stats.answer = true;
                                  stats.memoryPoolSize = pool;
                                  stats.memoryUsed = 2 * 1048576;
                                  stats.totalCPU = 12.5f;
                                  stats.dspCPU = 7.25f;
                                  stats.streamingCPU = 1.0f;
                                  stats.updateCPU = 4.25f;
                                  stats.playingVoices = 17;
                                  stats.audibleVoices = 9;
                                  stats.listenerPositionX = 120.5f;
                                  stats.listenerPositionY = -4.0f;
                                  stats.listenerPositionZ = 1234567.0f;
                                  stats.events = 310;
                                  stats.loadedEvents = 42;
                                  stats.emitters = 58;
                                  stats.playingEmitters = 11;
                                  stats.playingDoomedEmitters = 2;
                              });
        Answer<SoundMsg13010>(rig, 7,
                              [](SoundMsg13010& peak)
                              {
                                  peak.answer = true;
                                  peak.memoryUsed = 3 * 1048576;
                                  peak.totalCPU = 30.0f;
                                  peak.dspCPU = 20.0f;
                                  peak.streamingCPU = 2.5f;
                                  peak.updateCPU = 7.5f;
                                  peak.playingVoices = 24;
                                  peak.audibleVoices = 12;
                              });
        DebugPageRig::ExpectGolden(rig.ShowPage(5), pool == 0 ? "page05_nopool.txt" : "page05_pool.txt");
    }
    // Unanswered, the page shows zeros and the default listener.
    rig.Neighbour(7).answers.clear();
    // With the answers removed, the page falls back on the starting values in its messages. For
    // the up vector that is (0, 1, 0) and not zero, which is why this line is the one checked.
    const std::vector<DebugLine> lines = rig.ShowPage(5);
    EXPECT_EQ(LineStarting(lines, "Listener up").text,
              "Listener up:        (      0.00,       1.00,       0.00)");
    EXPECT_EQ(lines.front().x, 25);
    EXPECT_EQ(lines.front().y, 75);
}

TEST_F(AudioPageTest, MusicAndMixerPagesShowNothingUntilTheirSingletonIsSetUp)
{
    // Both queries read this one variable by reference, so setting it later switches both pages on
    // without registering anything again.
    bool setUp = false;
    rig.render->GetAudioPages().SetSetUpQueries({[&] { return setUp; }, [&] { return setUp; }});
    Answer<SoundMsg13013>(rig, 7,
                          [](SoundMsg13013& music)
                          {
                              music.answer = true;
                              music.cueCount = 6;
                              music.parameterCount = 2;
                              music.activeCues = {{"Cue_Battle", 2}, {"Cue_Ambient_Forest", 1}};
                              music.parameters = {{"Intensity", 0.75f}, {"Danger", 12.5f}};
                          });
    Answer<SoundMsg13011>(rig, 7,
                          [](SoundMsg13011& mixer)
                          {
                              mixer.answer = true;
                              mixer.categoryCount = 14;
                              mixer.programCount = 9;
                              mixer.activePrograms = {{"Default", 1}, {"Cinematic_Duck", 3}};
                          });
    EXPECT_TRUE(rig.ShowPage(15).empty());
    EXPECT_TRUE(rig.ShowPage(18).empty());
    // The prefix covers both 13011 and 13013: a page whose singleton is not set up must not even
    // ask for its figures.
    EXPECT_TRUE(rig.Lines("send 1301").empty());
    setUp = true;
    DebugPageRig::ExpectGolden(rig.ShowPage(15), "page15.txt");
    DebugPageRig::ExpectGolden(rig.ShowPage(18), "page18.txt");
    // The stub singletons of the audio library answer that there is no audio yet.
    rig.render->GetAudioPages().SetSetUpQueries(AudioDebugPages::AudioSingletons());
    EXPECT_TRUE(rig.ShowPage(15).empty());
}

TEST_F(AudioPageTest, TheAmbientSoundPagePrintsEachLineOfAValidReport)
{
    // The page first asks who the local character is and then addresses the report request to that
    // object, so the answer below expects 42 as its target.
    Answer<KYNMsg5004>(rig, 5, [](KYNMsg5004& player) { player.localCharacterID = 42; });
    bool valid = true;
    AnswerGameMessage<Get2DAmbientSoundReport>(rig,
                                               [&](Get2DAmbientSoundReport& report, KYNOBJID target)
                                               {
                                                   EXPECT_EQ(target, 42u);
                                                   // One text with a line break inside, which the page
                                                   // has to split into separate lines.
                                                   report.m_2DAmbientSoundReport = "a\nb";
                                                   report.m_Result = valid;
                                               });
    DebugPageRig::ExpectGolden(rig.ShowPage(16), "page16.txt");
    // The text is still filled in, but the result flag now says it is not valid, so the page must
    // stay empty.
    valid = false;
    EXPECT_TRUE(rig.ShowPage(16).empty());
}

// The messages carry pointers to the two packet histories, so these are locals that outlive every
// ShowPage in the test. Page 8 sets the packets in columns at x 200 and 700; page 10 puts them one
// below the other.
TEST(NetworkPages, StatisticsShowTheirColumnsAndThePacketLossOnlyForWholeBytesSent)
{
    DebugPageRig rig;
    rig.Start();
    KynPacketHistory sent;
    sent.Add(4, 5, u"WORLD_CLIENT_LOGIN_REQUEST");
    sent.Add(4, 22, u"WORLD_CLIENT_GAME_MSG");
    KynPacketHistory received;
    received.Add(5, 2, u"WORLD_SERVER_LOAD_STATIC_ZONE");
    Answer<NetworkMsg8040>(rig, 10, [&](NetworkMsg8040& m) { m.history = &sent; });
    Answer<NetworkMsg8041>(rig, 10, [&](NetworkMsg8041& m) { m.history = &received; });
    // Changed between the pages below, since the answer reads it by reference. 800 bits are 100
    // whole bytes, enough for the packet loss line to appear.
    uint64_t bitsSent = 800;
    Answer<NetworkMsg8016>(rig, 10,
                           [&](NetworkMsg8016& m)
                           {
                               EXPECT_EQ(m.everyKey, 1);
                               m.statistics.SetUInt64(u"be", bitsSent);
                               m.statistics.SetUInt64(u"cd", 160);
                               m.statistics.SetUInt64(u"bb", 4000);
                               m.statistics.SetUInt64(u"dc", 80);
                               m.statistics.SetUInt32(u"aa", 12u);
                               m.statistics.SetUInt32(u"cb", 3u);
                               m.statistics.SetUInt32(u"ab", 20u);
                               m.statistics.SetUInt32(u"db", 1u);
                               m.statistics.SetUInt32(u"da", 4u);
                               m.statistics.SetUInt32(u"ae", 15u);
                               m.statistics.SetUInt32(u"af", 25u);
                               m.statistics.SetUInt32(u"bc", 16384u);
                               m.statistics.SetUInt32(u"bd", 4096u);
                               m.statistics.SetUInt32(u"bg", 81920u);
                               m.statistics.SetUInt32(u"bh", 1u);
                               m.statistics.SetUInt32(u"ga", 85u);
                               m.statistics.SetUInt32(u"gb", 92u);
                           });
    const std::vector<DebugLine> lines = rig.ShowPage(8);
    DebugPageRig::ExpectGolden(lines, "page08.txt");
    EXPECT_EQ(LineStarting(lines, ": --SENT").x, 200);
    EXPECT_EQ(LineStarting(lines, ": --SENT").y, 0);
    EXPECT_EQ(LineStarting(lines, ": --RECIEVED").x, 700);
    EXPECT_EQ(LineStarting(lines, ": --RECIEVED").y, 0);
    // 0 and 5 bits both come to 0 whole bytes after dividing by 8. There is then nothing to set
    // the loss against, and the line has to be left out.
    for (const uint64_t fewBits : {0u, 5u})
    {
        bitsSent = fewBits;
        EXPECT_FALSE(HasLineStarting(rig.ShowPage(8), "Packet Loss")) << fewBits;
    }
    // Page 10: one column, the received packets right below the sent ones.
    const std::vector<DebugLine> packets = rig.ShowPage(10);
    DebugPageRig::ExpectGolden(packets, "page10.txt");
    EXPECT_EQ(LineStarting(packets, ": --RECIEVED").x, 0);
    // The heading of the sent packets is at 0 and its two packets are at 12 and 24, which puts the
    // next heading at 36.
    EXPECT_EQ(LineStarting(packets, ": --RECIEVED").y, 36);
}

// The vehicle page of a kit car half way to its top speed; cases change one figure.
void Cruising(VehicleGetDebugInfo& info)
{
    // A full set of figures on which the cases build by changing single fields. The speed of 20
    // against a maximum of 40 gives the half; linVelocityMagnitude is filled in separately and not
    // worked out from the vector.
    info.fCurrentRPM = 4321.6f;
    info.fMaxSpeed = 40.0f;
    info.fGameSpeed = 44.6f;
    info.iCurrentGear = 3;
    info.bBoosting = true;
    info.bCollisionSpinDamping = true;
    info.linearVelocity = NiPoint3(3.0f, 0.0f, -19.75f);
    info.linVelocityMagnitude = 20.0f;
    info.angularVelocity = NiPoint3(0.0f, 0.5f, 0.0f);
    info.forwardVector = NiPoint3(0.0f, 0.0f, -1.0f);
    info.fLastInputX = 0.5f;
    info.fLastInputY = 1.0f;
    info.bPowerslideInputPressed = true;
    info.uiNumWheelsSupported = 4;
    info.iMaxImagination = 6;
    info.iCurrentImagination = 1;
    // A quarter turn about z, and an eighth about y.
    info.cameraRotation = NiQuaternion(0.70710677f, 0.0f, 0.0f, 0.70710677f);
    // The w component comes first, and the numbers are the cosine and sine of half the angle:
    // 0.7071 belongs to 45 degrees, so a turn of 90, and 0.9239 with 0.3827 to 22.5 degrees, so a
    // turn of 45.
    info.targetRotation = NiQuaternion(0.92387953f, 0.0f, 0.38268343f, 0.0f);
    info.fSkidFactor = 0.25f;
    info.fAudioRPM = 0.625f;
    info.fAudioThrottle = 1.0f;
    info.bReversing = false;
    info.iCurrentSurfaceType = 3;
    // As large as the maximum but negative, so the colour of the steering line depends on the size
    // of the angle and not on its sign.
    info.fCurSteeringAngle = -30.0f;
    info.fMaxSteeringAngle = 30.0f;
    info.fMinSteeringAngle = 5.0f;
}

class VehiclePageTest : public ::testing::Test
{
protected:
    // Lays out the chain the page follows: the local character is 42, it controls object 77, that
    // object reports the vehicle figures, and the surface number in them is looked up in a table.
    VehiclePageTest()
    {
        rig.Start();
        Answer<KYNMsg5004>(rig, 5, [](KYNMsg5004& m) { m.localCharacterID = 42; });
        Answer<KYNMsg5006>(rig, 5, [this](KYNMsg5006& m) { m.controlledID = controlled; });
        // The messages hand out a pointer to this row, so it is a member of the fixture and not a
        // local of the constructor.
        surface[u"SurfaceType"][u"Name"].SetString("Asphalt");
        Answer<KYNMsg5001>(rig, 5,
                           [this](KYNMsg5001& m)
                           {
                               EXPECT_EQ(m.tableName, u"SurfaceType");
                               EXPECT_EQ(m.keyColumn, u"id");
                               // Any other key leaves the row as the message came, and the page
                               // then has no name to show.
                               if (m.key == 3)
                                   m.row = &surface;
                           });
        AnswerGameMessage<VehicleGetDebugInfo>(rig,
                                               [this](VehicleGetDebugInfo& m, KYNOBJID target)
                                               {
                                                   EXPECT_EQ(target, controlled);
                                                   // Cruising fills in everything first and change then
                                                   // adjusts single figures, so a case starts from the
                                                   // same state whatever the one before it did.
                                                   Cruising(m);
                                                   change(m);
                                               });
    }
    DebugPageRig rig;
    KYNOBJID controlled = 77;
    // Does nothing by default. It must not be empty, since the answer calls it every time and
    // calling an empty std::function throws.
    std::function<void(VehicleGetDebugInfo&)> change = [](VehicleGetDebugInfo&) {};
    TMapTableColumns surface;
};

TEST_F(VehiclePageTest, TheVehiclePageShowsTheDrivingState)
{
    DebugPageRig::ExpectGolden(rig.ShowPage(17), "page17.txt");
    // Surface 9 has no row in the table and has to read as "Error". A maximum speed of 0 must give
    // a factor of 0.0, where a plain division would give infinity.
    change = [](VehicleGetDebugInfo& info)
    {
        info.iCurrentSurfaceType = 9;
        info.fMaxSpeed = 0.0f;
    };
    const std::vector<DebugLine> lines = rig.ShowPage(17);
    EXPECT_EQ(LineStarting(lines, "Surface Type").text, "Surface Type: Error");
    EXPECT_EQ(LineStarting(lines, "SpeedFactor").text, "SpeedFactor: 0.0");
}

// Wheels: 4 green, 3 yellow, 0 red. Turn input: close to zero yellow, in between green, full
// either way red. Steering angle: at the maximum of 30 green, at the minimum of 5 red, in between
// yellow.
TEST_F(VehiclePageTest, WheelsInputsAndSteeringAreColouredByTheirValues)
{
    struct Case
    {
        std::function<void(VehicleGetDebugInfo&)> change;
        const char* line;
        const char* colour;
    };
    // 0.000005 and 0.9999995 lie just beside 0 and 1, so they show that the colours allow a small
    // tolerance. The second is printed as 1.000000 because six decimals round it up.
    const Case cases[] = {
        {[](VehicleGetDebugInfo& i) { i.uiNumWheelsSupported = 4; }, "Wheels Supported: 4", kGreen},
        {[](VehicleGetDebugInfo& i) { i.uiNumWheelsSupported = 3; }, "Wheels Supported: 3", kYellow},
        {[](VehicleGetDebugInfo& i) { i.uiNumWheelsSupported = 0; }, "Wheels Supported: 0", kRed},
        {[](VehicleGetDebugInfo& i) { i.fLastInputX = 0.000005f; }, "Filtered Turn Input = 0.000005",
         kYellow},
        {[](VehicleGetDebugInfo& i) { i.fLastInputX = 0.5f; }, "Filtered Turn Input = 0.500000", kGreen},
        {[](VehicleGetDebugInfo& i) { i.fLastInputX = -1.0f; }, "Filtered Turn Input = -1.000000", kRed},
        {[](VehicleGetDebugInfo& i) { i.fLastInputX = 0.9999995f; }, "Filtered Turn Input = 1.000000", kRed},
        {[](VehicleGetDebugInfo& i) { i.fCurSteeringAngle = -30.0f; }, "Cur Steering Angle = -30.000000",
         kGreen},
        {[](VehicleGetDebugInfo& i) { i.fCurSteeringAngle = 5.0f; }, "Cur Steering Angle = 5.000000", kRed},
        {[](VehicleGetDebugInfo& i) { i.fCurSteeringAngle = 10.0f; }, "Cur Steering Angle = 10.000000",
         kYellow},
    };
    for (const Case& c : cases)
    {
        change = c.change;
        const std::vector<DebugLine> lines = rig.ShowPage(17);
        const DebugLine& line = LineStarting(lines, c.line);
        // The expected text is used for the search as well, which matches beginnings only; this
        // comparison makes sure that nothing follows it on the line.
        EXPECT_EQ(line.text, c.line);
        EXPECT_EQ(Colour(line), c.colour) << c.line;
    }
}

TEST_F(VehiclePageTest, NothingShowsWhileThePlayerDrivesNothing)
{
    // Overwrites the whole chain of game message answers. Object 77 is still named as controlled,
    // but it no longer reports any vehicle figures, and that alone must empty the page.
    rig.Neighbour(5).answers[GameMsgWrapperBase::kMessageID] = [](BaseMessage&) { return false; };
    EXPECT_TRUE(rig.ShowPage(17).empty());
}

TEST_F(VehiclePageTest, TheCharacterPageShowsTheControlledObject)
{
    // Added on top of the vehicle answer from the constructor. The reply depends on the target, so
    // the golden file can tell the controlled object's position from that of character 42.
    AnswerGameMessage<GetPosition>(
        rig, [](GetPosition& m, KYNOBJID target)
        { m.pos = target == 77 ? NiPoint3(10.5f, 2.25f, -300.125f) : NiPoint3(1.0f, 1.0f, 1.0f); });
    AnswerGameMessage<GetLinearVelocity>(
        rig, [](GetLinearVelocity& m, KYNOBJID target)
        { m.linVelocity = target == 77 ? NiPoint3(0.0f, -9.8f, 12.0f) : NiPoint3(); });
    DebugPageRig::ExpectGolden(rig.ShowPage(20), "page20.txt");
    // When the controlled object is the local character itself, there is no other object to
    // report.
    controlled = 42;
    EXPECT_FALSE(HasLineStarting(rig.ShowPage(20), "Controlling Other Object"));
}

class StatisticsPageTest : public ::testing::Test
{
protected:
    StatisticsPageTest() { rig.Start(); }
    // Adds a profiler scope, or updates the one with this label. With a frame count of 1 the sum
    // is also the average, in microseconds. frameCalls is 1 so that the scope counts as entered in
    // the current frame. The reference is good until the rig resets the tree.
    static PerfNode& Node(PerfNode& parent, const char* label, uint32_t average, uint32_t maximum)
    {
        PerfNode& node = *parent.FindOrAddChild(label);
        node.timeSum = average;
        node.frameCount = 1;
        node.maxTime = maximum;
        node.frameCalls = 1;
        node.callSum = 2;
        node.maxCalls = 3;
        return node;
    }
    DebugPageRig rig;
    // Refers to the process-wide root. The rig is declared before it and has already cleared the
    // figures and children by the time a test writes to them.
    PerfNode& root = *GetPerfProfiler().GetRoot();
};

// The children take 15000 + 8000 = 23000 of a 20000 average, so the time not covered by children
// would be -3000 and has to be kept from showing as negative. An unexpanded node hides its child.
TEST_F(StatisticsPageTest, TheProfilerTreeOpensNodesAndNeverShowsANegativeRest)
{
    root.timeSum = 20000;
    root.frameCount = 1;
    root.maxTime = 25000;
    root.expanded = true;
    PerfNode& closed = Node(root, "KYNGameObjInterface::Run", 15000, 20000);
    Node(closed, "KYNScriptComponent::Run", 1000, 1500);
    PerfNode& open = Node(root, "KYNRenderInterface::RenderFrame", 8000, 9000);
    open.expanded = true;
    DebugPageRig::ExpectGolden(rig.ShowPage(1), "page01.txt");
    // A click on the collapsed line opens it for the next frame.
    EXPECT_EQ(rig.render->GetStatisticsPages().FindProfileLine(100 + 12 * 2 + 5), &closed);
}

// A left click on a profiler line between x 20 and 200 opens or closes its node; elsewhere, or with another
// button, nothing changes.
TEST_F(StatisticsPageTest, ALeftClickOnAProfilerLineTogglesItsNode)
{
    root.timeSum = 20000;
    root.frameCount = 1;
    root.maxTime = 25000;
    root.expanded = true;
    PerfNode& closed = Node(root, "KYNGameObjInterface::Run", 15000, 20000);
    Node(closed, "KYNScriptComponent::Run", 1000, 1500);
    // The page has to be shown once before the clicks, as a click is matched against the lines
    // that were printed last.
    rig.ShowPage(1);
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    // The position comes from the input neighbour, as for scrolling, and is read by reference so
    // that the cases can set it before each press.
    rig.Neighbour(2).answers[InputMsg6010::kID] = [&](BaseMessage& m)
    {
        static_cast<InputMsg6010&>(m).x = mouseX;
        static_cast<InputMsg6010&>(m).y = mouseY;
        return true;
    };
    struct Case
    {
        uint8_t button;
        int32_t x;
        int32_t y;
        bool toggles;
    };
    // The node's line is the third from y 100, from 124 to 136 (124 ends the line above as well).
    for (const Case& c : {Case{223, 100, 129, true}, Case{223, 21, 125, true}, Case{223, 199, 136, true},
                          Case{223, 20, 129, false}, Case{223, 200, 129, false}, Case{223, 100, 137, false},
                          Case{224, 100, 129, false}})
    {
        // Closed again before each press, so an expanded node afterwards can only come from this
        // click.
        closed.expanded = false;
        mouseX = c.x;
        mouseY = c.y;
        rig.render->ButtonPressed(c.button, true);
        // The button is converted to int because a uint8_t would be printed as a character.
        EXPECT_EQ(closed.expanded, c.toggles) << int(c.button) << " at " << c.x << ", " << c.y;
    }
}

// Below 30 is red, 30 to 44 orange, 45 to 59 yellow and from 60 green. The times are picked to
// land on either side of a limit: 1000000 / 34482 is 29 and 1000000 / 33333 is 30.
TEST_F(StatisticsPageTest, TheFrameRateIsColouredByItsBand)
{
    struct Case
    {
        uint32_t averageMicroseconds;
        const char* text;
        const char* colour;
    };
    for (const Case& c :
         {Case{34482, "FPS: 29", kRed}, Case{33333, "FPS: 30", kOrange}, Case{22727, "FPS: 44", kOrange},
          Case{22222, "FPS: 45", kYellow}, Case{16949, "FPS: 59", kYellow}, Case{16666, "FPS: 60", kGreen}})
    {
        root.timeSum = c.averageMicroseconds;
        root.frameCount = 1;
        const std::vector<DebugLine> lines = rig.ShowPage(6);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.text);
        EXPECT_EQ(Colour(lines[0]), c.colour) << c.text;
    }
}

// Of a 1000 microsecond frame, 5 are 0.5 percent and round up to 1, while 4 are 0.4 percent and
// round down to 0.
TEST_F(StatisticsPageTest, TheBreakdownRoundsHalfPercentsUp)
{
    root.timeSum = 1000;
    root.frameCount = 1;
    Node(root, "ffnodes", 5, 5);
    Node(root, "shader_terrain", 4, 4);
    DebugPageRig::ExpectGolden(rig.ShowPage(7), "page07.txt");
    // The overlay's own scopes outweighing the frame leave an adjusted frame of one microsecond.
    Node(root, "DebugShowFlags", 900, 900);
    // The two overlay scopes add up to 1200, more than the frame of 1000, so taking them off would
    // go below zero. The frame is held at 1 microsecond instead: 1000000 / 1 for the rate, and 5 /
    // 1 or 500 percent for the nodes.
    Node(root, "Render Strings", 300, 300);
    const std::vector<DebugLine> lines = rig.ShowPage(7);
    EXPECT_EQ(LineStarting(lines, "Adjusted FPS").text, "Adjusted FPS: 1000000");
    EXPECT_EQ(LineStarting(lines, "Rendering FFNodes").text, "Rendering FFNodes: 500%");
}

// The frame figures handed to the profiler: the scene's own draw metrics, not the UI's, the last line in name
// order winning; the waiting-on-GPU share from scopes of this frame only; the fixed-function entries.
TEST_F(StatisticsPageTest, TheFrameFiguresReachTheProfiler)
{
    root.timeSum = 20000;
    root.frameCount = 1;
    Node(root, "shaderManager", 3000, 3000);
    Node(root, "DisplayFrame / Wait for GPU", 1000, 1000);
    // With no calls in this frame, its 5000 microseconds must not enter the GPU share, although
    // they are still in the tree.
    Node(root, "KYNRenderInterface::Run", 5000, 5000).frameCalls = 0;
    rig.render->GetMetrics().DeleteAllMetrics();
    // Two reports under one name are averaged. "Another.DrawnTris" comes earlier in name order and
    // is overruled by the renderer's own line; the two Scaleform lines belong to the UI and are
    // passed over.
    for (const auto& [name, value] :
         std::vector<std::pair<const char*, float>>{{"Another.DrawnTris", 7.0f},
                                                    {NiRenderer::kDrawnTrisMetric, 1200.0f},
                                                    {NiRenderer::kDrawnTrisMetric, 1800.0f},
                                                    {"Scaleform.DrawnTris", 99.0f},
                                                    {NiRenderer::kDrawCallsMetric, 10.0f},
                                                    {NiRenderer::kDrawCallsMetric, 21.0f},
                                                    {"Scaleform.DrawCalls", 5.0f}})
    {
        NiMetricsLayer::ReportMetric(name, value);
    }
    NiNodePtr shown = new NiNode;
    NiNodePtr culled = new NiNode;
    // A culled node still counts in the total but not among the visible ones, hence the expected 1
    // and 2.
    culled->SetAppCulled(true);
    for (NiNode* node : {shown.data(), culled.data()})
    {
        RenderSubmitObjectToFFMsg submit;
        submit.submitKind = 1;
        submit.node = node;
        rig.render->GetRenderManager()->iSendMessage(&submit);
    }
    GetPerfProfiler().frameStats = PerfFrameStats();
    // Called directly and not through a frame, so that no real draws mix with the metrics reported
    // above. The stats were cleared just before, so every figure checked is written by this call.
    rig.render->GetStatisticsPages().RecordFrameStatistics();
    const PerfFrameStats& stats = GetPerfProfiler().frameStats;
    EXPECT_EQ(stats.fps, 50.0f);
    // (3000 + 1000) * 100 + 10000 over 20000.
    EXPECT_EQ(stats.gpuTime, 20.5f);
    EXPECT_EQ(stats.polyCount, 1500);
    // The triangles average (1200 + 1800) / 2 = 1500. The draw calls average 31 / 2 = 15.5, which
    // loses its fraction.
    EXPECT_EQ(stats.drawCalls, 15);
    EXPECT_EQ(stats.visibleObjects, 1);
    EXPECT_EQ(stats.totalObjects, 2);
}

// What the renderer drew in a frame shows on the breakdown page as the scene's poly count and draw calls.
TEST_F(StatisticsPageTest, TheBreakdownShowsTheScenesDrawFigures)
{
    // The figures travel through several frames, so the page has to be shown three times before
    // they can appear on it.
    rig.ShowPage(7);
    // The next frame draws the lines posted by the first and reports its draws when it ends; the third shows
    // them.
    rig.ShowPage(7);
    const std::vector<DebugLine> lines = rig.ShowPage(7);
    // These checks stop the test when a line is absent; otherwise the parsing below would throw on
    // the empty text that LineStarting returns.
    ASSERT_TRUE(HasLineStarting(lines, "Draw Calls: "));
    ASSERT_TRUE(HasLineStarting(lines, "Poly Count: "));
    // 12 is the length of "Draw Calls: ", and of "Poly Count: " as well.
    EXPECT_GT(std::stoi(LineStarting(lines, "Draw Calls: ").text.substr(12)), 0);
    EXPECT_GT(std::stoi(LineStarting(lines, "Poly Count: ").text.substr(12)), 0);
}

// The metric page shows every engine metric but the asset ones, by name; the asset pages their own kind of
// asset metric, largest Sum first, from the top 100 of all.
TEST_F(StatisticsPageTest, MetricPagesShowTheirOwnLinesInTheirOrder)
{
    // Starts from an empty collection, so the page lists just the three metrics reported here.
    // They are reported out of order to show that the page sorts them by name and leaves out the
    // asset one.
    rig.render->GetMetrics().DeleteAllMetrics();
    NiMetricsLayer::ReportMetric("Zeta.Count", 1.0f);
    NiMetricsLayer::ReportMetric("Asset:tree", 5.0f);
    NiMetricsLayer::ReportMetric("Alpha.Count", 2.0f);
    std::vector<std::string> texts;
    for (const DebugLine& line : rig.ShowPage(2))
        texts.push_back(line.text.substr(0, line.text.find(':')));
    EXPECT_EQ(texts, (std::vector<std::string>{"Alpha.Count", "Zeta.Count"}));

    RenderManager& manager = *rig.render->GetRenderManager();
    manager.SetCamera(ShaderFixture::MakeCamera());
    // Submits a node with the given number of squares under one asset name. A square has 4
    // vertices and 2 triangles and takes one draw, so three of them give 12, 6 and 3. The test
    // holds the returned pointers, which keeps the nodes alive while the pages draw them.
    auto submit = [&manager](const char* name, int squares)
    {
        NiNodePtr node = new NiNode;
        node->SetName(name);
        for (int i = 0; i < squares; ++i)
            node->AttachChild(ShaderFixture::MakeSquare(name));
        // Passes properties and world transforms down to the new children, which drawing relies
        // on.
        node->UpdateProperties();
        node->Update(0.0f);
        RenderSubmitObjectToFFMsg message;
        message.submitKind = 1;
        message.node = node;
        manager.iSendMessage(&message);
        return node;
    };
    const NiNodePtr small = submit("small", 1);
    const NiNodePtr big = submit("big", 3);
    struct Case
    {
        int32_t page;
        const char* first;
        const char* second;
    };
    // The same two assets on the pages for vertices, draws and triangles. The larger one comes
    // first on each page although it was submitted second.
    for (const Case& c :
         {Case{3, "Asset:big: : Count=1.000000, Mean=12.0", "Asset:small: : Count=1.000000, Mean=4.0"},
          Case{4, "DrawAsset:big: : Count=1.000000, Mean=3.0", "DrawAsset:small: : Count=1.000000, Mean=1.0"},
          Case{13, "AssetTri:big: : Count=1.000000, Mean=6.0", "AssetTri:small: : Count=1.000000, Mean=2.0"}})
    {
        const std::vector<DebugLine> lines = rig.ShowPage(c.page);
        ASSERT_EQ(lines.size(), 2u) << c.page;
        EXPECT_EQ(lines[0].text.rfind(c.first, 0), 0u) << lines[0].text;
        EXPECT_EQ(lines[1].text.rfind(c.second, 0), 0u) << lines[1].text;
    }
    // With 99 more small assets the top 100 Sums are big's vertex and triangle lines and 98 of the 100 small
    // vertex lines; every draw count and every small triangle count falls outside. The screen holds 50 lines,
    // so the count is taken from the dump, which writes the four metric pages whole.
    std::vector<NiNodePtr> many;
    // Together with "small" this makes 100 assets of one square, each with a vertex sum of 4.
    for (int i = 0; i < 99; ++i)
        many.push_back(submit(("asset" + std::to_string(i)).c_str(), 1));
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("kynrender-metric-pages-" + std::to_string(::getpid()) + ".txt");
    // The metric page would show the triangle lines the asset pages left behind.
    rig.render->GetMetrics().DeleteAllMetrics();
    RenderMsg10067 dump;
    dump.fileName = UTF8ToWString(path.string());
    rig.Send(dump);
    std::map<std::string, int> linesOfKind;
    std::ifstream file(path);
    // A kind is matched at the start of the line, so "DrawAsset:" is not mistaken for "Asset:".
    for (std::string line; std::getline(file, line);)
        for (const char* kind : {"Asset:", "DrawAsset:", "AssetTri:"})
            if (line.rfind(kind, 0) == 0)
                ++linesOfKind[kind];
    file.close();
    std::filesystem::remove(path);
    // The 99 are big's vertex line and 98 small ones; the single triangle line is big's, with a
    // sum of 6. A kind gets an entry only when a line of it is found, so the absence of
    // "DrawAsset:" here also checks that there was none.
    EXPECT_EQ(linesOfKind, (std::map<std::string, int>{{"Asset:", 99}, {"AssetTri:", 1}}));
}

TEST_F(StatisticsPageTest, WithoutVisibleShapesTheShaderPageSaysSo)
{
    DebugPageRig::ExpectGolden(rig.ShowPage(12), "page12.txt");
}

// The ghost's reference position gets a line of its own only when it differs from the character's.
// It starts at the same point for the golden file and is then moved by half a unit.
TEST_F(StatisticsPageTest, TheCountersShowTheCharactersScenesAndNoGhostLineWhereItStands)
{
    Answer<ResMgrGetPendingCountMsg>(rig, 1,
                                     [](ResMgrGetPendingCountMsg& m)
                                     {
                                         m.loadCount = 4;
                                         m.callbackCount = 2;
                                         m.delayedLoadCount = 7;
                                         m.priorityDownloadCount = 1;
                                         m.backgroundDownloadCount = 30;
                                         // The sum of the five counts above: 4 + 2 + 7 + 1 + 30.
                                         m.total = 44;
                                     });
    Answer<ResMgrGetLoadingStateMsg>(rig, 1,
                                     [](ResMgrGetLoadingStateMsg& m) { m.loadingState = "mesh/bricks.nif"; });
    Answer<KYNMsg5034>(rig, 5, [](KYNMsg5034& m) { m.ghostCount = 3; });
    Answer<KYNMsg5016>(rig, 5, [](KYNMsg5016& m) { m.objectCount = 12; });
    Answer<KYNMsg5004>(rig, 5, [](KYNMsg5004& m) { m.localCharacterID = 42; });
    NiPoint3 ghost(1.0f, 2.0f, 3.0f);
    AnswerGameMessage<GetPosition>(rig, [](GetPosition& m, KYNOBJID) { m.pos = NiPoint3(1.0f, 2.0f, 3.0f); });
    AnswerGameMessage<GetGhostReferencePosition>(rig, [&](GetGhostReferencePosition& m, KYNOBJID)
                                                 { m.pos = ghost; });
    Answer<LevelMsg7163>(rig, 8,
                         [](LevelMsg7163& m)
                         {
                             // Two numbered scenes at the character's position and only scene 0
                             // elsewhere. Scene 0 does not count as a scene, so the moved ghost is
                             // expected to read "none" in red.
                             m.sceneIDs = m.position == NiPoint3(1.0f, 2.0f, 3.0f)
                                              ? std::set<uint64_t>{0, 7, 3}
                                              : std::set<uint64_t>{0};
                         });
    DebugPageRig::ExpectGolden(rig.ShowPage(14), "page14.txt");
    ghost = NiPoint3(1.0f, 2.0f, 3.5f);
    const std::vector<DebugLine> lines = rig.ShowPage(14);
    const DebugLine& line = LineStarting(lines, "GhostRef Scene(s)");
    EXPECT_EQ(line.text, "GhostRef Scene(s): none");
    EXPECT_EQ(Colour(line), kRed);
}

// No scene is red, one is yellow and several are green. Scene 0 is dropped before counting, so {0,
// 5} is a single scene.
TEST_F(StatisticsPageTest, ScenesAreListedAscendingWithoutSceneZeroAndColouredByTheirNumber)
{
    struct Case
    {
        std::set<uint64_t> scenes;
        const char16_t* text;
        const char* colour;
    };
    const Case cases[] = {{{0}, u"none", kRed},
                          {{7, 3}, u"3,7", kGreen},
                          {{0, 5}, u"5", kYellow},
                          {{static_cast<uint64_t>(-2), 4}, u"-2,4", kGreen}};
    for (const Case& c : cases)
    {
        Answer<LevelMsg7163>(rig, 8, [&](LevelMsg7163& m) { m.sceneIDs = c.scenes; });
        std::u16string text;
        float colour[4] = {};
        const int32_t count =
            rig.render->GetStatisticsPages().GetScenesForPosition(NiPoint3(), text, colour, true);
        EXPECT_EQ(text, c.text);
        // The returned count leaves out scene 0 just as the text does: {0, 5} gives 2 - 1 = 1.
        EXPECT_EQ(count, c.text == std::u16string(u"none")
                             ? 0
                             : static_cast<int32_t>(c.scenes.size() - c.scenes.count(0)));
        // Wraps the four floats in a line so that Colour can format them for the comparison.
        DebugLine asLine{"", colour[0], colour[1], colour[2], colour[3], 0, 0};
        EXPECT_EQ(Colour(asLine), c.colour);
    }
}

// Hands the figures straight to the printing method, so no frame or particle system is involved.
// The counts are chosen to set off the flags as well: 6 sheets is above the limit of 5.
TEST_F(StatisticsPageTest, ParticleCountsAreFlaggedAndTheListingWrapsAfterForty)
{
    ParticleStats stats;
    stats.cachedEffects = 3;
    stats.instances = 2;
    stats.textureSheets = 6;
    stats.emittersTotal = 9;
    stats.emittersActive = 4;
    stats.overBudget = true;
    stats.particlesTotal = 5000;
    stats.particlesActive = 2049;
    stats.particlesDrawn = 100;
    stats.buffersDrawn = 7;
    // One entry more than a column holds. The 41st goes to the top of a second column, 220 pixels
    // to the right of the first.
    for (int i = 1; i <= 41; ++i)
        stats.details.push_back("emitter_" + std::to_string(i));
    rig.render->GetStatisticsPages().PrintParticleStatistics(stats);
    const std::vector<DebugLine> lines = rig.Lines();
    DebugPageRig::ExpectGolden(lines, "page19.txt");
    const DebugLine& first = LineStarting(lines, "1: emitter_1");
    const DebugLine& wrapped = LineStarting(lines, "41: emitter_41");
    EXPECT_EQ(first.x, 5);
    EXPECT_EQ(wrapped.x, 225);
    EXPECT_EQ(wrapped.y, first.y);

    struct Case
    {
        int32_t active;
        int32_t cards;
        const char* activeText;
        const char* activeColour;
        const char* cardsText;
    };
    // Up to 2048 active particles is yellow, up to 4096 orange, and above that red with a "!"
    // before the number. The sheets get the same mark above 5, so each limit is tried at its value
    // and one past it.
    for (const Case& c : {Case{2048, 5, "Particles Active: 2048", kYellow, "Loaded Textures Cards: 5"},
                          Case{2049, 6, "Particles Active: 2049", kOrange, "Loaded Textures Cards: ! 6"},
                          Case{4096, 5, "Particles Active: 4096", kOrange, "Loaded Textures Cards: 5"},
                          Case{4097, 5, "Particles Active: ! 4097", kRed, "Loaded Textures Cards: 5"}})
    {
        // The text window keeps its state between prints, so it is reset to give each case an
        // empty one.
        DebugTextWindow::Get().Reset();
        ParticleStats counts;
        counts.particlesActive = c.active;
        counts.textureSheets = c.cards;
        rig.render->GetStatisticsPages().PrintParticleStatistics(counts);
        const std::vector<DebugLine> shown = rig.Lines();
        EXPECT_EQ(LineStarting(shown, "Particles Active").text, c.activeText);
        EXPECT_EQ(Colour(LineStarting(shown, "Particles Active")), c.activeColour);
        EXPECT_EQ(LineStarting(shown, "Loaded Textures").text, c.cardsText);
    }
}
} // namespace
