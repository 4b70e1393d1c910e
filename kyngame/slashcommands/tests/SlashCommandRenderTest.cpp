/*
 * Types drawing, lighting, input and performance-dump commands into a fake world and compares the
 * messages they cause, plus the camera planes, string table entries and files they change.
 * RenderWorld registers a text form for the messages with Describe and replies with AnswerWith; an
 * event then reads "send" or "post", the message's two numbers, for posts the time after "at", and
 * that text. Rows run through RunCases with an optional setup function, while effects that outlast
 * one line are checked after single Type calls. PerfDumpTest builds on the same fixture but works
 * with real files in a temporary folder. The debug string table is shared beyond one fixture, so
 * tests erase the names they depend on.
 */
#include "DevWorld.h"

#include "client/GetCfgDataMsg.h"
#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/KYNCameraFreeLook.h"
#include "kyngame/DebugStringTable.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninput/ShowCursorMsg.h"
#include "kynlevel/LevelMsg7136.h"
#include "kynlevel/QMGetTerrainInfoMsg.h"
#include "kynlevel/QMMsg7080.h"
#include "kynlevel/QMMsg7132.h"
#include "kynlevel/QMMsg7133.h"
#include "kynlevel/QMMsg7134.h"
#include "kynlevel/QMReplaceTerrainChunkMsg.h"
#include "kynrender/RenderMsg10044.h"
#include "kynrender/RenderMsg10045.h"
#include "kynrender/RenderMsg10046.h"
#include "kynrender/RenderMsg10047.h"
#include "kynrender/RenderMsg10067.h"
#include "kynrender/RenderSetImposterParamsMsg.h"
#include "kynutil/PerfProfiler.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string Bool(bool value)
{
    return value ? "true" : "false";
}

// The lambdas registered in the constructor read the fields below at call time, so a row's setup
// takes effect without registering anything again.
class RenderWorld : public DevWorld
{
public:
    // The table answer hands out a pointer to this row, so it has to live as long as the fixture
    // does.
    TMapTableColumns shaderRow;
    bool shaderKnown = true;
    // Borrowed from the test that sets it. While it is null, the camera query reports failure.
    KYNCameraFreeLook* activeCamera = nullptr;

    // The base class resets first, so the client state set here has the last word. Rows without a
    // setup therefore run outside the editor states, even right after a row that used inEditor.
    // The shader row is left alone because no test changes it.
    void ResetAnswers() override
    {
        DevWorld::ResetAnswers();
        shaderKnown = true;
        activeCamera = nullptr;
        clientState = 0;
    }

    RenderWorld()
    {
        // The value differs from the row key 12 that the test types, so "shader 14" in the event
        // proves that the looked-up value was sent and not the typed number.
        shaderRow[u"mapShaders"][u"gameValue"].SetInt32(14);
        Describe<RenderMsg10044>(
            [](RenderMsg10044& draw)
            {
                return "shader " + std::to_string(draw.shaderType) + " kind " + std::to_string(draw.feature) +
                       " " + Bool(draw.enabled);
            });
        // Pointer and result agree: an unknown shader gives a null row together with false.
        AnswerWith<KYNMsg5001>(
            [this](KYNMsg5001& row)
            {
                row.row = shaderKnown ? &shaderRow : nullptr;
                return shaderKnown;
            });
        Describe<KYNMsg5001>([](KYNMsg5001& row)
                             { return WStringToUTF8(row.tableName) + " " + std::to_string(row.key); });
        // Scripted by message id and not through AnswerWith, and printed without details: the
        // event is just "camera 3023:-1".
        camera.scripted[CameraMsg3023::kID] = [this](BaseMessage& message)
        {
            static_cast<CameraMsg3023&>(message).camera = activeCamera;
            return activeCamera != nullptr;
        };
        // The distances are printed just when the message marks them as set, so a plain "mode 1"
        // also checks that no distances were passed on.
        Describe<RenderSetImposterParamsMsg>(
            [](RenderSetImposterParamsMsg& imposters)
            {
                return "mode " + std::to_string(imposters.impostersOn) +
                       (imposters.setDistance ? " near " + Number(imposters.nearDistance) + " far " +
                                                    Number(imposters.farDistance)
                                              : std::string());
            });
        // Prints the red and alpha of both colours; green and blue do not enter the text.
        Describe<RenderMsg10045>(
            [](RenderMsg10045& fade)
            {
                return "from " + Number(fade.startColor.r) + "," + Number(fade.startColor.a) + " to " +
                       Number(fade.endColor.r) + "," + Number(fade.endColor.a) + " in " +
                       Number(fade.fadeDuration) + " over UI " + Bool(fade.onTopOfUI);
            });
        Describe<RenderMsg10046>(
            [](RenderMsg10046& lookup)
            {
                return lookup.filename + " " + Number(lookup.fadeDuration) + " " +
                       Number(lookup.startIntensity) + " " + Number(lookup.endIntensity) + " over UI " +
                       Bool(lookup.onTopOfUI);
            });
        Describe<RenderMsg10047>(
            [](RenderMsg10047& blur)
            {
                return Number(blur.fadeDuration) + " " + Number(blur.startIntensity) + " " +
                       Number(blur.endIntensity) + " over UI " + Bool(blur.onTopOfUI);
            });
        // The flags show up as words: "default" for continueBake, "force" for force and "fast" for
        // shadowBake. The values are printed as shadow offset, sun weight, sky weight, which is
        // not the order they are typed in: "0.6 0.7 0.3" appears as "0.3 0.6 0.7".
        Describe<QMMsg7134>(
            [](QMMsg7134& bake)
            {
                std::string text = "chunk " + std::to_string(bake.chunkIndex) + " map " +
                                   std::to_string(bake.column) + "x" + std::to_string(bake.row) +
                                   (bake.continueBake ? " default" : "") + (bake.force ? " force" : "") +
                                   " values " + Number(bake.shadowOffset) + " " + Number(bake.sunWeight) +
                                   " " + Number(bake.skyWeight) + (bake.shadowBake ? " fast" : "");
                // Each blur weight gets an "f" prefix. Without weights nothing is added, so rows
                // that give no filter also check that the list is empty.
                for (float weight : bake.blurWeights)
                {
                    text += " f" + Number(weight);
                }
                return text;
            });
        Describe<QMMsg7132>(
            [](QMMsg7132& clear)
            { return "chunk " + std::to_string(clear.chunkIndex) + " " + Number(clear.lightValue); });
        Describe<QMMsg7133>(
            [](QMMsg7133& modify)
            {
                return "chunk " + std::to_string(modify.chunkIndex) + " " + Number(modify.sunWeight) + " " +
                       Number(modify.skyWeight) + " " + Number(modify.offset);
            });
        Describe<QMMsg7080>(
            [](QMMsg7080& display)
            { return "mask " + std::to_string(display.displayOptions) + " " + Bool(display.set); });
        // Two chunks are enough to show that bakeall posts one bake per chunk, with indices 0 and
        // 1.
        AnswerWith<QMGetTerrainInfoMsg>([](QMGetTerrainInfoMsg& info) { return info.chunkCount = 2, true; });
        Describe<LevelMsg7136>([](LevelMsg7136& dump) { return dump.text; });
        // The four texture ids are printed without separators, so 1, 2, 3 and 4 read as "1234".
        Describe<QMReplaceTerrainChunkMsg>(
            [](QMReplaceTerrainChunkMsg& terrain)
            {
                return "zone " + std::to_string(terrain.zoneID.AsNumber()) + " chunks " +
                       std::to_string(terrain.value2) + "x" + std::to_string(terrain.value3) + " value " +
                       Number(terrain.value1) + " field " +
                       std::to_string(terrain.heightField.samplesPerRow) + "x" +
                       std::to_string(terrain.heightField.rows) + " at " +
                       Number(terrain.heightField.spacing) + " textures " +
                       std::to_string(terrain.chunkInfo.textureIDs[0]) +
                       std::to_string(terrain.chunkInfo.textureIDs[1]) +
                       std::to_string(terrain.chunkInfo.textureIDs[2]) +
                       std::to_string(terrain.chunkInfo.textureIDs[3]) + " blend " +
                       std::to_string(terrain.chunkInfo.blendMapSize);
            });
        Describe<ShowCursorMsg>([](ShowCursorMsg& cursor) { return "show " + Bool(cursor.show); });
    }
};

using SlashCommandRenderTest = RenderWorld;
const std::string kAt = " @" + std::to_string(SlashWorld::kPlayer);

// A kind is found anywhere inside the word, as in "myparticles". "particleupdate" contains
// "particle" too but has to give kind 3, so the longer name must win over the shorter one. Kinds
// that need no shader send 97, one past the highest shader index, 96.
TEST_F(SlashCommandRenderTest, ToggleDrawFindsItsKindByContainedWords)
{
    // An entry left by earlier code would make the later check for an added name pass without the
    // command doing anything.
    DebugStringTable::Get().erase(u"noanim");
    // The shader form needs a third value, which is looked up in mapShaders; if the lookup fails,
    // no draw message follows. The two error texts differ: too few words gives "/toggledraw",
    // while a missing third value gives "toggledraw" without the slash. With no active camera,
    // farplane stops after its query.
    RunCases({
        {u"/toggledraw particleupdate 0", nullptr, {"send 15:10044 shader 97 kind 3 false"}},
        {u"/toggledraw myparticles 1", nullptr, {"send 15:10044 shader 97 kind 2 true"}},
        {u"/toggledraw fixed 1", nullptr, {"send 15:10044 shader 97 kind 0 true"}},
        {u"/toggledraw imposters 1", nullptr, {"send 15:10044 shader 97 kind 1 true"}},
        {u"/toggledraw skydome 0", nullptr, {"send 15:10044 shader 0 kind 4 false"}},
        {u"/toggledraw terrain 1", nullptr, {"send 15:10044 shader 1 kind 4 true"}},
        {u"/toggledraw shader 1 12",
         nullptr,
         {"send 5:5001 mapShaders 12", "send 15:10044 shader 14 kind 4 true"}},
        {u"/toggledraw shader 1 12",
         [](GameplayWorld& w) { static_cast<RenderWorld&>(w).shaderKnown = false; },
         {"send 5:5001 mapShaders 12"}},
        {u"/toggledraw shader 1", nullptr, Invalid("toggledraw")},
        {u"/toggledraw global 1", nullptr, Invalid("toggledraw")},
        {u"/toggledraw sound 1", nullptr, {}},
        {u"/toggledraw farplane 500", nullptr, {"camera 3023:-1"}},
        {u"/toggledraw fixed", nullptr, Invalid("/toggledraw")},
    });
    // Every shader, hidden.
    events.clear();
    // As a shader number, -1 means the whole range: one message for each index from 0 to 96, which
    // makes 97.
    Type(u"/toggledraw shader 0 -1");
    // Has to be an ASSERT: front() and back() below are undefined on an empty list, so the test
    // must stop here if nothing was sent.
    ASSERT_EQ(97u, events.size());
    EXPECT_EQ("send 15:10044 shader 0 kind 4 false", events.front());
    EXPECT_EQ("send 15:10044 shader 96 kind 4 false", events.back());

    // Here the number adds or removes a name in the debug string table: 1 puts "noanim" in and 0
    // takes it out again.
    Type(u"/toggledraw global 1 noanim");
    EXPECT_EQ(1u, DebugStringTable::Get().count(u"noanim"));
    Type(u"/toggledraw global 0 noanim");
    EXPECT_EQ(0u, DebugStringTable::Get().count(u"noanim"));
}

// These commands change the camera object itself, so the result is read back from its frustum and
// not from the events.
TEST_F(SlashCommandRenderTest, ToggleDrawSetsTheActiveCamerasPlanes)
{
    KYNCameraFreeLook active(table, u"test", false);
    activeCamera = &active;
    Type(u"/toggledraw farplane 500");
    Type(u"/toggledraw nearplane 0.5");
    // Both planes are read after both commands, which also shows that setting the near plane
    // leaves the far plane at 500.
    EXPECT_FLOAT_EQ(500.0f, active.GetViewFrustum().m_fFar);
    EXPECT_FLOAT_EQ(0.5f, active.GetViewFrustum().m_fNear);
    // The camera is a local that dies at the end of this test, before the fixture does; clearing
    // the pointer keeps the fixture from holding a dangling address.
    activeCamera = nullptr;
}

// The flags compare by exact case: "ON" turns imposters off and "True" counts as false.
TEST_F(SlashCommandRenderTest, ImpostersEffectsAndTerrainCommands)
{
    // Client state 3 is one in which the earthquake command acts. The reset value 0 is not, so the
    // same command then sends nothing.
    auto inEditor = [](GameplayWorld& w) { w.clientState = 3; };
    // Imposter distances count as a pair: "on 50" passes none, "on 50 80" passes both, and "all"
    // ignores them. A fade takes four channels for the start colour, four for the end colour, then
    // the duration and the UI flag; leaving out the last word is an error, not a default. The
    // colour table command puts "textures/fx/" in front of the typed name. In the earthquake text
    // the single character U+00E9 arrives as the one byte E9, not as the two bytes of UTF-8.
    RunCases({
        {u"/imposter on 50", nullptr, {"send 15:10041 mode 1"}},
        {u"/imposter on 50 80", nullptr, {"send 15:10041 mode 1 near 50 far 80"}},
        {u"/imposter all 50 80 90", nullptr, {"send 15:10041 mode 2"}},
        {u"/imposter ON", nullptr, {"send 15:10041 mode 0"}},
        {u"/imposter", nullptr, Invalid("/imposter")},
        {u"/fadeeffect 0 0 0 1 0 0 0 0 2 True",
         nullptr,
         {"post 15:10045 at 0.05 from 0,1 to 0,0 in 2 over UI false"}},
        {u"/fadeeffect 0.5 0 0 1 1 0 0 0.5 2.5 true",
         nullptr,
         {"post 15:10045 at 0.05 from 0.5,1 to 1,0.5 in 2.5 over UI true"}},
        {u"/fadeeffect 0 0 0 1 0 0 0 0 2", nullptr, Invalid("/fadeeffect")},
        {u"/cluteffect sepia.dds 1.5 0 1 true",
         nullptr,
         {"post 15:10046 at 0.05 textures/fx/sepia.dds 1.5 0 1 over UI true"}},
        {u"/cluteffect sepia.dds 1.5 0 1", nullptr, Invalid("/cluteffect")},
        {u"/blureffect 1 0 0.8 false", nullptr, {"post 15:10047 at 0.05 1 0 0.8 over UI false"}},
        {u"/blureffect 1 0 0.8", nullptr, Invalid("/blureffect")},
        {u"/flushparticles now", nullptr, {"post 15:10022 at 0.4"}},
        // Only in the world editor's client states.
        {u"/earthquake terrain\u00e9", inEditor, {"send 8:7136 terrain\xe9"}},
        {u"/earthquake", inEditor, Invalid("/earthquake")},
        {u"/earthquake terrain", nullptr, {}},
        {u"/toggleflair", nullptr, {"send 8:7190"}},
        {u"/defaultterrain x",
         nullptr,
         {"send 8:7127 zone 0 chunks 1x1 value 200 field 64x64 at 3.2 textures 1234 blend 128"}},
    });
}

// Typed numbers are optional and their meaning depends on the subcommand and on how many there
// are, so the rows use distinct numbers to show which field each one lands in.
TEST_F(SlashCommandRenderTest, BakeLightPutsItsValuesInTheirFields)
{
    // Posted after the bakes of "bake" and "bakeall", but not after a fast bake. Each message
    // switches off one display bit, and the order counts because events are compared in sequence.
    const std::vector<std::string> kHide{
        "post 8:7080 at 0.9 mask 512 false", "post 8:7080 at 0.9 mask 32 false",
        "post 8:7080 at 0.9 mask 4096 false", "post 8:7080 at 0.9 mask 32768 false",
        "post 8:7080 at 0.9 mask 16384 false"};
    // After "bake 3", two numbers are a map size, while five are sun, sky and offset followed by
    // the size. What is left out falls back to offset 0.4 and weights 0.5. For "fast" the first
    // number is the offset and the second the chunk, with chunk 0 if none is given; "fast filter"
    // reads three blur weights instead and sends offset 0. The "default" word vanishes once a map
    // size, a fast offset or a filter is given, but bakeall keeps it even with its own values.
    RunCases({
        {u"/bakelight bakeall 0.6 0.7 0.3", nullptr,
         Join({"send 8:7056", "post 8:7134 at 0.01 chunk 0 map 0x0 default force values 0.3 0.6 0.7",
               "post 8:7134 at 0.01 chunk 1 map 0x0 default force values 0.3 0.6 0.7"},
              kHide)},
        {u"/bakelight bakeall", nullptr,
         Join({"send 8:7056", "post 8:7134 at 0.01 chunk 0 map 0x0 default force values 0.4 0.5 0.5",
               "post 8:7134 at 0.01 chunk 1 map 0x0 default force values 0.4 0.5 0.5"},
              kHide)},
        {u"/bakelight fast filter 1 2 3",
         nullptr,
         {"post 8:7134 at 0.01 chunk 0 map 0x0 force values 0 0.5 0.5 fast f1 f2 f3"}},
        {u"/bakelight fast 0.3",
         nullptr,
         {"post 8:7134 at 0.01 chunk 0 map 0x0 force values 0.3 0.5 0.5 fast"}},
        {u"/bakelight fast",
         nullptr,
         {"post 8:7134 at 0.01 chunk 0 map 0x0 default force values 0.4 0.5 0.5 fast"}},
        {u"/bakelight fast 0.2 7",
         nullptr,
         {"post 8:7134 at 0.01 chunk 7 map 0x0 force values 0.2 0.5 0.5 fast"}},
        {u"/bakelight bake 3", nullptr,
         Join({"post 8:7134 at 0.01 chunk 3 map 0x0 default force values 0.4 0.5 0.5"}, kHide)},
        {u"/bakelight bake 3 0.6 0.7 0.3 256 128", nullptr,
         Join({"post 8:7134 at 0.01 chunk 3 map 256x128 force values 0.3 0.6 0.7"}, kHide)},
        {u"/bakelight bake 3 256 128", nullptr,
         Join({"post 8:7134 at 0.01 chunk 3 map 256x128 force values 0.4 0.5 0.5"}, kHide)},
        {u"/bakelight bake", nullptr, Invalid("/bakelight")},
        {u"/bakelight clear 2 0.5", nullptr, {"post 8:7132 at 0.01 chunk 2 0.5"}},
        {u"/bakelight clear 2", nullptr, Invalid("/bakelight")},
        {u"/bakelight modify 2 0.1 0.2 0.3", nullptr, {"post 8:7133 at 0.01 chunk 2 0.1 0.2 0.3"}},
        {u"/bakelight modify 2 0.1 0.2", nullptr, Invalid("/bakelight")},
        {u"/bakelight stop now", nullptr, {"post 8:7135 at 0.01"}},
        {u"/bakelight Bake 3", nullptr, Invalid("bakelight")},
        {u"/bakelight", nullptr, Invalid("/bakelight")},
    });
}

// Exact case matters here as well: "on" hides the cursor, while "ON" takes the opposite branch and
// shows it.
TEST_F(SlashCommandRenderTest, InputScreenshotsAndSettings)
{
    RunCases({
        {u"/killinput on", nullptr, {"send 2:6013 show false", "send 2:6021"}},
        {u"/killinput ON", nullptr, {"send 2:6013 show true", "send 2:6022"}},
        {u"/killinput", nullptr, Invalid("/killinput")},
        {u"/takescreenshot", nullptr, {"send 15:10066"}},
        {u"/recommendperfoptions", nullptr, {"send 0:4004"}},
    });
    // The name joins the profiler's PIX-event names and stays there for every later frame.
    Type(u"/adddxpixevent ignored words");
    // The typed words play no part in the name. Asking twice shows that a query does not use the
    // name up.
    EXPECT_TRUE(GetPerfProfiler().HasPixEventName(u"FullFrame"));
    EXPECT_TRUE(GetPerfProfiler().HasPixEventName(u"FullFrame"));
}

// A working folder of the test's own, with a blank and a non-ASCII letter, left again at the end.
class PerfDumpTest : public RenderWorld
{
public:
    // The dump writes to paths relative to the working folder, so the test moves into a folder of
    // its own before any command runs.
    PerfDumpTest()
    {
        // Must be read before the working folder changes, as the destructor returns to it.
        mPrevious = std::filesystem::current_path();
        // The fixture's address in the name keeps fixtures that are alive at the same time in one
        // process apart.
        mFolder = std::filesystem::temp_directory_path() /
                  ("kyn perf \xc3\xa9 " + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(mFolder);
        std::filesystem::current_path(mFolder);
        // A path left over from an earlier session would count as a started one, and the first
        // dump in the test expects to be refused.
        DebugStringTable::Get().erase(u"perfDumpPath");
        DebugStringTable::Get().erase(u"perfDumpSS");
        // The clock reads the field on each call, so a test moves time forward by changing "now".
        system.SetCalendarClock([this] { return now; });
        // Notes what was asked before Clear removes it, then replies with two settings only. The
        // config file can then be told apart: it must hold these two and not the requested names
        // with their defaults.
        AnswerWith<GetCfgDataMsg>(
            [this](GetCfgDataMsg& settings)
            {
                asked = settings.cfgData.GetEntries().size();
                askedResolution = settings.cfgData.GetInt32(u"R_SHADOWMAPPING_RES");
                askedTimestep = settings.cfgData.GetFloat(u"FIXED_CHARACTER_TIMESTEP");
                settings.cfgData.Clear();
                settings.cfgData.SetInt32(u"WIDTH", 1024);
                settings.cfgData.SetBool(u"VSYNC", false);
                return true;
            });
        Describe<RenderMsg10067>([](RenderMsg10067& detail) { return WStringToUTF8(detail.fileName); });
    }
    // The working folder is restored before the removal, since some platforms refuse to delete a
    // folder that is in use as the current one. The table entries go too, because the table
    // outlives the fixture.
    ~PerfDumpTest() override
    {
        std::filesystem::current_path(mPrevious);
        std::filesystem::remove_all(mFolder);
        DebugStringTable::Get().erase(u"perfDumpPath");
        DebugStringTable::Get().erase(u"perfDumpSS");
    }
    // A file that cannot be opened yields an empty string, so a missing report shows up as a
    // failed text comparison.
    static std::string Read(const std::string& path)
    {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // 2 March 2024 14:05:09 UTC.
    int64_t now = 1709388309;
    // Number of settings in the last request. The two fields below keep the defaults that came
    // with two of them.
    size_t asked = 0;
    int32_t askedResolution = 0;
    float askedTimestep = 0.0f;

private:
    std::filesystem::path mPrevious;
    std::filesystem::path mFolder;
};

// The steps build on each other: a dump without a session, the session start, a full dump, a
// repeat, a blocked file and a new session. The folder and the table entries carry over from step
// to step.
TEST_F(PerfDumpTest, ADumpWritesItsReportsIntoTheSessionFolder)
{
    Type(u"/perfdump early");
    EXPECT_EQ(std::vector<std::string>{"chat 1: PerfDump NotReady - need path"}, events);
    EXPECT_FALSE(std::filesystem::exists("perfMon"));

    events.clear();
    Type(u"/perfdumpstart");
    // Named from the clock as month-day-year and then the time, so 2 March 2024 14:05:09 becomes
    // "03-02-24_H14M05S09".
    const std::string folder = "./perfMon/03-02-24_H14M05S09";
    EXPECT_EQ(std::vector<std::string>{"chat 1: PerfDump Session Ready"}, events);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(UTF8ToWString(folder), DebugStringTable::Get()[u"perfDumpPath"]);
    // Within the same second the folder exists already: the session stays.
    events.clear();
    // Emptied so that the message looked for below can only come from the second start.
    KynLogCapture::Get().Clear();
    Type(u"/perfdumpstart");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(Logged(u"PerfCompile could not create directory ./perfMon/03-02-24_H14M05S09", 3));
    EXPECT_EQ(UTF8ToWString(folder), DebugStringTable::Get()[u"perfDumpPath"]);

    // The values differ from one another, so two swapped fields would show in the report. 59.5 and
    // 12.25 have exact binary forms and print without rounding noise.
    PerfFrameStats stats;
    stats.fps = 59.5f;
    stats.polyCount = 120000;
    stats.drawCalls = 800;
    stats.totalObjects = 420;
    stats.visibleObjects = 300;
    stats.gpuTime = 12.25f;
    stats.forkParticles = 1;
    stats.particleCached = 2;
    stats.emittersLoaded = 3;
    stats.emittersRunning = 4;
    stats.emittersActive = 5;
    stats.particlesActive = 6;
    GetPerfProfiler().SetFrameStats(stats);

    events.clear();
    Type(u"/perfdump first");
    EXPECT_EQ((std::vector<std::string>{"send 0:4000", "send 15:10067 " + folder + "/first_Detail.txt",
                                        "chat 1: PerfDump Complete:"}),
              events);
    // The comparison is exact, including the blank before each line break.
    EXPECT_EQ(
        "FPS: 59.5 \nPoly_Count: 120000 \nDraw_Calls: 800 \nTotal_Objects: 420 \nVisible_Objects: 300 \n"
        "Total_GPU_Time: 12.25 \nFork_Particles: 1 \nParticle_Cached: 2 \nEmitters_Loaded: 3 \n"
        "Emitters_running: 4 \nEmitters_active: 5 \nParticles_active: 6 \n",
        Read(folder + "/first_main.txt"));
    // The expected text is produced by the same writer from the same two settings, so this checks
    // the content and not the layout of the format.
    KynNameValue answered;
    answered.SetInt32(u"WIDTH", 1024);
    answered.SetBool(u"VSYNC", false);
    EXPECT_EQ(WStringToUTF8(answered.WriteText()), Read(folder + "/first_cfg.txt"));
    EXPECT_EQ(29u, asked);
    // The request carries a default with each name; these two samples show that an integer and a
    // float keep their type and value.
    EXPECT_EQ(512, askedResolution);
    EXPECT_FLOAT_EQ(-1.0f, askedTimestep);
    EXPECT_TRUE(std::filesystem::exists(folder + "/first_full.xml"));
    // The dump only records where the screenshot should go; the path stays in the table for later
    // use.
    EXPECT_EQ(UTF8ToWString(folder + "/first_Screen.png"), DebugStringTable::Get()[u"perfDumpSS"]);

    // A second run before any screenshot keeps the first run's path.
    Type(u"/perfdump second");
    EXPECT_EQ(UTF8ToWString(folder + "/first_Screen.png"), DebugStringTable::Get()[u"perfDumpSS"]);

    // A file that cannot be made is skipped; the others are written and the run completes.
    std::filesystem::create_directory(folder + "/third_main.txt");
    events.clear();
    KynLogCapture::Get().Clear();
    Type(u"/perfdump third");
    // Just the last event is compared, since the other messages of the run come before it.
    EXPECT_EQ("chat 1: PerfDump Complete:", events.back());
    EXPECT_TRUE(Logged(u"PerfCompile could not create file", 3));
    // The folder with the report's name is what blocks the file, and it must still be a folder
    // afterwards.
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/third_main.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/third_cfg.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/third_full.xml"));

    // A dump needs a name even when a session is ready.
    events.clear();
    Type(u"/perfdump");
    EXPECT_EQ(Invalid("/perfdump"), events);

    // A second later the next session has a folder of its own.
    now += 1;
    Type(u"/perfdumpstart");
    EXPECT_EQ(u"./perfMon/03-02-24_H14M05S10", DebugStringTable::Get()[u"perfDumpPath"]);
}
} // namespace
