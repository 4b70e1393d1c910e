/*
 * Types content and level commands into a simulated game world and compares the messages, chat
 * lines and packets they cause with an expected list of text lines. ContentWorld supplies canned
 * answers to the questions commands ask and turns message fields into short text, and its flags
 * let a case make an answer fail. Two routes look past that text: GameChat collects the chat
 * strings handed to the UI, and the blueprint test compares raw packet bytes. The asset report
 * test also swaps environment variables, time zone and clock for the length of its run.
 */
#include "DevWorld.h"

#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelMsg7023.h"
#include "kynlevel/LevelMsg7169.h"
#include "kynlevel/LevelMsg7171.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/QMSetBlendMapResolutionMsg.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynresmgr2/ResMgrDumpAllMsg.h"
#include "kynresmgr2/ResMgrGetZoneFilenameMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrMsg11017.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "gamemessages/ActivateBubbleBuff.h"
#include "gamemessages/DectivateBubbleBuff.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayFaceDecalAnimation.h"
#include "gamemessages/ReloadAllScripts.h"
#include "gamemessages/StopFXEffect.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// The handlers installed by the constructor capture this and read the members when a message
// arrives. A test or a case's setup can therefore change scenes or a flag after construction, and
// the next answer follows it.
class ContentWorld : public DevWorld
{
public:
    std::map<uint64_t, SceneFileRecord> scenes;
    bool levelAnswers = true;
    bool zoneLoaded = true;
    // One node for the whole fixture: the spline answer hands it out, and the render description
    // compares against it by identity.
    NiNodePtr splineNode = NiNodePtr(new NiNode);

    // Turns the answers back on and drops captured packets, on top of the base reset. It leaves
    // scenes alone, so an edit to that map lasts for the rest of the test.
    void ResetAnswers() override
    {
        DevWorld::ResetAnswers();
        levelAnswers = true;
        zoneLoaded = true;
        packets.clear();
    }

    ContentWorld()
    {
        objects.controlled = kPlayer;
        scenes[3] = {u"Main", u"main.lvl", u""};
        // An id wider than 32 bits. Its low half is 7, and the scene list is expected to print it
        // as 7. sceneRevisions below uses the same full id, so that Caves can be paired with
        // revision 8.
        scenes[0x100000007ULL] = {u"Caves", u"caves.lvl", u""};
        // The comma expression fills in the scenes first and then yields levelAnswers. A refused
        // question therefore still carries data, and the return value alone tells the asker that
        // it failed.
        AnswerWith<LevelMsg7023>([this](LevelMsg7023& answer)
                                 { return answer.sceneFiles = scenes, levelAnswers; });
        AnswerWith<LevelMsg7171>(
            [this](LevelMsg7171& answer)
            {
                answer.zoneRevision = 41;
                // Scene 99 has a revision but no entry in scenes. The expected /showmapversion
                // text lists Main and Caves and leaves 99 out.
                answer.sceneRevisions = {{3, 12}, {99, 5}, {0x100000007ULL, 8}};
                return levelAnswers;
            });
        AnswerWith<ResMgrGetZoneFilenameMsg>(
            [](ResMgrGetZoneFilenameMsg& zone)
            {
                // Map 134 is the one id with a file name. For another id, such as 135, the answer
                // is still true but the name is empty, and the case expects the download request
                // to go out with that empty name.
                zone.fileName = zone.zoneID.mapID == 134 ? "maps/nimbus/nimbus.qvz" : "";
                return true;
            });
        Describe<ResMgrGetZoneFilenameMsg>(
            [](ResMgrGetZoneFilenameMsg& zone) {
                return "zone " + std::to_string(zone.zoneID.AsNumber()) +
                       (zone.withFolder ? " with folder" : "");
            });
        Describe<ResMgrRequestResourceMsg>(
            [](ResMgrRequestResourceMsg& request)
            {
                // The signed cast makes a requester id with all 64 bits set print as -1 instead of
                // a twenty-digit number.
                return "kind " + std::to_string(request.resourceKind) + " [" + request.fileName + "] at " +
                       Number(request.priority) + " by " +
                       std::to_string(static_cast<int64_t>(request.requesterID)) +
                       (request.downloadKey == DOWNLOAD_KEY_DEFAULT ? " default key" : " other key");
            });
        Describe<ResMgrDumpAllMsg>([](ResMgrDumpAllMsg& dump)
                                   { return "force " + std::to_string(dump.force); });
        AnswerWith<LevelGetZoneFileNamesMsg>(
            [this](LevelGetZoneFileNamesMsg& files)
            {
                // The path has folders and backslashes in front of the name, while the asset
                // report case expects just test.qvz in its own file name. It is filled in even
                // when zoneLoaded makes the answer false.
                files.zoneFileName = u"maps\\zones\\test.qvz";
                return zoneLoaded;
            });
        Describe<LevelMsg7169>([](LevelMsg7169& report) { return WStringToUTF8(report.reportFileName); });
        Describe<QMSetBlendMapResolutionMsg>(
            [](QMSetBlendMapResolutionMsg& blend) {
                return "chunk " + std::to_string(blend.chunkIndex) + " res " +
                       std::to_string(blend.blendMapSize);
            });
        Describe<LevelSetLightEnvDataMsg>(
            [](LevelSetLightEnvDataMsg& light)
            {
                auto range = [](const EnvironmentRange& r)
                {
                    return Number(r.fogNear) + "," + Number(r.fogFar) + "," + Number(r.postFogSolid) + "," +
                           Number(r.postFogFade) + "," + Number(r.staticObjectCutoff) + "," +
                           Number(r.dynamicObjectCutoff);
                };
                // Both ends are printed because /setenvdistances takes a single set of six numbers
                // and must copy it into rangeMin and rangeMax alike. The " all" ending appears
                // only when setAll is true, and the expected line does not have it.
                return std::string(light.hasRanges ? "ranges " : "no ranges ") + range(light.rangeMin) +
                       " / " + range(light.rangeMax) + (light.setAll ? " all" : "");
            });
        AnswerWith<ResMgrMsg11017>(
            [this](ResMgrMsg11017& spline)
            {
                spline.node = splineNode;
                return true;
            });
        Describe<ResMgrMsg11017>(
            [](ResMgrMsg11017& spline)
            {
                // The count comes from its own field and the coordinates from the container, so a
                // pointCount that disagrees with the points shows in the text.
                std::string text = std::to_string(spline.pointCount) + " points";
                for (size_t i = 0; i < spline.points.size(); ++i)
                {
                    text += " (" + Number(spline.points[i].x) + "," + Number(spline.points[i].y) + "," +
                            Number(spline.points[i].z) + ")";
                }
                // Reads ups[0] and colors[5] directly, so a described message must hold at least
                // one up vector and six colours. The /spline message, with its six points, is the
                // one this is used for.
                return text + " up " + Number(spline.ups[0].y) + " colour " + Number(spline.colors[5].g) +
                       "," + Number(spline.colors[5].b) + " step " + Number(spline.step) + " " +
                       Number(spline.width) + " " + (spline.pointColors ? "true" : "false") + " " +
                       Number(spline.textureLength);
            });
        Describe<RenderAddObjectMsg>(
            [this](RenderAddObjectMsg& add)
            {
                // Compares node pointers, which proves that the mesh given to the renderer is the
                // very node the spline answer returned.
                return "group " + std::to_string(add.shaderType) +
                       (add.node == splineNode ? " spline node" : " other node");
            });
        // The fixed id reappears in the /spawnflycam case as "object 777", which shows that the
        // command loads its object under the id it was given here.
        AnswerWith<KYNGetNewObjectIDMsg>([](KYNGetNewObjectIDMsg& id) { return id.newID = 777, true; });
        Describe<ResMgrLoadObjectMsg>(
            [](ResMgrLoadObjectMsg& load) {
                return "object " + std::to_string(load.objectID) + " template " +
                       std::to_string(load.templateID);
            });
        Record<ReloadAllScripts>("reload scripts");
        Record<PlayFXEffect>("play effect",
                             [](const PlayFXEffect& play)
                             {
                                 return play.name + " " + WStringToUTF8(play.effectType) + " id " +
                                        std::to_string(play.effectID) + " priority " + Number(play.priority) +
                                        " secondary " + std::to_string(play.secondary);
                             });
        Record<StopFXEffect>("stop effect", [](const StopFXEffect& stop) { return stop.name; });
        Record<PlayFaceDecalAnimation>("face",
                                       [](const PlayFaceDecalAnimation& face)
                                       {
                                           return WStringToUTF8(face.animationID) + " bind " +
                                                  std::to_string(face.bindEnum) +
                                                  (face.useAllDecals ? " all" : " one");
                                       });
        Record<ActivateBubbleBuff>(
            "bubble on", [](const ActivateBubbleBuff& bubble)
            { return WStringToUTF8(bubble.wszType) + (bubble.bSpecialAnims ? " special" : ""); });
        Record<DectivateBubbleBuff>("bubble off");
    }
};

using SlashCommandContentTest = ContentWorld;
// Ending of a recorded game message that was aimed at the player.
const std::string kAt = " @" + std::to_string(SlashWorld::kPlayer);
// The four events of a map reload, shared by the commands that finish with one. It must stay below
// kAt, because constants like these are initialised in the order they are written and this one
// uses kAt's text.
const std::vector<std::string> kReloadMap{"reload scripts" + kAt, "packet 7 id 9",
                                          "chat 0: SHCM_REQUESTING_MAP_RELOAD", "send 1:11014 force 0"};

// Each row holds the typed line, an optional setup that bends the world for that row, and the
// events expected in order. An event that is extra, absent or out of place is a failure, so rows
// also prove what a command does not do. With the editor on, for example, /reloadanims sends
// 1:11015 and then prints a refusal where the map reload would have been.
TEST_F(SlashCommandContentTest, ContentCommandsSendTheirMessages)
{
    // The setups receive the base type, so they cast down to reach the flags. That is valid
    // because the running fixture is a ContentWorld, which is also a DevWorld.
    auto inEditor = [](GameplayWorld& w) { static_cast<DevWorld&>(w).editorOn = true; };
    auto silentLevel = [](GameplayWorld& w) { static_cast<ContentWorld&>(w).levelAnswers = false; };
    // Several rows come in pairs that fix a boundary. /downloadzone 0 takes a map id and asks for
    // its file name, while 1 takes a file name and puts maps/zones/ in front of it. For the blend
    // resolution, 16 and 1024 are accepted as the two ends; 8 and 2048 are powers of two outside
    // them, and 300 lies inside but is no power of two. When the level refuses 8:7171,
    // /showmapversion stops there and never asks for the scene names.
    RunCases({
        {u"/dumpallres x", nullptr, {"send 1:11014 force 1", "send 15:10058"}},
        {u"/reloadanims", nullptr, Join({"send 1:11015"}, kReloadMap)},
        {u"/reloadanims", inEditor, {"send 1:11015", "chat 0: Don't use /reloadmap in Quillmark."}},
        {u"/clearusercontent", nullptr, Join({"packet 7 id 17"}, kReloadMap)},
        {u"/getscenes", nullptr, {"send 8:7023", "ui SendChatString_GametoUI"}},
        {u"/getbbb", nullptr, {"chat 0: You can only use this command while in Quillmark"}},
        {u"/getbbb someone", inEditor, {"packet 71 id 35", "chat 0: Requesting BBB object info"}},
        {u"/showmapversion",
         nullptr,
         {"send 8:7171", "send 8:7023",
          "chat 0: Map file revisions:\nZone: 41\nScene \"Main\": 12\nScene \"Caves\": 8\n"}},
        {u"/showmapversion", silentLevel, {"send 8:7171"}},
        {u"/spawnqbxml", nullptr, Invalid("/spawnqbxml")},
        {u"/downloadzone 0 134",
         nullptr,
         {"send 1:11020 zone 134 with folder",
          "send 1:11000 kind 12 [maps/nimbus/nimbus.qvz] at 0.1 by -1 default key"}},
        {u"/downloadzone 0 135",
         nullptr,
         {"send 1:11020 zone 135 with folder", "send 1:11000 kind 12 [] at 0.1 by -1 default key"}},
        {u"/downloadzone 1 myzone.qvz",
         nullptr,
         {"send 1:11000 kind 12 [maps/zones/myzone.qvz] at 0.1 by -1 default key"}},
        {u"/downloadzone 1", nullptr, Invalid("/downloadzone")},
        {u"/changeterrainblendres 3 256", nullptr, {"post 8:7131 at 0.1 chunk 3 res 256"}},
        {u"/changeterrainblendres 0 16", nullptr, {"post 8:7131 at 0.1 chunk 0 res 16"}},
        {u"/changeterrainblendres 0 1024", nullptr, {"post 8:7131 at 0.1 chunk 0 res 1024"}},
        // Sizes the terrain cannot take never reach the editor: 100000 would ask for about 40 GB.
        {u"/changeterrainblendres 0 100000",
         nullptr,
         {"chat 0: 100000 is not a valid blend map resolution.  The blend map resolution must be an integer "
          "from 16 to 1024 that is a power of two."}},
        {u"/changeterrainblendres 0 300",
         nullptr,
         {"chat 0: 300 is not a valid blend map resolution.  The blend map resolution must be an integer "
          "from 16 to 1024 that is a power of two."}},
        {u"/changeterrainblendres 0 8",
         nullptr,
         {"chat 0: 8 is not a valid blend map resolution.  The blend map resolution must be an integer from "
          "16 to 1024 that is a power of two."}},
        {u"/changeterrainblendres 0 2048",
         nullptr,
         {"chat 0: 2048 is not a valid blend map resolution.  The blend map resolution must be an integer "
          "from 16 to 1024 that is a power of two."}},
        {u"/changeterrainblendres 0 0",
         nullptr,
         {"chat 0: 0 is not a valid blend map resolution.  The blend map resolution must be an integer from "
          "16 to 1024 that is a power of two."}},
        {u"/changeterrainblendres 0 -256",
         nullptr,
         {"chat 0: -256 is not a valid blend map resolution.  The blend map resolution must be an integer "
          "from 16 to 1024 that is a power of two."}},
        {u"/changeterrainblendres 3", nullptr, Invalid("/changeterrainblendres")},
        {u"/changeterrainblendres 3 256 1", nullptr, Invalid("/changeterrainblendres")},
        {u"/flairmatchshadow", nullptr, {"send 8:7191"}},
    });
}

// The chat lines of "SendChatString_GametoUI", as the UI receives them.
std::vector<std::u16string> GameChat(RecordingInterface& ui, std::function<void()> run)
{
    std::vector<std::u16string> lines;
    // The earlier handler is kept so that it can be called from the new one and put back at the
    // end.
    auto previous = ui.onMessage;
    ui.onMessage = [&lines, previous](BaseMessage& message)
    {
        auto& send = static_cast<UISendMessage&>(message);
        // The order of these tests matters: the name is read only once the id has matched, and it
        // is checked for null before a std::string is built from it, since building one from null
        // is undefined.
        if (message.msgID == UISendMessage::kID && send.name.GetString() != nullptr &&
            std::string(send.name.GetString()) == "SendChatString_GametoUI")
        {
            // A wrong channel is reported without stopping, so the text of that line is still
            // collected.
            EXPECT_EQ(0, static_cast<int32_t>(send.args.FindMember("chatChannel")->GetNumber()));
            lines.push_back(send.args.FindMember("chatVal")->GetStringW());
        }
        // Passing the message on keeps the ordinary recording of UI events working while this hook
        // is in place.
        previous(message);
    };
    run();
    // The hook holds a reference to the local lines, so it has to be removed before the function
    // returns.
    ui.onMessage = previous;
    return lines;
}

// Covers the short list, the empty list and a list too long for one chat line. A scene takes part
// as "id - name" on a row of its own under the heading.
TEST_F(SlashCommandContentTest, SceneNamesComeInChunksOfAtMost512Characters)
{
    EXPECT_EQ(std::vector<std::u16string>{u"Scenes:\n3 - Main\n7 - Caves"},
              GameChat(ui, [this] { Type(u"/getscenes"); }));
    // With no scenes the heading is still sent, alone and without a line break after it. The
    // second command name must give the same kind of list.
    scenes.clear();
    EXPECT_EQ(std::vector<std::u16string>{u"Scenes:"}, GameChat(ui, [this] { Type(u"/getscenenames"); }));
    for (uint64_t id = 1; id <= 12; ++id)
    {
        // Each name is one letter repeated, so a piece of text can be traced to its scene: id 1
        // gives b and id 12 gives m. The rows take 105 characters up to id 9 and 106 from id 10,
        // which with the heading makes 1270 characters and cannot fit in two chunks of 512.
        scenes[id] = {std::u16string(100, static_cast<char16_t>(u'a' + id)), u"", u""};
    }
    const std::vector<std::u16string> lines = GameChat(ui, [this] { Type(u"/getscenes"); });
    // Stops the test here if the list came in fewer chunks, because the checks below index the
    // first and last.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(0u, lines[0].find(u"Scenes:\n1 - "));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_LE(lines[i].size(), 512u);
        if (i > 0)
        {
            EXPECT_NE(0u, lines[i].find(u"Scenes:")) << "only the first begins with the heading";
            // Names here are letters only, so a chunk that starts with a digit was cut between
            // scenes and not in the middle of a name.
            EXPECT_TRUE(lines[i][0] >= u'0' && lines[i][0] <= u'9');
        }
    }
    // The last scene must arrive whole, which a list cut off at the limit would not manage.
    EXPECT_NE(std::u16string::npos, lines.back().find(u"12 - " + std::u16string(100, u'm')));
}

// Compares the packet byte by byte, since the event text shows no more than its size and id. The
// command needs the editor, hence the flag.
TEST_F(SlashCommandContentTest, BlueprintRequestCutsTheAccountName)
{
    editorOn = true;
    // Builds the expected packet: 7 bytes of header, then 64 bytes of name field, 71 in all. The
    // third byte, 0x23, is the 35 that the event text prints as the id.
    auto golden = [](const std::string& name)
    {
        Bytes bytes{0x04, 0x00, 0x23, 0x00, 0x00, 0x00, 0x00};
        bytes.resize(71, 0);
        for (size_t i = 0; i < name.size(); ++i)
        {
            // Characters are two bytes wide with the low byte first, and the high byte stays at
            // the zero set by resize. For "bob" the letters land at offsets 7, 9 and 11. This
            // holds for ASCII names of up to 32 characters.
            bytes[7 + 2 * i] = static_cast<uint8_t>(name[i]);
        }
        return bytes;
    };
    const std::string forty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    // The 64-byte field has room for 32 characters, and the last is kept for the terminating zero.
    // The 40-letter name is therefore cut to 31, ending in E, while a short or absent name is
    // padded with zeros.
    for (const auto& [line, bytes] : std::vector<std::pair<std::u16string, Bytes>>{
             {u"/getbbb " + UTF8ToWString(forty), golden(forty.substr(0, 31))},
             {u"/getbbb", golden("")},
             {u"/getbbb bob", golden("bob")},
         })
    {
        packets.clear();
        Type(line);
        ASSERT_EQ(1u, packets.size());
        EXPECT_EQ(bytes, packets[0]) << WStringToUTF8(line);
    }
    packets.clear();
    // The editor has to be off again: with it on, the map reload is refused with a chat line and
    // its packet would not follow.
    editorOn = false;
    Type(u"/clearusercontent");
    ASSERT_EQ(2u, packets.size()) << "the clear, then the map reload";
    EXPECT_EQ((Bytes{0x04, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00}), packets[0]);
}

// Sets the time zone for the life of the object.
class ScopedZone
{
public:
    explicit ScopedZone(const char* zone)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid afterwards.
        if (const char* old = std::getenv("TZ"))
        {
            mOld = old;
        }
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value for its local time conversions.
        tzset();
    }
    ~ScopedZone()
    {
        // An empty mOld means that TZ was not set at all, which is not the same as set to an empty
        // text, so the variable is removed in that case.
        if (mOld)
        {
            setenv("TZ", mOld->c_str(), 1);
        }
        else
        {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> mOld;
};

// Gives an environment variable a value for the life of the object and then restores the old one,
// or removes the variable if there was none. Objects for the same variable must end in the reverse
// order of their creation, as locals in one scope do.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value) : mName(name)
    {
        if (const char* old = std::getenv(name))
        {
            mOld = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (mOld)
        {
            setenv(mName, mOld->c_str(), 1);
        }
        else
        {
            unsetenv(mName);
        }
    }

private:
    // Holds the caller's pointer, not a copy, so the name must outlive the object. String literals
    // do.
    const char* mName;
    std::optional<std::string> mOld;
};

TEST_F(SlashCommandContentTest, AssetReportIsNamedByZoneFileAndLocalTimeOnTheDesktop)
{
    // The folder name contains spaces and a non-ASCII letter to exercise path handling, and the
    // fixture's address keeps it apart from other fixtures alive at the same time.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() /
        ("kyn assets \xc3\xa9 " + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(config);
    {
        // The inner block closes the file, so its text is on disk before the command looks for it.
        std::ofstream dirs(config / "user-dirs.dirs");
        // $HOME is written literally here. The expected path /home/tester/Bureau shows that the
        // command must expand it from the HOME variable set below.
        dirs << "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
    }
    ScopedVariable configHome("XDG_CONFIG_HOME", config.string());
    ScopedVariable home("HOME", "/home/tester");
    // With local time equal to UTC, the fixed clock reading gives the same 14-05-09 in the file
    // name on whatever machine runs the test.
    ScopedZone zone("UTC0");
    // 2 March 2024 14:05:09.
    system.SetCalendarClock([] { return int64_t{1709388309}; });
    // The second row refuses the zone file names, so the question is sent but no report is posted.
    RunCases({
        {u"/assetreport",
         nullptr,
         {"send 8:7018",
          "post 8:7169 at 0.1 /home/tester/Bureau/Asset report for test.qvz 2024-03-02 14-05-09.csv"}},
        {u"/assetreport",
         [](GameplayWorld& w) { static_cast<ContentWorld&>(w).zoneLoaded = false; },
         {"send 8:7018"}},
    });
    std::filesystem::remove_all(config);
}

TEST_F(SlashCommandContentTest, EffectsBubblesDistancesAndTheSpline)
{
    // Odd arguments are pinned down along with the plain ones. The third argument of /playeffect
    // stops the effect when it is 1, while off and 0 still play it, and a fourth becomes the
    // secondary id. /playFaceAnimation uses a bind number only with exactly two arguments; a third
    // sends it back to -1 and all decals. /bubble treats an unknown word as if nothing had been
    // typed, and /setenvdistances wants six numbers, neither five nor seven.
    RunCases({
        {u"/playeffect 5 glow", nullptr, {"play effect glow glow id 5 priority 2 secondary 0" + kAt}},
        {u"/playeffect 5 glow 1", nullptr, {"stop effect glow" + kAt}},
        {u"/playeffect 5 glow off", nullptr, {"play effect glow glow id 5 priority 2 secondary 0" + kAt}},
        {u"/playeffect 5 glow 0 7", nullptr, {"play effect glow glow id 5 priority 2 secondary 7" + kAt}},
        {u"/playeffect 5", nullptr, Invalid("/playeffect")},
        {u"/playFaceAnimation smile", nullptr, {"face smile bind -1 all" + kAt}},
        {u"/playFaceAnimation smile 2", nullptr, {"face smile bind 2 one" + kAt}},
        {u"/playFaceAnimation smile 2 x", nullptr, {"face smile bind -1 all" + kAt}},
        {u"/playFaceAnimation", nullptr, Invalid("/playFaceAnimation")},
        {u"/traileditor", nullptr, {"ui ToggleTrailsGUI"}},
        {u"/bubble", nullptr, {"bubble on soap special" + kAt}},
        {u"/bubble on other", nullptr, {"bubble on other special" + kAt}},
        {u"/bubble off", nullptr, {"bubble off" + kAt}},
        {u"/bubble maybe", nullptr, {"bubble on soap special" + kAt}},
        {u"/setenvdistances 10 200 300 400 500 600",
         nullptr,
         {"send 8:7139 ranges 10,200,300,400,500,600 / 10,200,300,400,500,600"}},
        {u"/setenvdistances 10 200 300 400 500", nullptr, Invalid("/setenvdistances")},
        {u"/setenvdistances 10 200 300 400 500 600 700", nullptr, Invalid("/setenvdistances")},
        {u"/spawnflycam", nullptr, {"send 5:5017", "send 1:11004 object 777 template 3146"}},
    });
    // The text built by the ResMgrMsg11017 description: six points, then the y of ups[0], green
    // and blue of colors[5], step, width, pointColors and textureLength.
    const std::string kSpline = "send 1:11017 6 points (18,280,-8.4) (17.5,280,36.7) (-7.3,280,103.7) "
                                "(-45.8,280,134.9) (-44.7,280,202.3) "
                                "(-33.2,280,282) up 1 colour 0.3,0.9 step 0.1 4 true 4";
    // Each run adds one more mesh.
    RunCases({
        {u"/spline", nullptr, {kSpline, "post 15:10009 at 1 group 22 spline node"}},
        {u"/spline again", nullptr, {kSpline, "post 15:10009 at 1 group 22 spline node"}},
    });
    // The count runs over both rows, so a second /spline must post again even though it receives
    // the same node.
    EXPECT_EQ(2u, render.posts.size());
}
} // namespace
