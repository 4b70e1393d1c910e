// The path editor's attribute side: the waypoint panels, the front's waypoint operations, the path
// attribute messages and the default racing plane size.
#include "PathEditorTestSupport.h"

#include "client/SetCfgDataMsg.h"
#include "kynlevel/LevelMsg7219.h"
#include "kynlevel/QMMsg7202.h"
#include "kynlevel/QMMsg7210.h"
#include "kynlevel/QMMsg7212.h"
#include "kynlevel/QMMsg7214.h"
#include "kynlevel/SetRacingAttsQMMsg.h"
#include "kynui/UIMsg14050.h"
#include "kynui/UIUpdateSpawnerNetworkAttributesMsg.h"
#include "kynui/UIUpdateWaypointAttributesMsg.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Puts one editor on the shared test world and records the waypoint panels and path times it sends
// to the UI. A test builds paths with AddPath, makes one current with Select, triggers the editor
// directly or by message, and then compares the recorded vectors or the path itself. The vectors
// keep growing during a test, so one that counts messages clears them first.
class PathPanelsTest : public ::testing::Test, public PathEditorWorld
{
protected:
    PathPanelsTest()
    {
        Keep<UIUpdateWaypointAttributesMsg>(world.ui, panels,
                                            [](const UIUpdateWaypointAttributesMsg& panel) {
                                                return std::pair{panel.pathType, panel.attributes};
                                            });
        Keep<UIMsg14050>(world.ui, times, [](const UIMsg14050& time) { return time.pathTime; });
    }
    // Lists the type, makes the path current and selects its first waypoint.
    void Select(LevelPath& path, std::initializer_list<uint32_t> indices = {0})
    {
        Show(editor, path.GetType());
        editor.SetCurrentPath(&path);
        // Waypoints are selected by reference rather than by bare index. Passing {0, 1} selects
        // both, which the operation tests use to see a change reach waypoint 1 as well.
        for (uint32_t index : indices)
            editor.SelectWaypoint(path.MakeWaypointRef(index));
    }
    // Returns the editor's own answer, so a refused text can be told from an accepted one.
    bool Operation(const std::u16string& text)
    {
        QMMsg7210 operation;
        operation.text = text;
        return editor.iSendMessage(operation);
    }

    // Type and text of each waypoint panel sent.
    std::vector<std::pair<int32_t, std::u16string>> panels;
    std::vector<float> times;
    // Declared last and therefore destroyed first, while the recording vectors and the world in
    // the base class still exist.
    QMPathEditor editor;
};

// Runs one row per path type with waypoint attributes, each on a fresh two-waypoint path, and
// compares the whole panel text including separators and trailing empty fields.
TEST_F(PathPanelsTest, EachWaypointPanelWritesItsOwnText)
{
    struct Case
    {
        const char* name;
        int32_t type;
        std::function<void(LevelPathWaypoint&)> fill;
        // Index of the waypoint that is both filled and selected, so the panel must describe this
        // one and not simply the first.
        uint32_t selected;
        std::u16string text;
    };
    // NPC commands are written as index, name and value, each closed by 0x1f, with a newline after
    // each command; the other types separate fields with 0x1d. The literals are split after an
    // escape when a hex digit follows, because "\x1f2" in one piece would be read as a single
    // longer escape.
    const std::vector<Case> cases = {
        {"NPC", 0,
         [](LevelPathWaypoint& w)
         {
             w.AddAction(u"wait", u"2");
             w.AddAction(u"say", u"hi");
         },
         0,
         u"0\x1fwait\x1f"
         u"2\x1f\n1\x1fsay\x1fhi\x1f\n"},
        {"NPC without commands", 0, [](LevelPathWaypoint&) {}, 0, u""},
        {"platform", 1,
         [](LevelPathWaypoint& w)
         {
             // Gives flag 1, speed 1.5, wait 2 and the text "go". The second text is left unset,
             // and its empty field still gets a separator, hence the two at the end.
             w.SetPlatformFlag(1);
             w.SetSpeed(1.5f);
             w.SetWaitTime(2.0f);
             w.SetPlatformText1(u"go");
         },
         0,
         u"1\x1d"
         u"1.5\x1d"
         u"2\x1dgo\x1d\x1d"},
        {"camera", 3,
         [](LevelPathWaypoint& w)
         {
             // Camera numbers carry two decimals, so 1.5 becomes "1.50", whereas the platform
             // panel writes the same speed as "1.5".
             w.SetSpeed(1.5f);
             w.SetTCB(0.25f, -1.0f, 0.0f);
         },
         0,
         u"1.50\x1d"
         u"0.25\x1d-1.00\x1d"
         u"0.00\x1d"},
        {"spawner node without weight", 4,
         [](LevelPathWaypoint& w)
         {
             // The weight is left unset: its field stays empty between two separators, so the
             // count 3 keeps its third place. No separator follows the last field here.
             w.GetSpawnerSettings().SetFloat(u"radius", 2.5f);
             w.GetSpawnerSettings().SetInt32(u"spawner_max_per_node", 3);
         },
         0,
         u"2.5\x1d\x1d"
         u"3"},
        {"racing, index first", 6,
         [](LevelPathWaypoint& w)
         {
             // The leading 1 in the expected text is the index of the selected waypoint, followed
             // by width 20 and height 10. Only one of the two flags is set here, so the other
             // closing 1 is a value the waypoint starts with.
             w.SetPlaneWidth(20.0f);
             w.SetPlaneHeight(10.0f);
             w.SetRacingFlag2(true);
         },
         1,
         u"1\x1d"
         u"20\x1d"
         u"10\x1d"
         u"1\x1d"
         u"1\x1d"},
    };
    for (const Case& row : cases)
    {
        // The paths vector owns the objects while the editor works with raw pointers, so each path
        // is taken out of the editor before clear destroys it.
        for (const auto& path : paths)
            editor.RemovePath(path.get());
        paths.clear();
        LevelPath& path = AddPath(u"p", row.type, {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0)});
        row.fill(*path.GetWaypoint(row.selected));
        Select(path, {row.selected});
        // Drops whatever the setup sent, so the count of one below belongs to UpdateWaypointUI
        // alone.
        panels.clear();
        editor.UpdateWaypointUI();
        ASSERT_EQ(panels.size(), 1u) << row.name;
        EXPECT_EQ(panels[0].second, row.text) << row.name;
        EXPECT_EQ(panels[0].first, row.type) << row.name;
    }
    // Types without waypoint attributes show nothing.
    for (const auto& path : paths)
        editor.RemovePath(path.get());
    paths.clear();
    LevelPath& property = AddPath(u"p", 2, {NiPoint3(0, 0, 0)});
    Select(property);
    panels.clear();
    editor.UpdateWaypointUI();
    EXPECT_TRUE(panels.empty());
}

// Feeds operation texts to the editor and checks three things for each: the answer, the zone's
// change mark and the resulting path.
TEST_F(PathPanelsTest, WaypointOperationsFollowTheirArgumentRules)
{
    // Character 29 is 0x1d, the same separator the panels use. It is a string object because two
    // plain literals cannot be joined with +.
    const std::u16string gs(1, char16_t{29});
    struct Case
    {
        const char* name;
        int32_t type;
        std::u16string text;
        bool answer;
        std::function<void(const LevelPath&)> check;
    };
    // Returns a copy of waypoint 0's actions, since a lambda without a declared return type
    // deduces a value. Each check thus reads the list as it stands after the operation.
    auto actions = [](const LevelPath& p) { return p.GetWaypoint(0)->GetActions(); };
    // The action rows start from a and b, so three entries mean one was added and two mean a
    // refusal. 4294967297 is 2^32 + 1: cut to 32 bits it would become 1 and delete b, so it has to
    // be refused. In "1x" the leading digit counts and the swap goes through.
    const std::vector<Case> cases = {
        {"actNew", 0, u"actNew", true, [&](const LevelPath& p) { EXPECT_EQ(actions(p).size(), 3u); }},
        {"actDelete -1", 0, u"actDelete" + gs + u"-1", false,
         [&](const LevelPath& p) { EXPECT_EQ(actions(p).size(), 2u); }},
        {"actDelete 1", 0, u"actDelete" + gs + u"1", true,
         [&](const LevelPath& p)
         {
             EXPECT_EQ(actions(p)[0].name, u"a");
             EXPECT_EQ(actions(p).size(), 1u);
         }},
        {"actDelete past int32", 0, u"actDelete" + gs + u"4294967297", false,
         [&](const LevelPath& p) { EXPECT_EQ(actions(p).size(), 2u); }},
        {"actSwap equal", 0, u"actSwap" + gs + u"1" + gs + u"1", false,
         [&](const LevelPath& p) { EXPECT_EQ(actions(p)[0].name, u"a"); }},
        {"actSwap", 0, u"actSwap" + gs + u"0" + gs + u"1x", true,
         [&](const LevelPath& p) { EXPECT_EQ(actions(p)[0].name, u"b"); }},
        {"actSwap one argument", 0, u"actSwap" + gs + u"0", false, [](const LevelPath&) {}},
        {"actUpdate", 0, u"actUpdate" + gs + u"1" + gs + u"run" + gs + u"fast", true,
         [&](const LevelPath& p)
         {
             EXPECT_EQ(actions(p)[1].name, u"run");
             EXPECT_EQ(actions(p)[1].value, u"fast");
         }},
        {"updPlatform three", 1, u"updPlatform" + gs + u"7" + gs + u"2.5" + gs + u"1", true,
         [](const LevelPath& p)
         {
             // Both selected waypoints are written. The flag 7 is stored as 1, and leaving the
             // texts out clears them, including the "old" that waypoint 1 began with.
             for (const LevelPathWaypoint& w : p.GetWaypoints())
             {
                 EXPECT_EQ(w.GetPlatformFlag(), 1);
                 EXPECT_FLOAT_EQ(w.GetSpeed(), 2.5f);
                 EXPECT_EQ(w.GetPlatformText1(), u"");
                 EXPECT_EQ(w.GetPlatformText2(), u"");
             }
         }},
        {"updPlatform four", 1, u"updPlatform" + gs + u"0" + gs + u"1" + gs + u"1" + gs + u"up", true,
         [](const LevelPath& p) { EXPECT_EQ(p.GetWaypoint(1)->GetPlatformText1(), u""); }},
        {"updPlatform five", 1,
         u"updPlatform" + gs + u"0" + gs + u"1" + gs + u"1" + gs + u"up" + gs + u"empty", true,
         [](const LevelPath& p)
         {
             // Texts are taken only when both are given: with four arguments "up" is dropped, with
             // five it is stored. The word "empty" stands for an empty text.
             EXPECT_EQ(p.GetWaypoint(1)->GetPlatformText1(), u"up");
             EXPECT_EQ(p.GetWaypoint(1)->GetPlatformText2(), u"");
         }},
        {"updPlatform on a camera path keeps its time at zero or above", 3,
         u"updPlatform" + gs + u"1" + gs + u"-2" + gs + u"1", true,
         [](const LevelPath& p) { EXPECT_FLOAT_EQ(p.GetWaypoint(1)->GetSpeed(), 0.0f); }},
        {"updPlatform two", 1, u"updPlatform" + gs + u"0" + gs + u"1", false,
         [](const LevelPath& p) { EXPECT_EQ(p.GetWaypoint(1)->GetPlatformText1(), u"old"); }},
        {"updCamera", 3, u"updCamera" + gs + u"-2" + gs + u"5" + gs + u"-7" + gs + u"0.5", true,
         [](const LevelPath& p)
         {
             // The negative time -2 is held at 0, and the three curve values are held to -1 to 1:
             // 5 becomes 1, -7 becomes -1 and 0.5 passes unchanged.
             float t = 0, c = 0, b = 0;
             p.GetWaypoint(1)->GetTCB(t, c, b);
             EXPECT_FLOAT_EQ(p.GetWaypoint(1)->GetSpeed(), 0.0f);
             EXPECT_FLOAT_EQ(t, 1.0f);
             EXPECT_FLOAT_EQ(c, -1.0f);
             EXPECT_FLOAT_EQ(b, 0.5f);
         }},
        {"updCamera words are no numbers", 3,
         u"updCamera" + gs + u"nan" + gs + u"inf" + gs + u"x" + gs + u"1e1", true,
         [](const LevelPath& p)
         {
             // The words nan, inf and x each read as 0, so no non-finite value reaches the
             // waypoint. The last field comes out as 1, the upper bound.
             float t = 0, c = 0, b = 0;
             p.GetWaypoint(0)->GetTCB(t, c, b);
             EXPECT_FLOAT_EQ(p.GetWaypoint(0)->GetSpeed(), 0.0f);
             EXPECT_FLOAT_EQ(t, 0.0f);
             EXPECT_FLOAT_EQ(c, 0.0f);
             EXPECT_FLOAT_EQ(b, 1.0f);
         }},
        {"updRacing", 6, u"updRacing" + gs + u"30" + gs + u"12" + gs + u"0" + gs + u"2", true,
         [](const LevelPath& p)
         {
             // The arguments are width, height, reset point and second flag; 0 switches off and 2
             // counts as on.
             EXPECT_FLOAT_EQ(p.GetWaypoint(1)->GetPlaneWidth(), 30.0f);
             EXPECT_FALSE(p.GetWaypoint(1)->GetResetPoint());
             EXPECT_TRUE(p.GetWaypoint(1)->GetRacingFlag2());
         }},
        {"updSpawner radius alone", 4, u"updSpawner" + gs + u"radius", true,
         [](const LevelPath& p) { EXPECT_FALSE(p.GetWaypoint(0)->HasSpawnerSetting(u"radius")); }},
        {"updSpawner", 4, u"updSpawner" + gs + u"radius;3:2.5" + gs + u"weight;1:4", true,
         [](const LevelPath& p)
         {
             // A setting is written as name;type:value. Here type 3 is read back as the float 2.5
             // and type 1 as the integer 4; a bare name, as in the row before, is accepted but
             // stores nothing.
             EXPECT_FLOAT_EQ(p.GetWaypoint(1)->GetSpawnerSettings().GetFloat(u"radius"), 2.5f);
             EXPECT_EQ(p.GetWaypoint(1)->GetSpawnerSettings().GetInt32(u"weight"), 4);
         }},
        {"unknown name", 0, u"actFly", false, [](const LevelPath&) {}},
        {"empty text", 0, u"", false, [](const LevelPath&) {}},
    };
    for (const Case& row : cases)
    {
        for (const auto& path : paths)
            editor.RemovePath(path.get());
        paths.clear();
        LevelPath& path = AddPath(u"p", row.type, {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0)});
        // Known starting values go on the path whatever its type, so a refused operation can be
        // seen to leave them alone.
        path.GetWaypoint(0)->AddAction(u"a", u"1");
        path.GetWaypoint(0)->AddAction(u"b", u"2");
        path.GetWaypoint(1)->SetPlatformText1(u"old");
        Select(path, {0, 1});
        // Taken after the selection, so marks made by the setup do not count.
        const size_t marks = ZoneMarks();
        EXPECT_EQ(Operation(row.text), row.answer) << row.name;
        // An accepted operation marks the zone exactly once, even when it writes two waypoints; a
        // refused one leaves the count as it was.
        EXPECT_EQ(ZoneMarks(), marks + (row.answer ? 1 : 0)) << row.name;
        row.check(path);
    }
}

TEST_F(PathPanelsTest, PathAttributeMessagesApplyOnlyToTheirType)
{
    LevelPath& npc = AddPath(u"npc", 0, {NiPoint3(0, 0, 0)});
    LevelPath& property = AddPath(u"property", 2, {});
    Select(npc);
    QMMsg7214 network;
    network.value1 = 40;
    EXPECT_FALSE(editor.iSendMessage(network)) << "an NPC path is no spawner network";
    EXPECT_EQ(npc.GetSpawnTemplate(), 0);
    LevelMsg7219 sound;
    sound.text = u"hum";
    EXPECT_TRUE(editor.iSendMessage(sound));
    EXPECT_EQ(npc.GetPlatformSound(), u"hum") << "the travel sound goes to any current path";
    sound.text = u"empty";
    editor.iSendMessage(sound);
    EXPECT_EQ(npc.GetPlatformSound(), u"");
    // The property message names its path, current or not.
    QMMsg7212 attributes;
    // The NPC path is still the current one here, so the values can reach the property path only
    // through its name.
    attributes.pathName = u"property";
    attributes.value1 = 500;
    attributes.sizeCode = 2;
    attributes.text1 = u"Lot";
    attributes.value8 = 30.0f;
    EXPECT_TRUE(editor.iSendMessage(attributes));
    EXPECT_EQ(property.GetPropertyMinimumPrice(), 500);
    EXPECT_EQ(property.GetPropertySizeCode(), 2);
    EXPECT_EQ(property.GetPropertyName(), u"Lot");
    EXPECT_FLOAT_EQ(property.GetPropertyMaxBuildHeight(), 30.0f);
    // Finding the path by name is not enough: the same message aimed at an NPC path is refused.
    attributes.pathName = u"npc";
    EXPECT_FALSE(editor.iSendMessage(attributes));
}

TEST_F(PathPanelsTest, ChoosingAPathSendsItsTimeAndItsPanels)
{
    LevelPath& camera = AddPath(u"cam", 3, {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(2, 0, 0)});
    // The expected time is 1.25 + 2.0 = 3.25; counting the last waypoint's 9.0 would give 12.25.
    camera.GetWaypoint(0)->SetSpeed(1.25f);
    camera.GetWaypoint(1)->SetSpeed(2.0f);
    camera.GetWaypoint(2)->SetSpeed(9.0f);
    camera.SetSpawnTemplate(12);
    // Records the spawn template from the network panel, which is sent for this camera path too.
    std::vector<int32_t> templates;
    Keep<UIUpdateSpawnerNetworkAttributesMsg>(
        world.ui, templates, [](const UIUpdateSpawnerNetworkAttributesMsg& panel) { return panel.value1; });
    Show(editor, 3);
    QMMsg7202 choose;
    choose.text = u"cam";
    EXPECT_TRUE(editor.iSendMessage(choose));
    ASSERT_EQ(times.size(), 1u);
    EXPECT_FLOAT_EQ(times[0], 3.25f) << "all but the last waypoint's time";
    // Of these three panel messages exactly one goes out for a camera path.
    EXPECT_EQ(world.Lines("send 14 14053").size(), 1u);
    EXPECT_TRUE(world.Lines("send 14 14051").empty());
    EXPECT_TRUE(world.Lines("send 14 14052").empty());
    EXPECT_EQ(templates, std::vector<int32_t>{12});
}

TEST_F(PathPanelsTest, RacingDefaultsStayWithoutKeysAndComeBackAfterTheFrontSetsThem)
{
    // Plays the configuration: each stored entry is copied into the settings, where a later
    // activation can read it. The message must ask for missing keys to be created, as none exist
    // at the start.
    world.config.Answer<SetCfgDataMsg>(
        [this](SetCfgDataMsg& store)
        {
            EXPECT_TRUE(store.create);
            for (const auto& [key, value] : store.cfgData.GetEntries())
                world.settings.SetValue(key, value);
            return true;
        });
    editor.IsActive(true);
    EXPECT_FLOAT_EQ(QMPathEditor::GetDefaultRacingWidth(), 150.0f);
    EXPECT_FLOAT_EQ(QMPathEditor::GetDefaultRacingHeight(), 50.0f);
    SetRacingAttsQMMsg racing;
    racing.value1 = 80.0f;
    racing.value2 = 20.0f;
    EXPECT_TRUE(editor.iSendMessage(racing));
    editor.IsActive(false);
    // Another editor of the process sees them and the configuration keeps them.
    world.settings.SetFloat(u"DEFAULT_RACING_PLANE_HEIGHT", 25.0f);
    QMPathEditor second;
    second.IsActive(true);
    EXPECT_FLOAT_EQ(QMPathEditor::GetDefaultRacingWidth(), 80.0f);
    EXPECT_FLOAT_EQ(QMPathEditor::GetDefaultRacingHeight(), 25.0f);
    second.IsActive(false);
    // The defaults are read through static functions and outlive both editors, so 150 by 50 is put
    // back for tests that run later in the same process.
    second.SetRacingAtts(150.0f, 50.0f);
}
} // namespace
