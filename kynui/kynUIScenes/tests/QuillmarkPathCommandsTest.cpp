// The world editor's front with its path, NPC creator and mission editor commands: each command with its
// fields becomes the messages (with their fields and priorities) and movie calls the rows below list, read
// from recording neighbours; commands short of the fields they read do nothing.
#include "PanelSceneFixture.h"

#include "kynUIScenes/Quillmark/QuillmarkPathCommands.h"
#include "kynUIScenes/Quillmark/QuillmarkPathTables.h"
#include "kynUIScenes/Quillmark/UIScene_Level_Editor.h"

#include "client/GetCfgDataMsg.h"
#include "kynlevel/ApplyNPCInventoryEditsQMMsg.h"
#include "kynlevel/CreateNPCRenderComponentQMMsg.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelMsg7095.h"
#include "kynlevel/LevelMsg7098.h"
#include "kynlevel/LevelMsg7099.h"
#include "kynlevel/LevelMsg7103.h"
#include "kynlevel/LevelMsg7198.h"
#include "kynlevel/LevelMsg7199.h"
#include "kynlevel/LevelMsg7200.h"
#include "kynlevel/LevelMsg7209.h"
#include "kynlevel/LevelMsg7219.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMLoadSpawnerNetworkObjectsMsg.h"
#include "kynlevel/QMMsg7201.h"
#include "kynlevel/QMMsg7202.h"
#include "kynlevel/QMMsg7203.h"
#include "kynlevel/QMMsg7204.h"
#include "kynlevel/QMMsg7210.h"
#include "kynlevel/QMMsg7212.h"
#include "kynlevel/QMMsg7213.h"
#include "kynlevel/QMMsg7214.h"
#include "kynlevel/QMMsg7221.h"
#include "kynlevel/QMMsg7223.h"
#include "kynlevel/SetRacingAttsQMMsg.h"
#include "kynlevel/SubmitNPCComponentsQMMsg.h"
#include "kynlevel/SubmitNPCMannikComponentQMMsg.h"
#include "kynlevel/SubmitNPCObjectQMMsg.h"
#include "kynui/UIUpdatePathListMsg.h"
#include "kynui/UIUpdatePropertyPathAttributesMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"
#include "platform/movie/GFxEvent.h"

#include <sstream>

namespace
{
using Lines = std::vector<std::string>;
const std::string FS(1, '\x1d');

// File-level, because FakeClock is a plain function and has no fixture to read from. A case moves
// the time by changing it, and the fixture sets it back.
int64_t now = 1700000000;
int64_t FakeClock()
{
    return now;
}

// The fields of a message the rows look at, "|" between them.
class FieldText
{
public:
    template <typename Value> FieldText& operator<<(const Value& value)
    {
        // The bar goes in front of a value unless it is the first, so an empty field still shows:
        // "a", "" and "c" give "a||c". A message whose only field is empty gives an empty text.
        if (!first)
            text << "|";
        first = false;
        text << value;
        return *this;
    }
    // These overloads win over the template for their exact types. Without them a uint8_t would be
    // written as a character instead of a number; bool is written as 1 or 0.
    FieldText& operator<<(const std::u16string& value) { return *this << WStringToString(value); }
    FieldText& operator<<(bool value) { return *this << (value ? 1 : 0); }
    FieldText& operator<<(uint8_t value) { return *this << int{value}; }
    std::string str() const { return text.str(); }

private:
    std::ostringstream text;
    bool first = true;
};

template <typename Message> const Message& As(const BaseMessage& message)
{
    // The cast is unchecked, so the caller must have established the type by msgID first, as the
    // case labels in Describe do.
    return static_cast<const Message&>(message);
}

// "<id>" and, for a message with fields, a blank and its fields.
std::string Describe(const BaseMessage& message)
{
    // The ids are the contract with the rows: a message without a case below gives its id alone,
    // and its fields go unchecked until a case is added. The order of the fields within a case is
    // the order in which the rows have to list them.
    FieldText f;
    switch (message.msgID)
    {
    case QMMsg7201::kID:
        f << As<QMMsg7201>(message).value;
        break;
    case QMMsg7202::kID:
        f << As<QMMsg7202>(message).text;
        break;
    case LevelCreatePathMsg::kID:
        f << As<LevelCreatePathMsg>(message).name << As<LevelCreatePathMsg>(message).pathType;
        break;
    case LevelMsg7199::kID:
        f << As<LevelMsg7199>(message).sourceName << As<LevelMsg7199>(message).newName;
        break;
    case LevelMsg7200::kID:
        f << As<LevelMsg7200>(message).name;
        break;
    case LevelMsg7198::kID:
        f << As<LevelMsg7198>(message).oldName << As<LevelMsg7198>(message).newName;
        break;
    case QMMsg7203::kID:
        f << As<QMMsg7203>(message).value;
        break;
    case QMMsg7204::kID:
        f << As<QMMsg7204>(message).text << As<QMMsg7204>(message).value;
        break;
    case LevelMsg7209::kID:
        f << As<LevelMsg7209>(message).value;
        break;
    case QMMsg7210::kID:
        f << As<QMMsg7210>(message).text;
        break;
    case QMMsg7212::kID:
    {
        const auto& p = As<QMMsg7212>(message);
        // The zone is written as map, instance and clone. value3 stands before the two texts here
        // although "pprp" carries it after them, so a row's expected text is not the argument's
        // order with bars.
        f << p.pathName << p.value1 << p.value2 << p.zoneID.mapID << p.zoneID.instanceID << p.zoneID.cloneID
          << p.sizeCode << p.value3 << p.text1 << p.text2 << p.value4 << p.value5 << p.value6 << p.value7
          << p.point.x << p.point.y << p.point.z << p.value8;
        break;
    }
    case QMMsg7213::kID:
        f << As<QMMsg7213>(message).text;
        break;
    case QMMsg7214::kID:
    {
        const auto& n = As<QMMsg7214>(message);
        f << n.value1 << n.value2 << n.value3 << n.value4 << n.flag;
        break;
    }
    case QMMsg7221::kID:
        f << static_cast<int32_t>(As<QMMsg7221>(message).value);
        break;
    case QMMsg7223::kID:
        f << As<QMMsg7223>(message).flag1 << As<QMMsg7223>(message).flag2 << As<QMMsg7223>(message).flag3;
        break;
    case QMLoadSpawnerNetworkObjectsMsg::kID:
        f << As<QMLoadSpawnerNetworkObjectsMsg>(message).allNetworks
          << As<QMLoadSpawnerNetworkObjectsMsg>(message).templateID;
        break;
    case SetRacingAttsQMMsg::kID:
        f << As<SetRacingAttsQMMsg>(message).value1 << As<SetRacingAttsQMMsg>(message).value2;
        break;
    case LevelMsg7219::kID:
        f << As<LevelMsg7219>(message).text;
        break;
    case SubmitNPCMannikComponentQMMsg::kID:
        // The numbers come first and the texts after them, which matches the order of the twelve
        // values in "SubmitNPC_mannikComponent".
        for (uint32_t value : As<SubmitNPCMannikComponentQMMsg>(message).appearance)
            f << value;
        for (const std::u16string& text : As<SubmitNPCMannikComponentQMMsg>(message).texts)
            f << text;
        break;
    case SubmitNPCObjectQMMsg::kID:
        f << As<SubmitNPCObjectQMMsg>(message).text1 << As<SubmitNPCObjectQMMsg>(message).text2;
        break;
    case LevelMsg7095::kID:
        f << As<LevelMsg7095>(message).text1 << As<LevelMsg7095>(message).text2
          << As<LevelMsg7095>(message).text3;
        break;
    case CreateNPCRenderComponentQMMsg::kID:
        f << As<CreateNPCRenderComponentQMMsg>(message).text1
          << As<CreateNPCRenderComponentQMMsg>(message).text2
          << As<CreateNPCRenderComponentQMMsg>(message).value;
        break;
    case SubmitNPCComponentsQMMsg::kID:
        for (const std::u16string& text : As<SubmitNPCComponentsQMMsg>(message).components)
            f << text;
        f << As<SubmitNPCComponentsQMMsg>(message).value1 << As<SubmitNPCComponentsQMMsg>(message).value2;
        break;
    case LevelMsg7098::kID:
        f << As<LevelMsg7098>(message).value;
        break;
    case LevelMsg7099::kID:
        f << As<LevelMsg7099>(message).value;
        break;
    case LevelMsg7103::kID:
        for (int32_t value : As<LevelMsg7103>(message).values)
            f << value;
        break;
    case ApplyNPCInventoryEditsQMMsg::kID:
        f << As<ApplyNPCInventoryEditsQMMsg>(message).flag;
        for (const std::u16string& item : As<ApplyNPCInventoryEditsQMMsg>(message).items)
            f << item;
        break;
    case QMDisplayErrorsMsg::kID:
        f << As<QMDisplayErrorsMsg>(message).title << As<QMDisplayErrorsMsg>(message).text
          << As<QMDisplayErrorsMsg>(message).thirdText;
        break;
    case GetCfgDataMsg::kID:
    {
        // The values read are those the message holds when it is described. With nobody answering,
        // these are the front's own defaults, which the "Hgrd" row expects as 150 and 50.
        const KynNameValue& asked = As<GetCfgDataMsg>(message).cfgData;
        f << asked.GetFloat(u"DEFAULT_RACING_PLANE_WIDTH") << asked.GetFloat(u"DEFAULT_RACING_PLANE_HEIGHT");
        break;
    }
    default:
        break;
    }
    // Without fields the blank is dropped too, so that "Hcpu" with an empty argument reads "post
    // 8:7213 @0.1" and not with two blanks.
    const std::string fields = f.str();
    return std::to_string(message.msgID) + (fields.empty() ? "" : " " + fields);
}

// Each command goes through the real front. What leaves it is caught at the neighbouring
// interfaces and in the movie, and Trace turns that into one list of texts to compare.
class QuillmarkPathCommandsTest : public PanelSceneTest
{
protected:
    QuillmarkPathCommandsTest()
    {
        // The clock is replaced before the front starts. The old one is kept, since the setting is
        // shared by the whole process and the destructor has to put it back.
        previousClock = QuillmarkFront::SetPathClock(FakeClock);
        // Set anew for each case, because a case may have moved the time on and the variable
        // outlives the fixture.
        now = 1700000000;
        front = Start("Quillmark");
        // Direct sends are recorded as text at the moment they arrive, which keeps the order among
        // the two interfaces. The ui interface is not hooked, so just its posts appear in a trace.
        for (RecordingInterface* neighbour : {&config, &level})
        {
            neighbour->onMessage = [this, neighbour](BaseMessage& message) {
                sends.push_back("send " + std::to_string(neighbour->GetInterfaceID()) + ":" +
                                Describe(message));
            };
        }
        // Throws away what the start of the front sent, posted and called, so that the first trace
        // of a case holds its own commands alone.
        Trace();
    }
    ~QuillmarkPathCommandsTest() override { QuillmarkFront::SetPathClock(previousClock); }

    void Run(const std::string& command, const std::string& arguments)
    {
        UISceneCommand message;
        message.SetCommand(command);
        message.SetArguments(arguments);
        // A command with too few fields is still answered with true; that it did nothing can be
        // seen only in the trace.
        EXPECT_TRUE(Send(front, message));
    }

    // What the front did since the last look: its sends in order ("send 8:7197 <fields>"), then its posts
    // ("post 8:7201 <fields> @0.1"), then the movie's calls ("call <function> <text>").
    Lines Trace()
    {
        Lines trace;
        // The swap hands over the sends and leaves the member empty in one step, so the next trace
        // begins with nothing.
        trace.swap(sends);
        // Entries are grouped and not in order of time: sends first, then the posts of config,
        // level and ui in turn, and the movie's calls last. A row must list them this way even if
        // the front called the movie before it posted.
        for (RecordingInterface* neighbour : {&config, &level, &ui})
        {
            for (const RecordingInterface::Post& post : neighbour->posts)
            {
                char priority[16];
                // One decimal is enough to tell the two priorities in the rows apart, 0.1 and 1.0,
                // and keeps the float's rounding out of the text.
                std::snprintf(priority, sizeof(priority), "%.1f", post.priority);
                trace.push_back("post " + std::to_string(neighbour->GetInterfaceID()) + ":" +
                                Describe(*post.message) + " @" + priority);
            }
            neighbour->posts.clear();
            neighbour->received.clear();
        }
        for (const std::string& call : Calls(front))
            trace.push_back("call " + call);
        return trace;
    }

    struct Case
    {
        const char* command;
        std::string arguments;
        Lines trace;
    };
    void RunCases(const std::vector<Case>& cases)
    {
        // The rows share one front, so what a command changes in it is still there for the rows
        // after it. Since Trace empties the records, a row is compared with its own effects alone,
        // and an empty trace means that the command did nothing.
        for (const Case& c : cases)
        {
            Run(c.command, c.arguments);
            EXPECT_EQ(c.trace, Trace()) << c.command << " " << c.arguments;
        }
    }

    static std::string Join(const Lines& fields, const std::string& separator)
    {
        std::string text;
        for (size_t i = 0; i < fields.size(); ++i)
            text += (i == 0 ? "" : separator) + fields[i];
        return text;
    }

    KVUIScaleformScene* front = nullptr;
    Lines sends;
    QuillmarkFront::SecondsClock previousClock = nullptr;
};

TEST(QuillmarkPathTablesTest, NamesTurnIntoTheirNumbersExactly)
{
    struct Case
    {
        std::u16string name;
        // Each name is put to all four lookups, so it is also checked that a table does not accept
        // the names of another. An unknown name gives -1 for type and behaviour but 0 for unit and
        // rank, where 0 is also the number of "forever" and "None".
        int32_t type, behavior, unit, rank;
    };
    const std::vector<Case> cases = {
        {u"npc", 0, -1, 0, 0},        {u"platform", 1, -1, 0, 0},
        {u"property", 2, -1, 0, 0},   {u"camera", 3, -1, 0, 0},
        {u"spawner", 4, -1, 0, 0},    {u"buildarea", 5, -1, 0, 0},
        {u"racing", 6, -1, 0, 0},     {u"Camera", -1, -1, 0, 0},
        {u"camera ", -1, -1, 0, 0},   {u"", -1, -1, 0, 0},
        {u"loop", -1, 0, 0, 0},       {u"bounce", -1, 1, 0, 0},
        {u"once", -1, 2, 0, 0},       {u"Once", -1, -1, 0, 0},
        {u"forever", -1, -1, 0, 0},   {u"minutes", -1, -1, 2, 0},
        {u"years", -1, -1, 7, 0},     {u"Years", -1, -1, 0, 0},
        {u"None", -1, -1, 0, 0},      {u"Senior Builder", -1, -1, 0, 3},
        {u"Exemplar", -1, -1, 0, 10}, {u"exemplar", -1, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        const std::string name = WStringToString(c.name);
        EXPECT_EQ(c.type, Quillmark::PathTypeFromName(c.name)) << name;
        EXPECT_EQ(c.behavior, Quillmark::PathBehaviorFromName(c.name)) << name;
        EXPECT_EQ(c.unit, Quillmark::RentalTimeUnitFromName(c.name)) << name;
        EXPECT_EQ(c.rank, Quillmark::BuilderRankFromName(c.name)) << name;
    }
    // The modes start at 1, which leaves 0 free for an unknown name. The front can therefore drop
    // a "pwpm" command such as "Rotate" instead of posting a mode.
    const std::vector<std::pair<std::string, int32_t>> modes = {{"select", 1}, {"edit", 2},   {"add", 3},
                                                                {"insert", 4}, {"delete", 5}, {"rotate", 6},
                                                                {"Add", 0},    {"", 0}};
    for (const auto& [name, mode] : modes)
        EXPECT_EQ(mode, Quillmark::WaypointModeFromName(name)) << name;
    // Each name's number gives the name back; an index outside the table gives the first name.
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(i, Quillmark::RentalTimeUnitFromName(Quillmark::RentalTimeUnitName(i)));
    // Runs through the whole table of eleven ranks, so a name entered twice or out of place would
    // give back another number.
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_EQ(i, Quillmark::BuilderRankFromName(Quillmark::BuilderRankName(i)));
    // The valid indexes are 0 to 7, so 8 is the first one past the end and -1 the last one before
    // the start.
    EXPECT_EQ(u"forever", Quillmark::RentalTimeUnitName(8));
    EXPECT_EQ(u"forever", Quillmark::RentalTimeUnitName(-1));
    EXPECT_EQ(u"None", Quillmark::BuilderRankName(11));
}

TEST_F(QuillmarkPathCommandsTest, PathCommandsSendAndPostTheirFields)
{
    // The sixteen fields of "pprp" in the movie's order. The zone is packed into one number:
    // 196609 is 3 * 65536 + 1, so the low half gives map 1 and the high half instance 3, expected
    // below as "1|3|0". "months" becomes 6 and "Master Builder" 5.
    const Lines property = {"Lot", "250", "3",      "196609",         "2",   "Nice lot", "By the sea", "4",
                            "6",   "2.5", "months", "Master Builder", "1.5", "-2",       "3.25",       "40"};
    Lines lowPrice = property;
    lowPrice[1] = "0";
    lowPrice[2] = "-5";
    lowPrice[3] = "-1";
    // The capital letter alone makes the unit unknown, since the names are compared exactly.
    lowPrice[10] = "Months";
    lowPrice[11] = "nobody";
    // One field short must be enough to refuse the command: nothing is posted with the missing
    // value left at some default.
    const Lines fifteen(property.begin(), property.end() - 1);
    const Lines eight(property.begin(), property.begin() + 8);
    // Unknown names are treated in two ways. "pals" and "nwpa" pass the type on as -1, while
    // "pwpm" and "pbhv" drop the command. Numbers are read leniently: "30.75" gives 30 and "x"
    // gives 0. The field count of "Hmtg" must be exactly two, so a third field is refused as well.
    const std::vector<Case> cases = {
        {"pals", "camera", {"post 8:7201 3 @0.1"}},
        {"pals", "racing", {"post 8:7201 6 @0.1"}},
        // Another letter case is no type.
        {"pals", "Camera", {"post 8:7201 -1 @0.1"}},
        {"papk", "Road one", {"post 8:7202 Road one @0.1"}},
        {"nwpa", "platform", {"send 8:7197 New Path 1700000000|1"}},
        // The path's refusal of a type outside 0 to 6 is the level's: the front asks with -1.
        {"nwpa", "NPC", {"send 8:7197 New Path 1700000000|-1"}},
        {"dupa", "Road", {"send 8:7199 Road|Road copy 1700000000"}},
        {"dlpa", "Road", {"send 8:7200 Road"}},
        {"parn", "Road" + FS + "Lane", {"send 8:7198 Road|Lane"}},
        {"parn", "Road", {}},
        {"pwpm", "select", {"post 8:7203 1 @0.1"}},
        {"pwpm", "rotate", {"post 8:7203 6 @0.1"}},
        {"pwpm", "Rotate", {}},
        {"pwpm", "", {}},
        {"pbhv", "Road" + FS + "bounce", {"post 8:7204 Road|1 @0.1"}},
        {"pbhv", "Road" + FS + "once", {"post 8:7204 Road|2 @0.1"}},
        {"pbhv", "Road" + FS + "Loop", {}},
        {"pbhv", "loop", {}},
        {"popt", "1", {"post 8:7209 1 @0.1"}},
        {"popt", "0", {"post 8:7209 0 @0.1"}},
        {"popt", "", {}},
        {"pwpo", "add", {"post 8:7210 add @0.1"}},
        {"pprp",
         Join(property, FS),
         {"post 8:7212 Lot|250|3|1|3|0|2|4|Nice lot|By the sea|6|2.5|6|5|1.5|-2|3.25|40 @0.1"}},
        // The minimums: price and duration at least 1, the zone at least 0; unknown unit and rank are 0.
        {"pprp",
         Join(lowPrice, FS),
         {"post 8:7212 Lot|1|1|0|0|0|2|4|Nice lot|By the sea|6|2.5|0|0|1.5|-2|3.25|40 @0.1"}},
        {"pprp", Join(fifteen, FS), {}},
        {"pprp", Join(eight, FS), {}},
        {"Hcpu", "Second cam", {"post 8:7213 Second cam @0.1"}},
        {"Hcpu", "", {"post 8:7213 @0.1"}},
        {"Hcsn", "176" + FS + "30" + FS + "5" + FS + "2" + FS + "true", {"post 8:7214 176|30|5|2|1 @0.1"}},
        {"Hcsn", "176" + FS + "30" + FS + "5" + FS + "2" + FS + "True", {"post 8:7214 176|30|5|2|0 @0.1"}},
        {"Hcsn", "176" + FS + "30" + FS + "5" + FS + "2", {}},
        {"Hcpa", "", {"post 8:7215 @0.1"}},
        {"Hcpp", "", {"post 8:7216 @0.1"}},
        {"pcyc", "next", {"post 8:7221 1 @0.1"}},
        {"pcyc", "back", {"post 8:7221 -1 @0.1"}},
        {"pupd", "pos", {"post 8:7223 1|0|0 @0.1"}},
        {"pupd", "rot", {"post 8:7223 0|1|0 @0.1"}},
        {"pupd", "rotall", {"post 8:7223 0|1|1 @0.1"}},
        {"pupd", "position", {"post 8:7223 0|0|0 @0.1"}},
        {"Hsob", "176", {"post 8:7217 0|176 @0.1"}},
        {"Hsob", "", {}},
        {"Hrpu", "30" + FS + "12", {"send 8:7218 30|12"}},
        {"Hrpu", "30.75" + FS + "x", {"send 8:7218 30|0"}},
        {"Hrpu", "30", {}},
        {"Hmtg", "unused" + FS + "sounds/lift", {"send 8:7219 sounds/lift"}},
        {"Hmtg", "sounds/lift", {}},
        {"Hmtg", "unused" + FS + "sounds/lift" + FS + "more", {}},
        {"Hgrd", "", {"send 0:4000 150|50", "call UpdateRacingDefaults 150" + FS + "50"}},
    };
    RunCases(cases);
}

TEST_F(QuillmarkPathCommandsTest, NewPathsAreNamedByTheSecond)
{
    // Two new paths in one second ask for the same name (the level's paths then give the existing one).
    Run("nwpa", "npc");
    Run("nwpa", "npc");
    // One second later the name differs, which shows that the clock is read for each command and
    // not once at the start.
    now += 1;
    Run("nwpa", "npc");
    // A copy is named after its source with " copy " and the seconds added, so a source that
    // already ends in a time keeps it: "New Path 1700000001 copy 1700000001".
    Run("dupa", "New Path 1700000001");
    EXPECT_EQ((Lines{"send 8:7197 New Path 1700000000|0", "send 8:7197 New Path 1700000000|0",
                     "send 8:7197 New Path 1700000001|0",
                     "send 8:7199 New Path 1700000001|New Path 1700000001 copy 1700000001"}),
              Trace());
    // Without a clock of the case's the system's seconds name the path.
    QuillmarkFront::SetPathClock(nullptr);
    // Taken before the command and cut to whole seconds like the name itself, so the time in the
    // name can be equal or later but not earlier.
    const int64_t before =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    Run("nwpa", "npc");
    const Lines trace = Trace();
    // ASSERT stops the case here, because the lines below index the trace and would make stoll
    // throw on a text without a number.
    ASSERT_EQ(1u, trace.size());
    const std::string prefix = "send 8:7197 New Path ";
    ASSERT_EQ(0u, trace[0].rfind(prefix, 0));
    // The text behind the prefix also holds the bar and the path type; stoll stops at the bar and
    // reads just the seconds.
    EXPECT_GE(std::stoll(trace[0].substr(prefix.size())), before);
    QuillmarkFront::SetPathClock(FakeClock);
}

TEST_F(QuillmarkPathCommandsTest, RacingDefaultsComeFromTheSettings)
{
    // The handler writes into the question itself, and the front reads the same message again
    // afterwards. 212.5 and 0.25 differ from the defaults 150 and 50, so a front that ignored the
    // answer would fail.
    config.Answer<GetCfgDataMsg>(
        [](GetCfgDataMsg& asked)
        {
            asked.cfgData.SetFloat(u"DEFAULT_RACING_PLANE_WIDTH", 212.5f);
            asked.cfgData.SetFloat(u"DEFAULT_RACING_PLANE_HEIGHT", 0.25f);
            return true;
        });
    Run("Hgrd", "");
    const Lines trace = Trace();
    // Two entries are expected, the question to config and the call to the movie. The call is the
    // second, because a trace lists calls after sends.
    ASSERT_EQ(2u, trace.size());
    EXPECT_EQ("call UpdateRacingDefaults 212.5" + FS + "0.25", trace[1]);
}

// The editor shows a property path's terms; the movie's panel sends them back with "pprp", and the path
// editor gets the values it showed, the time unit and rank by their names.
TEST_F(QuillmarkPathCommandsTest, PropertyTermsShownComeBackUnchangedThroughThePanel)
{
    GFxMovieView* movie = front->GetMainMovie()->GetMovie();
    // A press at a place of the movie, given where the front put the movie on the screen.
    int32_t left = 0, top = 0, width = 0, height = 0;
    front->GetMainMovie()->GetViewport(left, top, width, height);
    const auto press = [&](float x, float y)
    {
        GFxEvent event;
        event.type = GFxEvent::MouseDown;
        // The movie is scaled into its viewport, so a place given in movie units is multiplied by
        // the viewport's size over the movie's size and moved by its corner. With a viewport at
        // half the movie's width and left at 0, x 1160 becomes 580.
        event.x = static_cast<float>(left) + x * static_cast<float>(width) / QuillmarkFront::kMovieWidth;
        event.y = static_cast<float>(top) + y * static_cast<float>(height) / QuillmarkFront::kMovieHeight;
        movie->HandleEvent(event);
    };
    UIUpdatePathListMsg list;
    // The literal is cut after "\x1f" because a hexadecimal escape takes in as many hex digits as
    // follow: "\x1f1" in one piece would be read as a single escape and lose the 1.
    list.pathList = u"Lot\x1f"
                    u"1\x1f"
                    u"loop\x1f\n";
    Send(front, list);
    GFxValue none;
    movie->Invoke("_root.ShowPanelTab", &none, "%s", "Paths/List");
    // The list's first row (the page's third).
    press(1160, 696 + 18 + 2 * 16 + 7);
    // The press was at 696 + 18 + 2 * 16 + 7 = 753, inside the third row of 16. It makes "Lot" the
    // current path, which the property panel later sends as its first field. The movie was given
    // the list before the press, but a trace puts calls last.
    EXPECT_EQ((Lines{"post 8:7202 Lot @0.1", "call UpdatePathList Lot\x1f"
                                             "1\x1f"
                                             "loop\x1f\n"}),
              Trace());

    UIUpdatePropertyPathAttributesMsg terms;
    // Map 3 and instance 1 are the reverse of what 196609 gives in the command rows, so halves
    // swapped on the way to the panel or back would show in the result.
    terms.value1 = 250, terms.value2 = 3, terms.mapID = 3, terms.instanceID = 1, terms.flag = 2;
    terms.value3 = 4, terms.text1 = u"Nice lot", terms.text2 = u"By the sea", terms.value4 = 6,
    terms.value5 = 2.5f;
    // These travel to the panel and back as names: unit 6 and level 5 must come out of "pprp" as
    // the same numbers. That works because the name tables turn each number into a name that leads
    // back to it.
    terms.rentalDurationUnit = 6, terms.achievementLevel = 5;
    terms.positionX = 1.5f, terms.positionY = -2.0f, terms.positionZ = 3.25f, terms.value6 = 40.0f;
    // The terms have to reach the movie before the button is pressed, since the panel sends back
    // what its fields hold at that moment.
    Send(front, terms);
    movie->Invoke("_root.ShowPanelTab", &none, "%s", "Paths/Prop");
    GFxValue buttons;
    ASSERT_TRUE(movie->GetVariable(&buttons, "buttons"));
    for (uint32_t i = 0; i < buttons.GetSize(); ++i)
    {
        GFxValue entry = *buttons.GetElement(i);
        // The button is found by its name in the movie's table, as its place is not known here. If
        // no entry has the name, nothing is pressed and the size check below stops the case.
        if (std::string(entry.GetMember("name").GetString()) == "path_property_set")
            press(static_cast<float>(entry.GetMember("x").GetNumber()),
                  static_cast<float>(entry.GetMember("y").GetNumber()));
    }
    const Lines trace = Trace();
    ASSERT_EQ(2u, trace.size());
    // The values equal those of the message above, field by field: flag 2 comes back as the size
    // code, and the clone, which the message was not given, is 0. The path name comes from the
    // pick in the list and not from the terms.
    EXPECT_EQ("post 8:7212 Lot|250|3|3|1|0|2|4|Nice lot|By the sea|6|2.5|6|5|1.5|-2|3.25|40 @0.1", trace[0]);
    // Just the start is compared; that the values in the call are right is shown by their coming
    // back in the post.
    EXPECT_EQ(0u, trace[1].rfind("call UpdatePropertyAtts ", 0));
}

TEST_F(QuillmarkPathCommandsTest, NPCAndMissionCommandsSendTheirFieldsOrShowTheErrorBox)
{
    // The common opening of the error boxes for a wrong number of values. In the rows below the
    // text ends in a bar because the third field of the message is empty, and the boxes are posted
    // with priority 1.0 instead of the 0.1 of the path commands.
    const std::string error =
        "post 8:7174 NPC Create Error on submit|There was an error while submitting the ";
    // Three of the four submit boxes go on with this sentence and then name their own tables; the
    // one for the object ends right after the tool's name.
    const std::string first =
        " to the QMNPCCreate Tool. if this is the firstError message seen then you probably "
        "have added entries to following tables: ";
    const std::string accessories =
        "post 8:7174 NPC Create Error on submit|There was an error while trying to "
        "update the NPC's accessories. Flash sent an invalid number of arguments "
        "to c++\n| @1.0";
    // In "Hnpc" the word before the first colon picks the action and the rest are its values,
    // whose count must fit. The word is compared exactly, so "submitNPC_object" does nothing.
    // "Hnpa" and "Hena" carry the same six items and differ in the flag, 0 and 1. "Hnst" parts its
    // numbers with FS instead of a colon.
    const std::vector<Case> cases = {
        {"Hnpc", "UpdateGUI:1:2", {}},
        {"Hnpc", "initNPCCreator", {"send 8:7091"}},
        {"Hnpc",
         "SubmitNPC_mannikComponent:1:2:3:4:5:6:7:8:head:torso:legs:hair",
         {"send 8:7093 1|2|3|4|5|6|7|8|head|torso|legs|hair"}},
        // Eleven values: nothing, and no box.
        {"Hnpc", "SubmitNPC_mannikComponent:1:2:3:4:5:6:7:8:head:torso:legs", {}},
        {"Hnpc", "SubmitNPC_object:Guard:A guard", {"send 8:7094 Guard|A guard"}},
        {"Hnpc", "SubmitNPC_object:Guard", {error + "Object to the QMNPCCreate Tool.\n| @1.0"}},
        {"Hnpc", "SubmitNPC_baseComponents:a:b:c", {"send 8:7095 a|b|c"}},
        {"Hnpc", "SubmitNPC_baseComponents:a:b", {error + "Base Components" + first + "Object\n| @1.0"}},
        {"Hnpc", "SubmitNPC_renderComponent:a:b:7", {"send 8:7096 a|b|7"}},
        {"Hnpc",
         "SubmitNPC_renderComponent:a:b",
         {error + "Render Component" + first + "Object, Physics, Script, Destructible\n| @1.0"}},
        {"Hnpc", "SubmitNPC_Components:a:b:c:d:e:f:3:4", {"send 8:7097 a|b|c|d|e|f|3|4"}},
        {"Hnpc",
         "SubmitNPC_Components:a:b:c:d:e:f:3",
         {error + "components" + first + "Object, Physics, Script, Render, Destructible\n| @1.0"}},
        {"Hnpc", "submitNPC_object:Guard:A guard", {}},
        {"Hnpc", "", {}},
        {"Hnpa", "hat:shirt:pants:shoes:left:right", {"send 8:7104 0|hat|shirt|pants|shoes|left|right"}},
        {"Hena", "hat:shirt:pants:shoes:left:right", {"send 8:7104 1|hat|shirt|pants|shoes|left|right"}},
        {"Hena", "hat:shirt:pants:shoes:left", {accessories}},
        {"Hnpa", "", {accessories}},
        {"Hnca", "", {"send 8:7105"}},
        {"Hnst", "10" + FS + "20" + FS + "-3", {"send 8:7103 10|20|-3"}},
        {"Hnst", "10" + FS + "20", {}},
        {"Hens", "12", {"send 8:7098 12"}},
        {"Hens", "x", {"send 8:7098 0"}},
        {"Henv", "-4", {"send 8:7099 -4"}},
        {"QMme", "", {"post 8:7238 @1.0"}},
    };
    RunCases(cases);
}
} // namespace
