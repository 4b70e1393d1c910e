/*
 * Tests the build-mode interface from outside, by sending it messages and reading back their
 * result fields, the lines it sends to the UI and the log. The fixture registers the interface in
 * a table beside recording neighbours, whose answers come from fixture members that a test sets. A
 * test fills the game-data rows it needs, calls Startup, then sends its messages through the
 * table. Handling and outcome are checked separately, since a message can be answered true and
 * still change nothing.
 */
#include "kynruzadezoreru/KYNBBBInterface.h"
#include "kynruzadezoreru/B3Color.h"
#include "kynruzadezoreru/BBBDeactivateMsg.h"
#include "kynruzadezoreru/BBBGetBrickColorMsg.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"
#include "kynruzadezoreru/BBBLoadModelFileMsg.h"
#include "kynruzadezoreru/BBBMsg2001.h"
#include "kynruzadezoreru/BBBMsg2002.h"
#include "kynruzadezoreru/BBBMsg2003.h"
#include "kynruzadezoreru/BBBMsg2005.h"
#include "kynruzadezoreru/BBBMsg2006.h"
#include "kynruzadezoreru/BBBMsg2007.h"
#include "kynruzadezoreru/BBBMsg2008.h"
#include "kynruzadezoreru/BBBMsg2010.h"
#include "kynruzadezoreru/BBBMsg2011.h"
#include "kynruzadezoreru/BBBMsg2013.h"
#include "kynruzadezoreru/BBBMsg2014.h"
#include "kynruzadezoreru/BBBMsg2017.h"
#include "kynruzadezoreru/BBBMsg2018.h"
#include "kynruzadezoreru/BBBMsg2019.h"
#include "kynruzadezoreru/BBBMsg2020.h"
#include "kynruzadezoreru/BBBMsg2021.h"
#include "kynruzadezoreru/BBBMsg2022.h"
#include "kynruzadezoreru/BBBMsg2023.h"
#include "kynruzadezoreru/BBBMsg2024.h"
#include "kynruzadezoreru/BBBMsg2025.h"
#include "kynruzadezoreru/BBBMsg2026.h"
#include "kynruzadezoreru/BBBMsg2027.h"
#include "kynruzadezoreru/BBBMsg2028.h"
#include "kynruzadezoreru/BBBMsg2029.h"
#include "kynruzadezoreru/BBBMsg2030.h"
#include "kynruzadezoreru/BBBMsg2031.h"
#include "kynruzadezoreru/BBBMsg2032.h"
#include "kynruzadezoreru/BBBMsg2033.h"
#include "kynruzadezoreru/BBBMsg2034.h"
#include "kynruzadezoreru/BBBMsg2035.h"
#include "kynruzadezoreru/BBBMsg2036.h"
#include "kynruzadezoreru/BBBMsg2037.h"
#include "kynruzadezoreru/BBBMsg2038.h"
#include "kynruzadezoreru/BBBMsg2039.h"
#include "kynruzadezoreru/BBBMsg2040.h"
#include "kynruzadezoreru/BBBUseInventoryItemMsg.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetCurrentActivity.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/IsDead.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/LocalCharacterFake.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kLocalCharacter = 1001;

// One game-data row of one table: int32 and float columns by name.
std::shared_ptr<TMapTableColumns> Row(const std::u16string& table,
                                      std::initializer_list<std::pair<const char16_t*, int32_t>> ints,
                                      std::initializer_list<std::pair<const char16_t*, float>> floats = {})
{
    auto row = std::make_shared<TMapTableColumns>();
    // The row is keyed by table name first and column name second. A column that isn't listed
    // stays absent, which the colour test relies on to see what a missing alpha reads as.
    THashColumnValues& columns = (*row)[table];
    for (const auto& [name, value] : ints)
    {
        columns[name].SetInt32(value);
    }
    for (const auto& [name, value] : floats)
    {
        columns[name].SetFloat(value);
    }
    return row;
}

// The build-mode interface among recorded neighbours: resources 1, game objects 5 (answering the game-data
// tables, the local character and its state), level 8 and UI 14, whose chat lines and tooltips are kept.
class BuildModeInterfaceTest : public ::testing::Test
{
protected:
    BuildModeInterfaceTest()
        : resources(1, nullptr, &log), objects(5, nullptr, &log), level(8, nullptr, &log),
          ui(14, nullptr, &log), bbb(&table)
    {
        // Tests send through the table, so bbb must be registered along with its neighbours.
        // Startup isn't called here: a test that fills the game-data tables does so before calling
        // it.
        for (KYNMainInterface* neighbour :
             std::initializer_list<KYNMainInterface*>{&resources, &objects, &level, &ui, &bbb})
        {
            table.RegisterInterface(neighbour);
        }
        character.otherObjects = [this](GameMsgWrapperBase& wrapper) { return AnswerGameData(wrapper); };
        // The lambda reads editorActive at the time of the question, so a test can switch the
        // editor on or off after construction.
        level.Answer<LevelIsQMActiveMsg>([this](LevelIsQMActiveMsg&) { return editorActive; });
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID != UISendMessage::kID)
            {
                return;
            }
            auto& send = static_cast<UISendMessage&>(message);
            const std::string service = send.name.GetString();
            if (service != "SendChat" && service != "ToggleTooltip")
            {
                return;
            }
            // The two UI calls carry their text under different argument names. A kept line is the
            // call's name, a space and the text, for example "ToggleTooltip
            // BBB_CANT_BUILD_WHILE_SMASHED".
            const char* text = service == "SendChat" ? "chatVal" : "strDialogText";
            uiLines.push_back(service + " " + WStringToString(send.args.GetMember(text).GetStringW()));
        };
        // The log capture is shared by the whole process, so lines left by an earlier test would
        // otherwise be counted in this one.
        KynLogCapture::Get().Clear();
    }
    // The body runs before the members are destroyed, so bbb shuts down while the table and the
    // neighbours still exist. A test may already have called Shutdown itself, so the call has to
    // be repeatable.
    ~BuildModeInterfaceTest() override
    {
        bbb.Shutdown();
        table.UnregisterInterface(&bbb);
    }

    // The game data tables, asked of the game-object interface itself.
    bool AnswerGameData(GameMsgWrapperBase& wrapper)
    {
        GameMessageBase& message = wrapper.GetGameMessage();
        // Only a data request addressed to object 0 is taken; false leaves any other message
        // unanswered here.
        if (wrapper.targetID != 0 || message.messageID != GetDataCacheObjects::kID)
        {
            return false;
        }
        auto& query = static_cast<GetDataCacheObjects&>(message);
        int32_t key = 0;
        // A table no test has filled is still answered true, with no rows. The keys are a running
        // count 0, 1, 2 in list order, not the row's own id column, so rows that repeat a value
        // are all passed on.
        for (const auto& row : tables[query.type])
        {
            query.objects.emplace(KynNamedValue(u"id", key++), row);
        }
        return true;
    }

    // Goes through the table by interface id, as a neighbour's message would. The result says
    // whether the message was handled, not whether it had any effect.
    bool Send(BaseMessage& message)
    {
        return table.SendInterfaceMessage(KYN_INTERFACE_BBB, &message, KYN_MSG_SITE);
    }
    bool Active()
    {
        BBBMsg2003 active;
        Send(active);
        return active.active;
    }

    // Order matters here: log and table come before the interfaces that are given their addresses,
    // and objects before character, which is built on it. Destruction runs the other way round, so
    // bbb goes before its neighbours and the table.
    InterfaceLog log;
    KYNInterfaceTable table;
    RecordingInterface resources;
    RecordingInterface objects;
    RecordingInterface level;
    RecordingInterface ui;
    KYNBBBInterface bbb;
    LocalCharacterFake character{objects, kLocalCharacter};
    // Rows by table name, in the order they are handed out. That order decides the outcome where
    // several rows share a key.
    std::map<std::u16string, std::vector<std::shared_ptr<TMapTableColumns>>> tables;
    std::vector<std::string> uiLines;
    bool editorActive = false;
};

struct SwitchCase
{
    uint32_t id;
    // Builds a fresh message of the case's own type, with its default fields, each time it is
    // called.
    std::function<std::unique_ptr<BaseMessage>()> make;
    bool handled;
};

template <typename Message> SwitchCase Case(bool handled)
{
    return {Message::kID, [] { return std::make_unique<Message>(); }, handled};
}

// A message that counts its deletions, under the id it is given.
struct CountingMessage : BaseMessage
{
    // The counter belongs to the test and is held by reference, so it must outlive the message,
    // including one that is still waiting in the table.
    CountingMessage(uint32_t id, int& deleted) : BaseMessage(id), mDeleted(deleted) {}
    ~CountingMessage() override { ++mDeleted; }
    int& mDeleted;
};
} // namespace

// Sends one default message for each id from 2001 to 2040 and compares the answer with the table.
// The messages go to one running interface in id order, so an entry at 2001 is already in effect
// when later ones arrive.
TEST_F(BuildModeInterfaceTest, AnswersTheHandledIdsOfTheBlockAndNoOther)
{
    bbb.Startup();
    const std::vector<SwitchCase> cases = {
        Case<BBBMsg2001>(true),          Case<BBBMsg2002>(true),  Case<BBBMsg2003>(true),
        Case<BBBDeactivateMsg>(true),    Case<BBBMsg2005>(true),  Case<BBBMsg2006>(true),
        Case<BBBMsg2007>(true),          Case<BBBMsg2008>(false), Case<BBBLoadModelFileMsg>(true),
        Case<BBBMsg2010>(true),          Case<BBBMsg2011>(true),  Case<BBBUseInventoryItemMsg>(true),
        Case<BBBMsg2013>(true),          Case<BBBMsg2014>(true),  Case<BBBGetRGBForBRIKColorIDMsg>(true),
        Case<BBBGetBrickColorMsg>(true), Case<BBBMsg2017>(true),  Case<BBBMsg2018>(true),
        Case<BBBMsg2019>(false),         Case<BBBMsg2020>(false), Case<BBBMsg2021>(true),
        Case<BBBMsg2022>(true),          Case<BBBMsg2023>(true),  Case<BBBMsg2024>(true),
        Case<BBBMsg2025>(true),          Case<BBBMsg2026>(false), Case<BBBMsg2027>(false),
        Case<BBBMsg2028>(false),         Case<BBBMsg2029>(false), Case<BBBMsg2030>(false),
        Case<BBBMsg2031>(false),         Case<BBBMsg2032>(false), Case<BBBMsg2033>(false),
        Case<BBBMsg2034>(false),         Case<BBBMsg2035>(false), Case<BBBMsg2036>(true),
        Case<BBBMsg2037>(false),         Case<BBBMsg2038>(true),  Case<BBBMsg2039>(true),
        Case<BBBMsg2040>(true),
    };
    // 2001 to 2040 is 40 ids. With the position check in the loop, this catches a case that is
    // left out, doubled or out of place: index 0 must be 2001 and index 39 must be 2040.
    ASSERT_EQ(cases.size(), 40u);
    for (size_t index = 0; index < cases.size(); ++index)
    {
        EXPECT_EQ(cases[index].id, 2001 + index);
        const std::unique_ptr<BaseMessage> message = cases[index].make();
        EXPECT_EQ(Send(*message), cases[index].handled) << cases[index].id;
    }
    // The ids just past either end of the block, 2041 and 2000, must be refused.
    BaseMessage outside(2041);
    EXPECT_FALSE(Send(outside));
    BaseMessage before(2000);
    EXPECT_FALSE(Send(before));
}

TEST_F(BuildModeInterfaceTest, RunDeletesEveryPostHandledOrNotAndRequestsTheArchiveOnce)
{
    bbb.Startup();
    int deleted = 0;
    table.PostInterfaceMessage(KYN_INTERFACE_BBB, 0.5f,
                               std::make_unique<CountingMessage>(BBBMsg2005::kID, deleted), KYN_MSG_SITE);
    table.PostInterfaceMessage(KYN_INTERFACE_BBB, 0.5f, std::make_unique<CountingMessage>(2099, deleted),
                               KYN_MSG_SITE);
    std::vector<std::string> requested;
    // The handler only records the request and never completes it, so the second Run happens with
    // the archive still outstanding and must not ask again.
    resources.onMessage = [&requested](BaseMessage& message)
    {
        if (message.msgID == ResMgrRequestResourceMsg::kID)
        {
            auto& request = static_cast<ResMgrRequestResourceMsg&>(message);
            EXPECT_EQ(request.resourceKind, ResMgrRequestResourceMsg::kKindRawFile);
            requested.push_back(request.fileName);
        }
    };
    bbb.Run(16, 0.016f);
    bbb.Run(32, 0.016f);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(bbb.GetManager()->GetBuildingMode(), 2);
    ASSERT_EQ(requested.size(), 1u);
    // Only the start and the end of the path are checked, so the folder in between may differ from
    // one setup to another.
    EXPECT_TRUE(requested[0].ends_with("/brickdb.zip")) << requested[0];
    EXPECT_EQ(requested[0].front(), '/');
}

TEST_F(BuildModeInterfaceTest, EntersAndLeavesOnlyInTheRightState)
{
    bbb.Startup();
    EXPECT_FALSE(Active());
    // Leaving while inactive is answered true and has no effect.
    BBBDeactivateMsg leaveEarly;
    EXPECT_TRUE(Send(leaveEarly));
    EXPECT_FALSE(Active());

    // Re-entry before any entry uses the defaults.
    BBBMsg2002 again;
    EXPECT_TRUE(Send(again));
    EXPECT_TRUE(Active());
    const BBBMsg2001& entry = bbb.GetManager()->GetEntryMessage();
    EXPECT_EQ(entry.placementKind, 0);
    EXPECT_EQ(entry.propertyObject, 0u);
    EXPECT_EQ(entry.position, NiPoint3::ZERO);
    EXPECT_EQ(entry.rotation, NiQuaternion::IDENTITY);

    // A second entry changes nothing.
    BBBMsg2001 enter;
    enter.placementKind = 1;
    EXPECT_TRUE(Send(enter));
    EXPECT_EQ(bbb.GetManager()->GetEntryMessage().placementKind, 0);

    // Build mode has to be left first, because an entry sent while active is ignored and the
    // stored entry would stay as it was.
    BBBDeactivateMsg leave;
    EXPECT_TRUE(Send(leave));
    EXPECT_FALSE(Active());

    // A property entry without a property is an entry in place.
    enter.placementKind = 2;
    EXPECT_TRUE(Send(enter));
    EXPECT_EQ(bbb.GetManager()->GetEntryMessage().placementKind, 1);
}

// Each row sets its own condition plus those checked after it, so the single line that appears
// shows which check came first. The first row has all three set and must give only the editor's
// chat line; the second drops the editor and must give the smashed tooltip.
TEST_F(BuildModeInterfaceTest, RefusesTheEntryInOrderAndStillAnswersTrue)
{
    struct Refusal
    {
        const char* name;
        bool editor;
        bool smashed;
        int32_t activity;
        std::vector<std::string> lines;
    };
    const Refusal refusals[] = {
        {"editor first", true, true, 3, {"SendChat You can't Ruzad Ez Oreru while you are Quillmarking."}},
        {"smashed before busy", false, true, 3, {"ToggleTooltip BBB_CANT_BUILD_WHILE_SMASHED"}},
        {"busy", false, false, 3, {"ToggleTooltip BBB_FINISH_WHAT_YOU_ARE_DOING_FIRST"}},
    };
    bbb.Startup();
    for (const Refusal& refusal : refusals)
    {
        editorActive = refusal.editor;
        character.dead = refusal.smashed;
        character.activity = refusal.activity;
        uiLines.clear();
        BBBMsg2001 enter;
        // The refusal is still a handled message, so a caller can learn the outcome only by asking
        // for the active state.
        EXPECT_TRUE(Send(enter)) << refusal.name;
        EXPECT_EQ(uiLines, refusal.lines) << refusal.name;
        EXPECT_FALSE(Active()) << refusal.name;
    }
}

TEST_F(BuildModeInterfaceTest, MapsBricksAndTemplatesFirstRowWins)
{
    // Object 3 has two bricks and brick 3001 has two objects, so both directions have a duplicate
    // to resolve.
    tables[u"BrickIDTable"] = {Row(u"BrickIDTable", {{u"KVObjectID", 3}, {u"BRIKBrickID", 3001}}),
                               Row(u"BrickIDTable", {{u"KVObjectID", 3}, {u"BRIKBrickID", 3002}}),
                               Row(u"BrickIDTable", {{u"KVObjectID", 4}, {u"BRIKBrickID", 3001}})};
    bbb.Startup();
    // The list keeps row order and repeats: 3001 appears twice.
    EXPECT_EQ(bbb.GetBrickIDList(), (std::vector<int32_t>{3001, 3002, 3001}));

    BBBMsg2013 brick;
    brick.objectID = 3;
    Send(brick);
    // The first row for object 3 wins, so 3002 is never returned for it. In the other direction
    // 3002 still leads back to 3, and 3001 gives 3 rather than 4.
    EXPECT_EQ(brick.brickID, 3001);
    BBBMsg2014 object;
    object.brickID = 3001;
    Send(object);
    EXPECT_EQ(object.objectID, 3);
    object.brickID = 3002;
    Send(object);
    EXPECT_EQ(object.objectID, 3);

    // The two directions differ on an unknown id. Both give -1, but only the lookup from brick to
    // object writes a log line.
    KynLogCapture::Get().Clear();
    brick.objectID = 99;
    Send(brick);
    EXPECT_EQ(brick.brickID, -1);
    EXPECT_TRUE(KynLogCapture::Get().lines.empty());
    object.brickID = 77;
    Send(object);
    EXPECT_EQ(object.objectID, -1);
    ASSERT_EQ(KynLogCapture::Get().lines.size(), 1u);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Missing gameID for BrikBrick ID 77", 3));
}

TEST_F(BuildModeInterfaceTest, NamesObjectKindsExactly)
{
    bbb.Startup();
    BBBMsg2038 name;
    name.kind = 4852;
    Send(name);
    EXPECT_EQ(name.name, u"Bouncer");
    name.kind = 1;
    Send(name);
    // The same message is sent again, so the empty name also shows that an unknown kind overwrites
    // the earlier "Bouncer".
    EXPECT_EQ(name.name, u"");
    BBBMsg2039 kind;
    kind.name = u"Smashable";
    Send(kind);
    EXPECT_EQ(kind.kind, 4648);
    kind.name = u"bouncer";
    Send(kind);
    // Matching is case-sensitive: "bouncer" isn't found, and -1 replaces the 4648 left by the
    // previous query.
    EXPECT_EQ(kind.kind, -1);
}

TEST_F(BuildModeInterfaceTest, FindsTheModelFileOfAnItem)
{
    objects.Answer<KYNGetUserModelFileNamesMsg>(
        [](KYNGetUserModelFileNamesMsg& names)
        {
            names.modelFile = names.modelID == 55 ? u"BrickModels/UserMade/55.lxfml" : u"";
            return true;
        });
    // Template 6662 is left out on purpose of the lookup below: at() throws for an unknown key, so
    // the test fails if the component data is asked for when the user's model file should be used.
    std::map<int32_t, std::pair<int32_t, std::u16string>> templates = {
        {7001, {2, u"assets\\models\\red_car.nif"}}, {7002, {5, u"x.nif"}}};
    objects.Answer<KYNGetTemplateComponentDataMsg>(
        [&templates](KYNGetTemplateComponentDataMsg& query)
        {
            const auto& [buildTypes, asset] = templates.at(query.templateID);
            auto item = Row(u"ItemComponent", {{u"buildTypes", buildTypes}});
            auto render = std::make_shared<TMapTableColumns>();
            (*render)[u"RenderComponent"][u"render_asset"].SetString(WStringToString(asset));
            // The item and render columns arrive as two separate rows under different keys, so the
            // reader has to find each by its table name.
            query.rows.emplace(KynNamedValue(u"id", 1), item);
            query.rows.emplace(KynNamedValue(u"id", 2), render);
            return true;
        });
    bbb.Startup();
    struct FileCase
    {
        int32_t itemTemplate;
        std::u16string fileName;
    };
    // For 7001 the asset path loses its folders and its extension: red_car.nif becomes
    // brickModels/red_car.qbxml. 7002 has a render asset too, but its buildTypes of 5 yields an
    // empty name where 2 yields a file.
    const FileCase cases[] = {
        {6662, u"BrickModels/UserMade/55.lxfml"}, {7001, u"brickModels/red_car.qbxml"}, {7002, u""}};
    for (const FileCase& c : cases)
    {
        BBBMsg2036 file;
        file.itemTemplate = c.itemTemplate;
        // Item 55 has a user model file in all three cases, so the results for 7001 and 7002 show
        // that the template decides whether it is used.
        file.itemID = 55;
        EXPECT_TRUE(Send(file));
        EXPECT_EQ(file.fileName, c.fileName) << c.itemTemplate;
    }
}

TEST_F(BuildModeInterfaceTest, AnswersColoursFromTheFirstRowOfEachKey)
{
    // Ids 5 and 6 share palette id 21, with different red and alpha values so that the winning row
    // can be told apart.
    tables[u"BrickColors"] = {
        Row(u"BrickColors", {{u"id", 5}, {u"brikpaletteid", 21}},
            {{u"red", 0.5f}, {u"green", 0.25f}, {u"blue", 1.0f}}),
        Row(u"BrickColors", {{u"id", 6}, {u"brikpaletteid", 21}}, {{u"red", 0.9f}, {u"alpha", 0.5f}}),
        Row(u"BrickColors", {{u"id", 7}, {u"brikpaletteid", 40}}, {{u"alpha", 0.3f}})};
    bbb.Startup();
    // Startup alone doesn't create the colour table; it exists once the first colour query below
    // has been answered.
    EXPECT_EQ(B3Color::Get(), nullptr);

    BBBGetRGBForBRIKColorIDMsg brick;
    brick.brickColorID = 21;
    Send(brick);
    EXPECT_EQ(brick.red, 0.5f);
    EXPECT_EQ(brick.green, 0.25f);
    EXPECT_EQ(brick.blue, 1.0f);
    // Row 5 has no alpha column, and a missing alpha reads as 1. Had row 6 won, red would be 0.9
    // and alpha 0.5.
    EXPECT_EQ(brick.alpha, 1.0f);
    ASSERT_NE(B3Color::Get(), nullptr);

    BBBMsg2017 toBrick;
    toBrick.gameColorID = 6;
    Send(toBrick);
    // Game id 6 is unique and so keeps its own row, yet going back from 21 gives 5, the first row.
    // The two conversions are therefore not inverses.
    EXPECT_EQ(toBrick.brickColorID, 21);
    BBBMsg2018 toGame;
    toGame.brickColorID = 21;
    Send(toGame);
    EXPECT_EQ(toGame.gameColorID, 5);

    BBBGetBrickColorMsg game;
    game.gameColorID = 7;
    Send(game);
    EXPECT_EQ(game.alpha, 0.3f);

    KynLogCapture::Get().Clear();
    BBBGetRGBForBRIKColorIDMsg unknown;
    unknown.brickColorID = 99;
    Send(unknown);
    EXPECT_EQ(unknown.red + unknown.green + unknown.blue + unknown.alpha, 0.0f);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Missing color for brik colorID 99", 3));
    toBrick.gameColorID = 99;
    Send(toBrick);
    EXPECT_EQ(toBrick.brickColorID, -1);
    toGame.brickColorID = 99;
    Send(toGame);
    EXPECT_EQ(toGame.gameColorID, -1);
    BBBGetBrickColorMsg unknownGame;
    unknownGame.gameColorID = 99;
    // The fields are filled beforehand so that an untouched message can be recognised: 4 times
    // 0.75 is 3. An unknown brick colour ends with zeros instead, while an unknown game colour
    // leaves the sender's values alone.
    unknownGame.red = unknownGame.green = unknownGame.blue = unknownGame.alpha = 0.75f;
    Send(unknownGame);
    EXPECT_EQ(unknownGame.red + unknownGame.green + unknownGame.blue + unknownGame.alpha, 3.0f)
        << "left as sent";
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Missing color for game colorID 99", 3));

    bbb.Shutdown();
    EXPECT_EQ(B3Color::Get(), nullptr);
    EXPECT_EQ(bbb.GetManager(), nullptr);
    // A second Shutdown, with the manager already gone, must do no harm; the fixture's destructor
    // calls it once more.
    bbb.Shutdown();
}
