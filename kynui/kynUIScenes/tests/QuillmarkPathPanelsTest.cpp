// The editor movie's Paths, NPC and Missions tabs played alone: every button of their pages sends a command
// the front knows with the fields that command reads, the pages show one at a time, and the panels send back
// what the editor showed in them and what was typed into them.
#include "MovieTestKit.h"

#include "kynutil/GFxValue.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
// Held as a string, not a char, so that it joins with + into the expected commands.
const std::string FS(1, '\x1d');

// Counts the separators and adds one, so empty fields count too: "a::b" with ":" gives 3, and an
// empty text still gives 1.
size_t FieldCount(const std::string& text, char separator)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), separator)) + 1;
}

std::string FirstField(const std::string& text, char separator)
{
    // Without a separator, find returns npos and substr gives the whole text, so a bare "actNew"
    // or "initNPCCreator" is still found in the tables of the first test.
    return text.substr(0, text.find(separator));
}

// Each test gets its own fixture and loads the movie in the constructor, so a pick or a typed text
// in one test does not carry over to the next.
class QuillmarkPathPanelsTest : public MovieTestKit
{
protected:
    // Where a button or field lies in the movie and which tab shows it. For a button it also holds
    // the command and argument the movie itself declares; entries without those members leave the
    // strings empty.
    struct Place
    {
        std::string tab;
        float x = 0.0f;
        float y = 0.0f;
        std::string command;
        std::string argument;
    };

    QuillmarkPathPanelsTest() : view(Load(std::string(KYN_SOURCE_DIR) + "/res/ui/qm/", "Quillmark"))
    {
        commands->keepKeys = false;
        // The positions come from the movie's own lists, so most presses follow the layout without
        // coordinates written in the tests.
        Read("buttons", buttons);
        Read("fieldPlaces", fields);
    }

    // Fills the map by name from a list variable of the movie. Tab, command and argument may be
    // missing from an entry, while name, x and y are read without a check and must be there. The
    // expectation does not stop the read when the variable is missing.
    void Read(const char* variable, std::map<std::string, Place>& places)
    {
        GFxValue list;
        EXPECT_TRUE(view->GetVariable(&list, variable)) << variable;
        for (uint32_t i = 0; i < list.GetSize(); ++i)
        {
            GFxValue entry = *list.GetElement(i);
            Place place;
            if (const GFxValue* tab = entry.FindMember("tab"))
                place.tab = tab->GetString();
            place.x = static_cast<float>(entry.GetMember("x").GetNumber());
            place.y = static_cast<float>(entry.GetMember("y").GetNumber());
            if (const GFxValue* command = entry.FindMember("command"))
                place.command = command->GetString();
            if (const GFxValue* argument = entry.FindMember("argument"))
                place.argument = argument->GetString();
            // A name listed twice keeps only its later entry.
            places[entry.GetMember("name").GetString()] = place;
        }
    }

    void Call(const char* function, const std::string& text)
    {
        // The text goes in as the argument of "%s", so a percent sign in it is not taken as a
        // format.
        EXPECT_TRUE(view->Invoke(function, nullptr, "%s", text.c_str())) << function;
    }
    // Takes a tab alone, such as "Paths", or a tab with its page, such as "Paths/List".
    void Show(const std::string& tab) { Call("_root.ShowPanelTab", tab); }

    std::string PressAt(float x, float y)
    {
        // Cleared first so that the result can only come from this press. An empty result means
        // the press sent nothing; if it sent several commands, the last one is returned.
        commands->seen.clear();
        Press(*view, x, y);
        return commands->seen.empty() ? std::string() : commands->seen.back();
    }
    // The named button pressed on its page.
    std::string Pressed(const std::string& name)
    {
        const auto found = buttons.find(name);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the check below keeps the end iterator from being read.
        EXPECT_NE(found, buttons.end()) << name;
        if (found == buttons.end())
            return std::string();
        // The page must show before the press, because the buttons of a hidden page send nothing.
        Show(found->second.tab);
        return PressAt(found->second.x, found->second.y);
    }
    // The named field given the focus on its page and the text typed into it.
    void Type(const std::string& name, const std::string& text)
    {
        const auto found = fields.find(name);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(found, fields.end()) << name;
        Show(found->second.tab);
        PressAt(found->second.x, found->second.y);
        TypeText(*view, text);
    }

    GFxMovieViewPtr view;
    std::map<std::string, Place> buttons;
    std::map<std::string, Place> fields;
};

TEST_F(QuillmarkPathPanelsTest, EveryButtonSendsAKnownCommandWithTheFieldsItReads)
{
    // The fields each command reads: separated by character 29, or by ":" for the NPC creator's.
    const std::map<std::string, size_t> fieldCounts = {{"parn", 2}, {"pbhv", 2}, {"pprp", 16}, {"Hcsn", 5},
                                                       {"Hrpu", 2}, {"Hmtg", 2}, {"Hnst", 3}};
    // The operation's own name counts as a field: updPlatform with its five values makes 6.
    const std::map<std::string, size_t> waypointOperations = {
        {"actNew", 1},      {"actDelete", 2}, {"actSwap", 3},   {"actUpdate", 4},
        {"updPlatform", 6}, {"updRacing", 5}, {"updCamera", 5}, {"updSpawner", 4}};
    // The form's name counts here too: SubmitNPC_mannikComponent with eight choices and four texts
    // makes 13.
    const std::map<std::string, size_t> npcForms = {
        {"initNPCCreator", 1},           {"SubmitNPC_object", 3},
        {"SubmitNPC_baseComponents", 4}, {"SubmitNPC_renderComponent", 4},
        {"SubmitNPC_Components", 9},     {"SubmitNPC_mannikComponent", 13}};
    const std::set<std::string> names = {"npc",       "platform", "property", "camera", "spawner",
                                         "buildarea", "racing",   "select",   "edit",   "add",
                                         "insert",    "delete",   "rotate"};
    const std::set<std::string> noFields = {"Hcpa", "Hcpp", "Hgrd", "Hnca", "QMme"};
    // Collects the commands that were really sent. The loop only visits buttons the movie lists,
    // so without the check at the end a button that vanished would go unnoticed.
    std::set<std::string> seen;
    for (const auto& [name, place] : buttons)
    {
        // rfind with position 0 tests for a prefix, so "Paths" and "Paths/List" both pass and the
        // buttons of other tabs are skipped.
        if (place.tab.rfind("Paths", 0) != 0 && place.tab.rfind("NPC", 0) != 0 &&
            place.tab.rfind("Missions", 0) != 0)
            continue;
        const std::string sent = Pressed(name);
        // The declared argument was read when the movie loaded, and the buttons are pressed in
        // name order on one movie. A press that changes what a later button sends would therefore
        // fail here.
        ASSERT_EQ(place.command + "|" + place.argument, sent) << name;
        const std::string& command = place.command;
        const std::string& argument = place.argument;
        seen.insert(command);
        // Commands that match no branch, such as nwpa or Hsob, are checked only against the
        // movie's declaration above.
        if (const auto count = fieldCounts.find(command); count != fieldCounts.end())
            EXPECT_EQ(count->second, FieldCount(argument, '\x1d')) << name;
        else if (command == "pwpo")
        {
            const auto operation = waypointOperations.find(FirstField(argument, '\x1d'));
            ASSERT_NE(operation, waypointOperations.end()) << name;
            EXPECT_EQ(operation->second, FieldCount(argument, '\x1d')) << name;
        }
        else if (command == "Hnpc")
        {
            const auto form = npcForms.find(FirstField(argument, ':'));
            ASSERT_NE(form, npcForms.end()) << name;
            EXPECT_EQ(form->second, FieldCount(argument, ':')) << name;
        }
        else if (command == "Hnpa" || command == "Hena")
            EXPECT_EQ(6u, FieldCount(argument, ':')) << name;
        else if (command == "pals" || command == "pwpm")
            EXPECT_EQ(1u, names.count(argument)) << name;
        else if (command == "pcyc" || command == "pupd" || command == "popt")
            EXPECT_TRUE(argument == "next" || argument == "prev" || argument == "pos" || argument == "rot" ||
                        argument == "rotall" || argument == "0" || argument == "1")
                << name;
        else if (noFields.count(command) != 0)
            EXPECT_EQ("", argument) << name;
    }
    // Every command of the paths, the NPC creator and the mission editor has a button but the path pick,
    // which the list's rows send.
    for (const char* command :
         {"pals", "nwpa", "dupa", "dlpa", "parn", "pwpm", "pbhv", "popt", "pwpo", "pprp",
          "Hcpu", "Hcsn", "Hcpa", "Hcpp", "pcyc", "pupd", "Hsob", "Hrpu", "Hgrd", "Hmtg",
          "Hnpc", "Hnpa", "Hena", "Hnca", "Hnst", "Hens", "Henv", "QMme"})
        EXPECT_EQ(1u, seen.count(command)) << command;
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkPathPanelsTest, PagesShowOneAtATimeAlsoAfterTheCompactLayout)
{
    const Place property = buttons.at("path_property_set");
    Show("Paths/Prop");
    // Only the command is compared, as the terms it carries do not matter here.
    EXPECT_EQ("pprp|", PressAt(property.x, property.y).substr(0, 5));
    // Another page of the tab, another tab, and the compact layout and back: the terms' button is hidden.
    Show("Paths/List");
    EXPECT_EQ("", PressAt(property.x, property.y));
    Show("NPC");
    Show("Paths");
    EXPECT_EQ("", PressAt(property.x, property.y));
    // The compact layout and back show the page that showed before, and only that one.
    Show("Paths/Cam");
    const Place play = buttons.at("path_camera_play");
    Pressed("compact");
    EXPECT_EQ("", PressAt(play.x, play.y));
    EXPECT_EQ("expm|f", PressAt(1260, 20));
    // These presses use PressAt and not Pressed, which would call Show and so choose the page
    // itself, hiding a layout that came back with the wrong page.
    EXPECT_EQ("", PressAt(property.x, property.y));
    EXPECT_EQ("Hcpp|", PressAt(play.x, play.y));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkPathPanelsTest, ThePathPanelsSendBackWhatTheEditorShowedAndWhatWasTyped)
{
    // Parts the values within one row of the path list; a line break ends the row.
    const std::string US(1, '\x1f');
    Call("_root.UpdatePathList",
         "Road" + US + "1" + US + "loop" + US + "\nLane" + US + "0" + US + "once" + US + "\n");
    Show("Paths/List");
    // The list's rows are the page's rows 2 to 7 (16 pixels each below the page buttons); the second picks
    // "Lane".
    EXPECT_EQ("papk|Lane", PressAt(1160, 696 + 18 + 3 * 16 + 7));
    // The pick made above stays in force: the copy, behavior, rename and property commands below
    // all carry "Lane", even after the rename is sent.
    EXPECT_EQ("dupa|Lane", Pressed("path_copy"));
    EXPECT_EQ("pbhv|Lane" + FS + "bounce", Pressed("path_behavior_bounce"));
    Type("path_newname", "Lane 2");
    EXPECT_EQ("parn|Lane" + FS + "Lane 2", Pressed("path_rename"));
    EXPECT_EQ("pals|racing", Pressed("path_type_racing"));
    // The argument comes from the type button pressed just before, so these two lines must keep
    // their order.
    EXPECT_EQ("nwpa|racing", Pressed("path_new"));
    EXPECT_EQ("popt|1", Pressed("path_showall"));
    EXPECT_EQ("popt|0", Pressed("path_showall"));

    // The property terms as the editor shows them come back as they were, after the path's name.
    const std::string terms = "250" + FS + "3" + FS + "196609" + FS + "2" + FS + "Nice lot" + FS +
                              "By the sea" + FS + "4" + FS + "6" + FS + "2.5" + FS + "months" + FS +
                              "Master Builder" + FS + "1.5" + FS + "-2" + FS + "3.25" + FS + "40" + FS;
    Call("_root.UpdatePropertyAtts", terms);
    // The editor ends each term with a separator, while the command only puts one between fields,
    // so the last is cut off. The path's name and 15 terms give the 16 fields the first test
    // counts.
    EXPECT_EQ("pprp|Lane" + FS + terms.substr(0, terms.size() - 1), Pressed("path_property_set"));

    Call("_root.UpdateSpawnerNetworkAtts", "176" + FS + "30" + FS + "5" + FS + "2" + FS + "false" + FS);
    EXPECT_EQ("Hcsn|176" + FS + "30" + FS + "5" + FS + "2" + FS + "false", Pressed("path_spawner_set"));
    EXPECT_EQ("Hsob|176", Pressed("path_spawner_load"));
    Call("_root.UpdateSpawnerWaypointAtts", "4.5" + FS + "2" + FS + "3");
    // The values come in by position and go back as name;value pairs.
    EXPECT_EQ("pwpo|updSpawner" + FS + "radius;4.5" + FS + "weight;2" + FS + "spawner_max_per_node;3",
              Pressed("path_spawnpoint_set"));

    Call("_root.UpdateRacingDefaults", "212.5" + FS + "50");
    EXPECT_EQ("Hrpu|212.5" + FS + "50", Pressed("path_plane_set"));
    Call("_root.UpdateRacingWaypointAtts", "3" + FS + "30" + FS + "12" + FS + "true" + FS + "false" + FS);
    // The first value, 3, is not sent back, and true and false return as 1 and 0, unlike the
    // spawner's "false" above, which returns as text.
    EXPECT_EQ("pwpo|updRacing" + FS + "30" + FS + "12" + FS + "1" + FS + "0", Pressed("path_racing_set"));

    Call("_root.UpdateCameraWaypointAtts", "2.00" + FS + "0.50" + FS + "-0.25" + FS + "1.00" + FS);
    // The numbers return as the text they came in, so "2.00" does not become 2.
    EXPECT_EQ("pwpo|updCamera" + FS + "2.00" + FS + "0.50" + FS + "-0.25" + FS + "1.00",
              Pressed("path_camera_settiming"));
    Call("_root.UpdateCameraAtts", "Second cam" + FS);
    EXPECT_EQ("Hcpu|Second cam", Pressed("path_camera_setnext"));

    Call("_root.UpdatePlatformWaypointAtts", "true" + FS + "4" + FS + "1.5" + FS + "up" + FS + "down" + FS);
    EXPECT_EQ("pwpo|updPlatform" + FS + "1" + FS + "4" + FS + "1.5" + FS + "up" + FS + "down",
              Pressed("path_platform_set"));
    Call("_root.UpdateMovingPlatformPathAtts", "sounds/lift");
    EXPECT_EQ("Hmtg|sound" + FS + "sounds/lift", Pressed("path_sound_set"));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkPathPanelsTest, TheNPCFormsSendWhatWasTypedWithoutTheirSeparator)
{
    // The third item holds the form's own separator. It must be dropped on sending, or "pa:nts"
    // would make seven fields out of six.
    const std::vector<std::string> items = {"hat", "shirt", "pa:nts", "shoes", "left", "right"};
    for (size_t i = 0; i < items.size(); ++i)
        Type("npc_accessory" + std::to_string(i + 1), items[i]);
    EXPECT_EQ("Hena|hat:shirt:pants:shoes:left:right", Pressed("npc_accessories_equip"));
    // The second button sends the same six texts, so the first press must not empty the fields.
    EXPECT_EQ("Hnpa|hat:shirt:pants:shoes:left:right", Pressed("npc_accessories_apply"));
    Type("npc_object_name", "Guard");
    Type("npc_object_about", "Keeps the gate");
    EXPECT_EQ("Hnpc|SubmitNPC_object:Guard:Keeps the gate", Pressed("npc_submit_object"));
    for (int i = 1; i <= 4; ++i)
        Type("npc_looktext" + std::to_string(i), "t" + std::to_string(i));
    // The eight choices nobody touched go out as 0, ahead of the four typed texts.
    EXPECT_EQ("Hnpc|SubmitNPC_mannikComponent:0:0:0:0:0:0:0:0:t1:t2:t3:t4", Pressed("npc_submit_look"));
    EXPECT_EQ("Hnst|-1" + FS + "-1" + FS + "-1", Pressed("npc_preview"));
    EXPECT_EQ("Hnpc|initNPCCreator", Pressed("npc_start"));
    EXPECT_EQ("QMme|", Pressed("missions_start"));

    // The creator's lists and its form line show on the first page.
    Call("_root.NPCCreateFillSkillsArray", "1;Heal;2;Guard;");
    Call("_root.populateNPCEdit", "Object" + FS + "Guard" + FS);
    Call("_root.resetNPCCreateGUI", "true");
    GFxValue calls;
    ASSERT_TRUE(view->GetVariable(&calls, "calls"));
    // Only the number of entries is compared: one for each of the three calls above, and none for
    // the page changes made earlier through ShowPanelTab.
    EXPECT_EQ(3u, calls.GetSize());
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
} // namespace
