/*
 * Drives the commands that search for objects, roll loot, reload data, switch debug displays and
 * move maps, and compares the messages, posts, packets and chat lines they cause. ObjectsWorld
 * supplies a small scene around the player, the level's placement records, an object table and a
 * scene list. Most tests go through RunCases with a line, an optional set-up and the expected
 * events; the others loop over their own tables and must clear the recorded lists themselves. The
 * performance profiler is shared by the whole process, so the test that switches it on also
 * switches it off again.
 */
#include "DevWorld.h"

#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5002.h"
#include "kynlevel/LevelMsg7023.h"
#include "kynlevel/LevelMsg7031.h"
#include "kynlevel/LevelMsg7032.h"
#include "kynlevel/LevelMsg7042.h"
#include "kynnetclient/NetworkMsg8042.h"
#include "kynrender/RenderMsg10032.h"
#include "kynrender/RenderMsg10034.h"
#include "kynresmgr2/ResMgrDumpAllMsg.h"
#include "kynutil/PerfProfiler.h"

#include "gamemessages/GetAttr.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/ReloadAllScripts.h"
#include "gamemessages/RollCurrency.h"
#include "gamemessages/RollLoot.h"
#include "gamemessages/SpawnClient.h"
#include "gamemessages/ToggleTacArc.h"

#include <map>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// The objects around the player: id to template, name and position.
struct Thing
{
    // The value an entry has when it comes into being through indexing rather than through the
    // constructor below.
    int32_t objectTemplate = -1;
    std::u16string name;
    NiPoint3 at;
};

// A null name leaves the name key out, while an empty string stores an empty name. The two reach
// the same fallback to the object table, and objects 13 and 14 cover one each.
KynNameValue Spawner(int32_t objectTemplate, const char16_t* name = nullptr)
{
    KynNameValue config;
    config.SetInt32(u"spawntemplate", objectTemplate);
    if (name != nullptr)
    {
        config.SetWString(u"name", name);
    }
    return config;
}

class ObjectsWorld : public DevWorld
{
public:
    // An ordered map, so walking it visits the ids in ascending order.
    std::map<KYNOBJID, Thing> things;
    // The level's placement records: the configuration and the place as placed, object 15's never created
    // here and object 11 walked away from its place.
    std::map<KYNOBJID, KynNameValue> placed;
    // Has no entry for object 12, whose record also has an empty configuration and is never
    // listed.
    std::map<KYNOBJID, NiPoint3> placedAt;
    std::map<uint64_t, SceneFileRecord> scenes;
    TMapTableColumns objectRow;

    ObjectsWorld()
    {
        // The commands act for the controlled object, which sits at the origin so that distances
        // are easy to work out.
        objects.controlled = kPlayer;
        things[kPlayer] = {1, u"me", NiPoint3(0.0f, 0.0f, 0.0f)};
        // The chat lines show the first and third coordinate, here 1.50,3.25; the second differs
        // from both so that a mix-up would be seen.
        things[11] = {5, u"Brick", NiPoint3(1.5f, 2.0f, 3.25f)};
        things[12] = {7, u"Tree", NiPoint3(-4.0f, 0.0f, 1.0f)};
        // -6.125 lies exactly between two printable values, and the expected text is -6.12.
        things[13] = {5, u"Wall", NiPoint3(2.0f, 9.0f, -6.125f)};
        // Far outside the radius of 20 used by /search. It is listed all the same, because this
        // world's answer ignores the radius and the command prints whatever it is given.
        things[14] = {5, u"Far", NiPoint3(400.0f, 0.0f, 0.0f)};
        placed[11] = Spawner(9, u"Guard");
        placed[12] = KynNameValue();
        placed[13] = Spawner(4);
        placed[14] = Spawner(8, u"");
        placed[15] = Spawner(6, u"Sentry");
        placedAt[11] = NiPoint3(1.0f, 0.0f, 2.0f);
        placedAt[13] = NiPoint3(2.0f, 9.0f, -6.125f);
        placedAt[14] = NiPoint3(400.0f, 0.0f, 0.0f);
        placedAt[15] = NiPoint3(3.0f, 0.0f, 4.0f);
        // A single row that serves as the object table's entry for key 4 and gives placement 13
        // the name Fence.
        objectRow[u"Objects"][u"name"].SetWString(u"Fence");
        // The one scene that exists; a scene command with another number must be refused.
        scenes[3] = {u"Main", u"main.lvl", u"maps/main.lvl"};

        // The position is assigned only if the object is found, and an unknown id leaves the query
        // unanswered.
        objects.Answer<GetPosition>(
            [this](KYNOBJID target, GetPosition& at)
            {
                const auto found = things.find(target);
                return found != things.end() && (at.pos = found->second.at, true);
            });
        // Indexing adds a default entry for an id the map does not hold yet, with template -1 and
        // an empty name.
        objects.Answer<GetZIM>([this](KYNOBJID target, GetZIM& zim)
                               { return zim.objtemplate = things[target].objectTemplate, true; });
        objects.Answer<GetName>([this](KYNOBJID target, GetName& name)
                                { return name.name = things[target].name, true; });
        // Hands out everything but the player, who would otherwise be listed in the search.
        AnswerWith<KYNMsg5002>(
            [this](KYNMsg5002& around)
            {
                for (const auto& [id, thing] : things)
                {
                    if (id != kPlayer)
                    {
                        around.objectIDs.insert(id);
                    }
                }
                return true;
            });
        Describe<KYNMsg5002>(
            [](KYNMsg5002& around)
            { return "radius " + Number(around.radius) + " kind " + std::to_string(around.areaKind); });
        // Descending on purpose: the expected events follow this order, which shows that the
        // command keeps the order of the answer and does not sort.
        AnswerWith<LevelMsg7032>(
            [](LevelMsg7032& placements)
            {
                placements.objectIDs = {15, 14, 13, 12, 11};
                return true;
            });
        // configData points into the map instead of at a copy. That holds because map entries stay
        // where they are when others are added, and no test removes one. The found field and the
        // result carry the same value.
        AnswerWith<LevelMsg7031>(
            [this](LevelMsg7031& record)
            {
                const auto found = placed.find(record.objectID);
                record.found = found != placed.end();
                record.configData = record.found ? &found->second : nullptr;
                record.position = placedAt[record.objectID];
                return record.found;
            });
        Describe<LevelMsg7031>([](LevelMsg7031& record) { return std::to_string(record.objectID); });
        // Keys other than 4 are answered too, but with a null row. The command must then print
        // "<unknown name>", as for template 8.
        AnswerWith<KYNMsg5001>(
            [this](KYNMsg5001& row)
            {
                row.row = row.key == 4 ? &objectRow : nullptr;
                return true;
            });
        Describe<KYNMsg5001>([](KYNMsg5001& row)
                             { return WStringToUTF8(row.tableName) + " " + std::to_string(row.key); });
        AnswerWith<LevelMsg7023>([this](LevelMsg7023& answer) { return answer.sceneFiles = scenes, true; });
        Describe<LevelMsg7042>(
            [](LevelMsg7042& lod)
            {
                return std::to_string(lod.lodDistances[0]) + " " + std::to_string(lod.lodDistances[1]) + " " +
                       std::to_string(lod.lodDistances[2]);
            });
        Describe<RenderMsg10034>(
            [](RenderMsg10034& flag)
            { return "flag " + std::to_string(flag.mode) + (flag.value ? " on" : " off"); });
        Describe<RenderMsg10032>([](RenderMsg10032& pages)
                                 { return "pages " + std::to_string(pages.debugShowFlags); });
        // Two digits, first the statistics and then the detailed history, so "flags 10" means that
        // only the statistics are on.
        Describe<NetworkMsg8042>(
            [](NetworkMsg8042& flags) {
                return "flags " + std::to_string(flags.recordStatistics) +
                       std::to_string(flags.detailedHistory);
            });
        Describe<ResMgrDumpAllMsg>([](ResMgrDumpAllMsg& dump)
                                   { return "force " + std::to_string(dump.force); });

        // The items are given with 300 before 12, yet the chat is expected to list 12 first, in
        // ascending order of id.
        Record<RollLoot>(
            "roll loot",
            [](const RollLoot& roll)
            { return std::to_string(roll.table) + " for " + std::to_string(roll.looterID); },
            [](RollLoot& roll)
            {
                roll.items = {{300, 2}, {12, 1}};
                return true;
            });
        Record<RollCurrency>(
            "roll currency",
            [](const RollCurrency& roll)
            { return std::to_string(roll.iTable) + " level " + std::to_string(roll.iLevel); },
            [](RollCurrency& roll) { return roll.iCurrency = 77, true; });
        // The word "base" appears only when the flag is set, so its absence is checked as well.
        Record<GetAttr>("get attr",
                        [](const GetAttr& get) {
                            return WStringToUTF8(get.string) + (get.useBase ? " base" : "") + " of " +
                                   std::to_string(get.ID);
                        });
        Record<SpawnClient>("spawn", [](const SpawnClient& spawn)
                            { return std::to_string(spawn.templateID) + " at " + Number(spawn.distance); });
        Record<ToggleTacArc>("tac arc");
        Record<ReloadAllScripts>("reload scripts");
        // Wraps the handler that was already there. The capture copies the old one before the
        // assignment replaces it, so record calls the former handler and not this lambda.
        // NetworkMsg8042 is written to the events with its flags and goes no further; other
        // messages take the old path.
        network.onMessage = [this, record = network.onMessage](BaseMessage& message)
        {
            if (message.msgID == NetworkMsg8042::kID)
            {
                events.push_back("send 10:8042" + describe[NetworkMsg8042::kID](message));
                return;
            }
            record(message);
        };
    }
};

using SlashCommandObjectsTest = ObjectsWorld;
const std::string kAt = " @" + std::to_string(SlashWorld::kPlayer);

TEST_F(SlashCommandObjectsTest, SearchesListObjectsAndSpawnersAroundThePlayer)
{
    // The header is one chat message with a line break inside it, so it counts as a single event.
    const std::string kObjects = "chat 0: --------------------\nObjects within radius [20]: ";
    // The second argument of /search is a template filter: 5 drops the Tree, which has 7. For
    // spawners, 12.5 drops placement 14 at 400 but keeps 13, whose distance is the root of 4 + 81
    // + 37.5, about 11.1. The dropped one causes no name lookup, so the distance is tested before
    // the name. Placement 12 is read and then passed over, as it has no spawn template.
    RunCases({
        {u"/search 20 5",
         nullptr,
         {"send 5:5002 radius 20 kind 1", kObjects, "chat 0:    Brick(5):1.50,3.25 :11",
          "chat 0:    Wall(5):2.00,-6.12 :13", "chat 0:    Far(5):400.00,0.00 :14"}},
        {u"/search 20",
         nullptr,
         {"send 5:5002 radius 20 kind 1", kObjects, "chat 0:    Brick(5):1.50,3.25 :11",
          "chat 0:    Tree(7):-4.00,1.00 :12", "chat 0:    Wall(5):2.00,-6.12 :13",
          "chat 0:    Far(5):400.00,0.00 :14"}},
        {u"/search", nullptr, Invalid("/search")},
        // Every placement whatever its distance, as the level placed it, even one whose object was never
        // created here; the names from the configuration, the object table, or none.
        {u"/searchspawners 0",
         nullptr,
         {"send 8:7032", "chat 0: --------------------\nSpawners within radius [0.00]: ", "send 8:7031 15",
          "chat 0:    Sentry(6):3.00,4.00 :15", "send 8:7031 14", "send 5:5001 Objects 8",
          "chat 0:    <unknown name>(8):400.00,0.00 :14", "send 8:7031 13", "send 5:5001 Objects 4",
          "chat 0:    Fence(4):2.00,-6.12 :13", "send 8:7031 12", "send 8:7031 11",
          "chat 0:    Guard(9):1.00,2.00 :11"}},
        {u"/searchspawners 12.5",
         nullptr,
         {"send 8:7032", "chat 0: --------------------\nSpawners within radius [12.50]: ", "send 8:7031 15",
          "chat 0:    Sentry(6):3.00,4.00 :15", "send 8:7031 14", "send 8:7031 13", "send 5:5001 Objects 4",
          "chat 0:    Fence(4):2.00,-6.12 :13", "send 8:7031 12", "send 8:7031 11",
          "chat 0:    Guard(9):1.00,2.00 :11"}},
        {u"/searchspawners", nullptr, Invalid("/searchspawners")},
    });
}

TEST_F(SlashCommandObjectsTest, NamesLongerThanTheLineAreCut)
{
    things[11].name = std::u16string(120, u'x');
    Type(u"/search 20 5");
    // chat[0] is the header and chat[1] the first object, so at least two lines must exist before
    // the second is read.
    ASSERT_GE(chat.size(), 2u);
    // Three blanks and 96 characters of the name make 99. The cut takes the rest of the name
    // together with the template, position and id that would have followed.
    EXPECT_EQ(99u, chat[1].text.size());
    EXPECT_EQ(u"   " + std::u16string(96, u'x'), chat[1].text);
}

TEST_F(SlashCommandObjectsTest, ObjectAndDataCommandsSendTheirMessages)
{
    RunCases({
        {u"/rollloot 7 i",
         nullptr,
         {"roll loot 7 for 1001 @0", "chat 0: item 12 count:1", "chat 0: item 300 count:2"}},
        {u"/rollloot 7 items",
         nullptr,
         {"roll loot 7 for 1001 @0", "chat 0: item 12 count:1", "chat 0: item 300 count:2"}},
        {u"/rollloot 7 10", nullptr, {"roll currency 7 level 10 @0", "chat 0: currency 77"}},
        {u"/rollloot 7 I", nullptr, {"roll currency 7 level 0 @0", "chat 0: currency 77"}},
        {u"/rollloot 7", nullptr, Invalid("/rollloot")},
        {u"/getattr health", nullptr, {"get attr health of 1001" + kAt}},
        {u"/getattr health 1 -5",
         nullptr,
         {"get attr health base of 18446744073709551611 @18446744073709551611"}},
        {u"/getattr health 2 4294967297", nullptr, {"get attr health of 2147483647 @2147483647"}},
        {u"/getattr", nullptr, Invalid("/getattr")},
        {u"/setattr health 5", nullptr, {}},
        {u"/spawnclient 4100", nullptr, {"spawn 4100 at 0" + kAt}},
        {u"/spawnclient 4100 2.5", nullptr, {"spawn 4100 at 2.5" + kAt}},
        {u"/spawnclient", nullptr, Invalid("/spawnclient")},
        {u"/toggletacarc x", nullptr, {"tac arc" + kAt}},
        {u"/reloadphysics", nullptr, {"send 4:9001"}},
        {u"/reloadshaders now", nullptr, {"post 15:10033 at 0.1"}},
        {u"/shaders", nullptr, {"post 15:10033 at 0.1"}},
        {u"/toggleshaderflags 1 3", nullptr, {"post 15:10034 at 0.1 flag 3 on"}},
        {u"/toggleshaderflags 0 3", nullptr, {"post 15:10034 at 0.1 flag 3 off"}},
        // The switch is a number: the words on and off read as 0 and switch the flag off.
        {u"/toggleshaderflags on 3", nullptr, {"post 15:10034 at 0.1 flag 3 off"}},
        {u"/toggleshaderflags 7 3", nullptr, {"post 15:10034 at 0.1 flag 3 on"}},
        {u"/shaderflags off 12", nullptr, {"post 15:10034 at 0.1 flag 12 off"}},
        {u"/toggleshaderflags ON 3", nullptr, {"post 15:10034 at 0.1 flag 3 off"}},
        {u"/toggleshaderflags on", nullptr, Invalid("/toggleshaderflags")},
        {u"/toggleshaderflags on 3 4", nullptr, Invalid("/toggleshaderflags")},
        {u"/setterrainlod 100 200 300", nullptr, {"send 8:7042 100 200 300"}},
        {u"/setterrainlod 100 200", nullptr, Invalid("/setterrainlod")},
        {u"/reloaddb", nullptr, {}},
    });
}

// The page number picks one bit, so 3 gives 8 and 10 gives 1024. Page 20 still works, while 21 and
// 03 give 0. Page 8 also turns on the network statistics, and page 10 those and the detailed
// history.
TEST_F(SlashCommandObjectsTest, ShowDebugSendsThePagesAndNetworkFlagsLast)
{
    struct Page
    {
        std::u16string line;
        std::vector<std::string> events;
        // Whether the profiler still runs after the command. Page 1 keeps it on; other pages and
        // "off" stop it. "hide" clears the pages but leaves it running, and so do the two lines
        // that are refused.
        bool profiler;
    };
    for (const Page& c : std::vector<Page>{
             {u"/showdebug on 3", {"send 10:8042 flags 00", "send 15:10032 pages 8"}, false},
             {u"/showdebug on 1", {"send 10:8042 flags 00", "send 15:10032 pages 2"}, true},
             {u"/showdebug on 8", {"send 10:8042 flags 10", "send 15:10032 pages 256"}, false},
             {u"/showdebug on 10", {"send 10:8042 flags 11", "send 15:10032 pages 1024"}, false},
             {u"/showdebug on 20", {"send 10:8042 flags 00", "send 15:10032 pages 1048576"}, false},
             {u"/showdebug on 03", {"send 10:8042 flags 00", "send 15:10032 pages 0"}, false},
             {u"/showdebug on 21", {"send 10:8042 flags 00", "send 15:10032 pages 0"}, false},
             {u"/showdebug off", {"send 10:8042 flags 00", "send 15:10032 pages 0"}, false},
             {u"/showdebug on", {"chat 0: Invalid parameters", "parse /help showdebug" + kAt}, true},
             {u"/showdebug hide", {"send 10:8042 flags 00", "send 15:10032 pages 0"}, true},
             {u"/showdebug", Invalid("/showdebug"), true},
         })
    {
        // This loop does not use RunCases, so events of the previous line would otherwise be
        // compared again.
        events.clear();
        // The profiler runs before each case; a case that switches it off shows after the next frame.
        GetPerfProfiler().SetEnabled(true);
        GetPerfProfiler().BeginFrame();
        Type(c.line);
        // The second frame makes a switch-off by the command visible; without it IsEnabled would
        // not yet show the change.
        GetPerfProfiler().BeginFrame();
        EXPECT_EQ(c.events, events) << WStringToUTF8(c.line);
        EXPECT_EQ(c.profiler, GetPerfProfiler().IsEnabled()) << WStringToUTF8(c.line);
    }
    // Leaves the shared profiler off for the tests that run afterwards, again with a frame to make
    // the change count.
    GetPerfProfiler().SetEnabled(false);
    GetPerfProfiler().BeginFrame();
}

TEST_F(SlashCommandObjectsTest, MapTransfersRefuseInTheEditorAndCheckTheScene)
{
    // Marks the world as running inside the editor, where some transfers are refused.
    auto inEditor = [](GameplayWorld& w) { static_cast<DevWorld&>(w).editorOn = true; };
    // The refusal comes before anything else, so no scene query or packet stands in those rows,
    // and the trigger commands use the wording of the scene commands. Zone transfers, /pullterrain
    // and /lockmap are let through. Outside the editor the scene commands first fetch the scene
    // list: 99 is not in it and sends nothing, 3 is and sends the packet. For /testmap, 1100 is
    // accepted and 65536, one more than 16 bits can hold, is refused.
    RunCases({
        {u"/pushtriggers 3", inEditor, {"chat 0: Don't use /pushscene in Quillmark."}},
        {u"/pulltriggers 3", inEditor, {"chat 0: Don't use /pullscene in Quillmark."}},
        {u"/pullmap", inEditor, {"chat 0: Don't use /pullmap in Quillmark."}},
        {u"/pushmap", inEditor, {"chat 0: Don't use /pushmap in Quillmark."}},
        {u"/pushterrain", inEditor, {"chat 0: Don't use /pushterrain in Quillmark."}},
        {u"/reloadmap", inEditor, {"chat 0: Don't use /reloadmap in Quillmark."}},
        {u"/testmap 12", inEditor, {"chat 0: Don't use /testmap in Quillmark."}},
        {u"/pullzone", inEditor, {"packet 12 id 12", "chat 0: Requesting zone pull..."}},
        {u"/pushzone",
         inEditor,
         {"packet 12 id 10", "chat 0: Requesting pushzone permission from server..."}},
        {u"/pullterrain", inEditor, {"packet 12 id 12", "chat 0: Requesting terrain pull..."}},
        {u"/lockmap", inEditor, {"packet 8 id 13", "chat 0: Requesting for map to be locked..."}},
        {u"/pushscene 99",
         nullptr,
         {"send 8:7023",
          "chat 0: Your scene number was invalid. Use '/getscenes' to get all of the IDs and names"}},
        {u"/pushscene 3",
         nullptr,
         {"send 8:7023", "packet 12 id 10", "chat 0: Requesting push scene permission from server..."}},
        {u"/pushtriggers 3",
         nullptr,
         {"send 8:7023", "packet 12 id 10", "chat 0: Requesting push triggers permission from server..."}},
        {u"/pullscene 3", nullptr, {"send 8:7023", "packet 12 id 12", "chat 0: Requesting scene pull..."}},
        {u"/pulltriggers 3",
         nullptr,
         {"send 8:7023", "packet 12 id 12", "chat 0: Requesting trigger pull..."}},
        {u"/pullscene", nullptr, Invalid("/pullscene")},
        {u"/pullscene 3 4", nullptr, Invalid("/pullscene")},
        {u"/testmap 65536", nullptr, {"chat 1: Invalid Map, unable to /testmap to it."}},
        {u"/testmap 1100", nullptr, {"chat 1: SHCM_REQUESTING_MAP_CHANGE"}},
        {u"/testmap", nullptr, {}},
        {u"/reloadmap",
         nullptr,
         {"reload scripts" + kAt, "packet 7 id 9", "chat 0: SHCM_REQUESTING_MAP_RELOAD",
          "send 1:11014 force 0"}},
        {u"/generatenavmesh", nullptr, {}},
    });
}

// Complements the table above, which sees only size and id of a packet: "packet 12" is the 7-byte
// header with a 5-byte body, "packet 8" a body of one byte and "packet 7" none.
TEST_F(SlashCommandObjectsTest, MapTransferPacketsHaveTheirGoldenBytes)
{
    // Puts the header with the given id in its third byte in front of the body. Body values are
    // already single bytes, so the caller writes numbers lowest byte first.
    auto packet = [](uint8_t id, std::vector<uint8_t> body)
    {
        Bytes bytes{0x04, 0x00, id, 0x00, 0x00, 0x00, 0x00};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    struct Golden
    {
        std::u16string line;
        Bytes bytes;
    };
    // The /lockmap row is spelled out in full, so one expectation does not depend on the helper.
    // In ids 10 (push) and 12 (pull) the first body byte is the kind: 0 map, 1 scene, 2 terrain, 3
    // zone, 4 triggers. The scene number follows in four bytes, so scene 3 is 3, 0, 0, 0, and it
    // stays zero for kinds without a scene.
    for (const Golden& c : std::vector<Golden>{
             {u"/lockmap", {0x04, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x01}},
             {u"/unlockmap", packet(13, {0})},
             {u"/reloadmap", packet(9, {})},
             {u"/pushmap", packet(10, {0, 0, 0, 0, 0})},
             {u"/pullmap", packet(12, {0, 0, 0, 0, 0})},
             {u"/pushscene 3", packet(10, {1, 3, 0, 0, 0})},
             {u"/pullscene 3", packet(12, {1, 3, 0, 0, 0})},
             {u"/pushterrain", packet(10, {2, 0, 0, 0, 0})},
             {u"/pullterrain", packet(12, {2, 0, 0, 0, 0})},
             {u"/pushzone", packet(10, {3, 0, 0, 0, 0})},
             {u"/pullzone", packet(12, {3, 0, 0, 0, 0})},
             {u"/pushtriggers 3", packet(10, {4, 3, 0, 0, 0})},
             {u"/pulltriggers 3", packet(12, {4, 3, 0, 0, 0})},
         })
    {
        // Each line is judged by its own packet, so the previous one has to go first.
        packets.clear();
        Type(c.line);
        // Ends the test if the count is wrong, since packets[0] may not exist then.
        ASSERT_EQ(1u, packets.size()) << WStringToUTF8(c.line);
        EXPECT_EQ(c.bytes, packets[0]) << WStringToUTF8(c.line);
    }
}

// The data cache reload as every interface of the table hears it.
class ReloadRecorder : public RecordingInterface
{
public:
    // Takes the place of the database interface in the table for the length of one test.
    ReloadRecorder() : RecordingInterface(KYN_INTERFACE_DATABASE) {}
    // Both ids are written as signed numbers, so -1 stays readable as -1 and does not turn into a
    // huge positive value.
    void ReloadFromDataCache(int64_t objectId, int32_t templateId) override
    {
        reloads.push_back(std::to_string(objectId) + " " + std::to_string(templateId));
    }
    std::vector<std::string> reloads;
};

TEST_F(SlashCommandObjectsTest, ReloadDBReadsSignExtendedIds)
{
    ReloadRecorder data;
    // The table is given the address of a local object, so the object must be taken out again
    // before the function ends.
    table.RegisterInterface(&data);
    // A single argument is the template id, and the object id is then -1. With two, the object
    // comes first. An object id too large for 32 bits stops at 2147483647, and without arguments
    // no reload is heard.
    for (const auto& [line, reload] : std::vector<std::pair<std::u16string, std::vector<std::string>>>{
             {u"/reloaddb 0 -1", {"0 -1"}},
             {u"/reloaddb -1", {"-1 -1"}},
             {u"/reloaddb 4294967297 12", {"2147483647 12"}},
             {u"/reloaddb", {}},
         })
    {
        data.reloads.clear();
        Type(line);
        // A mismatch is reported but does not leave the function, so the loop goes on and the
        // unregistering below is still reached.
        EXPECT_EQ(reload, data.reloads) << WStringToUTF8(line);
    }
    table.UnregisterInterface(&data);
}
} // namespace
