// The editor movie's object panels played alone (Object, Groups, Vignettes, Search, Placement, Triggers and
// Scenes): every button sends one of the object or scene commands with fields the front reads whole, and the
// stateful panels (typed fields, switches, the trigger builder, the vignette and scene lists) send what they
// were shown or given.
#include "MovieTestKit.h"

#include "kynutil/GFxValue.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
// Separators as one-character strings, so that they can be joined with + into an expected
// argument. Go by the values and not the names: ASCII calls 0x1c FS, 0x1d GS and 0x1e RS, so three
// of these four names stand for another character here.
const std::string FS(1, '\x1d');
const std::string RS(1, '\x1c');
const std::string GS(1, '\x1e');
const std::string US(1, '\x1f');

// The tab area's left edge, its first row and the rows' pitch.
constexpr float kTabX = 1046;
constexpr float kTabY = 696;
constexpr float kRow = 18;
float RowY(int row)
{
    // The 8 puts a press inside the 18 high row instead of on its edge: row 5 gives 696 + 18 * 5 +
    // 8 = 794.
    return kTabY + kRow * row + 8;
}

// Keeps empty parts, so the result has one part more than the text has separators: "a;;b" gives
// three, and an empty text gives one empty part. WellFormed relies on this when it counts the
// parts of arguments that end in a separator.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start))
    {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

bool IsInteger(const std::string& text)
{
    // The empty text has to be refused on its own: find_first_not_of finds nothing in it and would
    // report it as an integer. The rest is a check of the characters, so "-3" passes and "15.5"
    // fails on its point.
    return !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
}

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("-+.0123456789e") == std::string::npos;
}

// Whether an argument holds every field its command reads, in the form the front reads it.
bool WellFormed(const std::string& command, const std::string& argument)
{
    // This split serves "rvgn", "srch" and "Hsdu". The other commands with several parts cut the
    // argument again at their own separator.
    const std::vector<std::string> fields = Split(argument, '\x1d');
    // Commands of this set must come without an argument, those of the next set with a text on a
    // single line. Both sets are static, so they are built on the first call and reused for the
    // remaining buttons.
    static const std::set<std::string> none = {"Move", "Rot",  "Size", "copy", "past", "hsel", "unha",
                                               "lvgn", "pstp", "Hlck", "Hunl", "Hsli", "Hpop", "Hswp",
                                               "RfPt", "Hdsa", "Hrmt", "scls", "cnvs"};
    static const std::set<std::string> named = {"hgrp", "unhg", "agro", "rgro", "dgro",
                                                "selg", "dvgn", "nvgn", "pvgn", "patc"};
    if (none.count(command) != 0)
        return argument.empty();
    if (named.count(command) != 0)
        return !argument.empty() && argument.find('\n') == std::string::npos;
    if (command == "Snap")
        return argument == "grid" || argument == "rotation";
    if (command == "ggro" || command == "osel")
    {
        const std::vector<std::string> lines = Split(argument, '\n');
        // The size is tested first so that lines[1] exists. rfind from position 0 is a prefix
        // test: the second line has to be a path under "_root.", as in
        // "Walls\n_root.OnObjectGroups".
        return lines.size() == 2 && lines[1].rfind("_root.", 0) == 0 && !lines[0].empty();
    }
    if (command == "rvgn")
        return fields.size() == 2 && !fields[0].empty() && !fields[1].empty();
    if (command == "srch")
    {
        // The count must be checked before begin() + 4 is formed, which would lie past the end of
        // a shorter list. The first four fields may hold anything, even nothing; the last eight
        // are switches.
        if (fields.size() != 12)
            return false;
        return std::all_of(fields.begin() + 4, fields.end(),
                           [](const std::string& f) { return f == "0" || f == "1"; });
    }
    if (command == "rndp")
    {
        const std::vector<std::string> parts = Split(argument, ';');
        return parts.size() == 4 && (parts[0] == "true" || parts[0] == "false") &&
               (parts[1] == "true" || parts[1] == "false") && IsNumber(parts[2]) && IsNumber(parts[3]);
    }
    if (command == "opnt")
        return IsInteger(argument);
    if (command == "Hxfm")
    {
        const std::vector<std::string> parts = Split(argument, ':');
        return parts.size() == 2 && parts[0].size() == 1 && parts[0][0] >= '0' && parts[0][0] <= '6' &&
               IsNumber(parts[1]);
    }
    if (command == "enud")
    {
        const std::vector<std::string> parts = Split(argument, ':');
        return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), IsInteger);
    }
    // The value may not be empty here, because the panel replaces an empty text by character 28
    // before it sends the command.
    if (command == "Hsdu")
        return fields.size() == 3 &&
               (fields[0] == "0" || fields[0] == "1" || fields[0] == "3" || fields[0] == "7") &&
               !fields[1].empty() && !fields[2].empty();
    if (command == "Hcfg")
    {
        // In "key\x1f0:value" the separator is at 3 and the colon at 5. Searching from unit + 2
        // demands at least one character between the two, and unit > 0 demands a key.
        const size_t unit = argument.find('\x1f');
        return unit != std::string::npos && unit > 0 && argument.find(':', unit + 2) != std::string::npos;
    }
    // Nothing has to follow the bar: a trigger without events is sent as "true|" or "false|".
    if (command == "Hsbt")
        return argument.rfind("true|", 0) == 0 || argument.rfind("false|", 0) == 0;
    if (command == "Htrg")
        return argument == "populateGUI";
    if (command == "nwsc")
        return argument == "s" || argument == "t" || argument == "f";
    if (command == "dscn")
        return argument == "t" || argument == "s";
    if (command == "scpk")
        return argument == "n" + US || (argument.size() > 2 && (argument[0] == 's' || argument[0] == 't'));
    // The counts include the empty part behind the closing separator: "s\x1f3\x1fCave\x1f" splits
    // into s, 3, Cave and an empty part, which makes four. On an empty argument argument[0] is the
    // terminating null character, so both forms are refused.
    if (command == "upsc")
        return (argument[0] == 's' && Split(argument, '\x1f').size() == 4) ||
               (argument[0] == 't' && Split(argument, '\x1f').size() == 5);
    if (command == "scdo")
    {
        const std::vector<std::string> parts = Split(argument, '\x1f');
        return parts.size() == 3 && (parts[0] == "overlay" || parts[0] == "objects") &&
               (parts[1] == "on" || parts[1] == "off");
    }
    if (command == "scca")
    {
        const std::vector<std::string> parts = Split(argument, '\x1f');
        return argument == "1" || (parts.size() == 3 && parts[0] == "3" &&
                                   (parts[1] == "1" || parts[1] == "2") && IsInteger(parts[2]));
    }
    // A command without a rule above is refused, so a button with a new command on these tabs
    // needs its rule here before the test over the button table passes.
    return false;
}

// GoogleTest builds a new fixture for each case, so each case loads the movie for itself, and what
// one case typed, switched or picked does not reach the next.
class QuillmarkObjectPanelsTest : public MovieTestKit
{
protected:
    QuillmarkObjectPanelsTest() : view(Load(std::string(KYN_SOURCE_DIR) + "/res/ui/qm/", "Quillmark"))
    {
        commands->keepKeys = false;
    }

    std::string Pressed(float x, float y)
    {
        // Clearing first ties the answer to this press: an empty result means that the press sent
        // nothing, which the cases use for places that must not react. If a press sends several
        // commands, just the last one comes back.
        commands->seen.clear();
        Press(*view, x, y);
        return commands->seen.empty() ? std::string() : commands->seen.back();
    }
    void Call(const char* function, const std::string& text)
    {
        // The text goes in as the argument of "%s" and not as the format itself, so a percent sign
        // in it stays text.
        EXPECT_TRUE(view->Invoke(function, nullptr, "%s", text.c_str())) << function;
    }
    void Show(const char* tab) { Call("_root.ShowPanelTab", tab); }
    // The centre of a command button by its name.
    std::pair<float, float> Button(const std::string& name)
    {
        // Positions are read from the movie's own button table, so moving a button needs no change
        // in the tests. The first entry with the name is taken.
        GFxValue buttons;
        EXPECT_TRUE(view->GetVariable(&buttons, "buttons"));
        for (uint32_t i = 0; i < buttons.GetSize(); ++i)
        {
            GFxValue entry = *buttons.GetElement(i);
            if (entry.GetMember("name").GetString() == name)
                return {static_cast<float>(entry.GetMember("x").GetNumber()),
                        static_cast<float>(entry.GetMember("y").GetNumber())};
        }
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and the caller goes on with a press at 0, 0.
        ADD_FAILURE() << name;
        return {0, 0};
    }
    std::string PressedButton(const std::string& name)
    {
        const auto [x, y] = Button(name);
        return Pressed(x, y);
    }
    // Gives a field the focus, empties it and types the text.
    void Type(float x, float y, const std::string& text, size_t erase = 20)
    {
        // The press comes first because the keys go to the field that has the focus. The
        // backspaces (key code 8) then remove the old content, so erase must be at least as large
        // as the number of characters the field holds.
        Press(*view, x, y);
        for (size_t i = 0; i < erase; ++i)
            Key(*view, 8, u'\b');
        TypeText(*view, text);
    }

    GFxMovieViewPtr view;
};

// The test walks the movie's button table, so a button added to one of these seven tabs is covered
// without a change here. Nothing is typed into the panels, so a button must send exactly the
// default argument its table entry declares.
TEST_F(QuillmarkObjectPanelsTest, EveryButtonSendsAnObjectOrSceneCommandWithWellFormedFields)
{
    const std::set<std::string> tabs = {"object",    "groups",   "vignettes", "search",
                                        "placement", "triggers", "scenes"};
    std::map<std::string, size_t> perTab;
    GFxValue buttons;
    ASSERT_TRUE(view->GetVariable(&buttons, "buttons"));
    for (uint32_t i = 0; i < buttons.GetSize(); ++i)
    {
        GFxValue entry = *buttons.GetElement(i);
        // Entries may lack a tab, so the null test has to come before the name is read. Entries
        // without one, or of a tab outside the set, are left out.
        const GFxValue* tab = entry.FindMember("tab");
        if (tab == nullptr || tabs.count(tab->GetString()) == 0)
            continue;
        const std::string name = entry.GetMember("name").GetString();
        const std::string command = entry.GetMember("command").GetString();
        const std::string argument = entry.GetMember("argument").GetString();
        // The tabs reuse the same places on the screen, so the button's tab must be showing when
        // its position is pressed.
        Show(tab->GetString());
        const std::string sent = Pressed(static_cast<float>(entry.GetMember("x").GetNumber()),
                                         static_cast<float>(entry.GetMember("y").GetNumber()));
        EXPECT_EQ(command + "|" + argument, sent) << name;
        EXPECT_TRUE(WellFormed(command, argument)) << name << ": " << command << " " << argument;
        ++perTab[tab->GetString()];
    }
    // Keeps the test from passing without pressing anything: a renamed tab would be skipped by the
    // filter above and leave its count at 0.
    for (const std::string& tab : tabs)
        EXPECT_GT(perTab[tab], 0u) << tab;
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkObjectPanelsTest, ObjectFieldsFeedTheNumericTransformControlRowsAndFocusAnswer)
{
    Show("object");
    Type(1160, RowY(5), "2.5");
    EXPECT_EQ("Hxfm|4:2.5", PressedButton("obj_axis4"));
    // A field has the focus: the front is told so when it asks, and not once Escape let it go.
    Call("_root.SendCurrentInputFieldFocusToCPP", "");
    EXPECT_EQ("Hstf|true", commands->seen.back());
    Key(*view, 27, 27);
    Call("_root.SendCurrentInputFieldFocusToCPP", "");
    EXPECT_EQ("Hstf|false", commands->seen.back());

    // An empty text value goes as character 28; the other types send the typed value.
    EXPECT_EQ("Hsdu|0" + FS + "name" + FS + RS, PressedButton("obj_control0"));
    Type(1217, RowY(7), "12");
    EXPECT_EQ("Hsdu|1" + FS + "name" + FS + "12", PressedButton("obj_control1"));
    EXPECT_EQ("Hcfg|key" + US + "0:value", PressedButton("obj_config"));
    // The enemy's radii come into the radii field.
    Call("_root.SetEnemyInfo", "Ogre;5;15.5;40;0;");
    // The name at the start of the info is not sent back. Of "5;15.5;40;0" the 15.5 arrives as 15,
    // since "enud" carries integers.
    EXPECT_EQ("enud|5:15:40:0", PressedButton("obj_radii"));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkObjectPanelsTest, GroupsVignettesSearchAndPlacementSendWhatWasTypedAndSwitched)
{
    Show("groups");
    Type(1160, RowY(0), "Walls");
    EXPECT_EQ("agro|Walls", PressedButton("grp_add"));
    EXPECT_EQ("osel|Walls\n_root.OnObjectGroups", PressedButton("grp_ifselected"));

    Show("vignettes");
    Call("_root.UpdateVignetteList", "Camp\nFort\n");
    // Row 5 holds the second entry, "Fort". The pick stays in force for the place, rename and
    // delete buttons pressed after it.
    Pressed(1160, RowY(5));
    EXPECT_EQ("pvgn|Fort", PressedButton("vgn_place"));
    // "Vignette2" was not typed in this case; the movie supplies it as the new name.
    EXPECT_EQ("rvgn|Fort" + FS + "Vignette2", PressedButton("vgn_rename"));
    // A row without a vignette changes nothing.
    Pressed(1160, RowY(8));
    EXPECT_EQ("dvgn|Fort", PressedButton("vgn_delete"));

    Show("search");
    Type(1160, RowY(0), "tree");
    Type(1100, RowY(1), "3");
    Pressed(1084, RowY(2));
    Pressed(1084, RowY(2));
    // Switches 1 (smashable) and 6 (focus).
    Pressed(1102, RowY(3));
    Pressed(1216, RowY(5));
    // Twelve fields: the typed text and number, an untouched third field (hence two separators in
    // a row), the "enemy" reached by two presses, and eight switches of which the first and sixth
    // are on.
    EXPECT_EQ("srch|tree" + FS + "3" + FS + FS + "enemy" + FS + "1" + FS + "0" + FS + "0" + FS + "0" + FS +
                  "0" + FS + "1" + FS + "0" + FS + "0",
              PressedButton("srch_run"));

    Show("placement");
    Pressed(1102, RowY(0));
    Type(1217, RowY(1), "0.5");
    EXPECT_EQ("rndp|true;false;1;0.5", PressedButton("place_random"));
    Type(1160, RowY(3), "25");
    EXPECT_EQ("opnt|25", PressedButton("place_count"));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkObjectPanelsTest, TheTriggerBuilderSendsPickedEventsAndCommandsAndEditsAnExistingTrigger)
{
    Show("triggers");
    // Three lists, each closed by ";": events, targets and commands. Their entries end in ":", and
    // a command carries a text about its argument behind a bar, such as "seconds" for "setTimer".
    Call("_root.populateTriggerOptions",
         "OnEnter:OnTimerDone:;self:zone:objGroup:;fireEvent|event name:setTimer|seconds:;");
    // Second event, third target (a group), second command.
    Pressed(1066, RowY(0));
    // A press moves the choice one entry on, so two presses take the target from "self" over
    // "zone" to "objGroup". That target is completed by the group name typed below, giving
    // "objGroup:Walls".
    Pressed(1066, RowY(1));
    Pressed(1066, RowY(1));
    Pressed(1066, RowY(2));
    Type(1101, RowY(3), "Walls");
    Type(1217, RowY(3), "5");
    // The event is added before the command, because a command joins an event that is already in
    // the trigger.
    Pressed(1083, RowY(4));
    Pressed(1159, RowY(4));
    EXPECT_EQ("Hsbt|true|OnTimerDone" + FS + "setTimer" + US + "objGroup:Walls" + US + "5",
              PressedButton("trg_set"));
    // Disabled; a command without an event is not added.
    Pressed(1102, RowY(5));
    // This press empties the trigger, so the command press after it finds no event to join and
    // nothing follows "false|".
    Pressed(1236, RowY(4));
    Pressed(1159, RowY(4));
    EXPECT_EQ("Hsbt|false|", PressedButton("trg_set"));

    // The selected object's trigger, as the front shows it, comes back in the editor's form.
    Call("_root.populateTriggersGUIFromExisting",
         "on" + FS + "OnEnter|fireEvent:self:go;fireEvent:objGroup:Walls:;!OnTimerDone|!");
    // The front closes an event with "!", a command with ";" and parts a command at ":". The
    // editor puts RS between events, FS before an event's commands, GS between commands and US
    // between their parts. The colon in "objGroup:Walls" belongs to the target and stays, the
    // missing argument is kept as an empty part, and "OnTimerDone" without commands gets no FS.
    EXPECT_EQ("Hsbt|true|OnEnter" + FS + "fireEvent" + US + "self" + US + "go" + GS + "fireEvent" + US +
                  "objGroup:Walls" + US + RS + "OnTimerDone",
              PressedButton("trg_set"));
    Call("_root.clearTriggersGUI", "");
    EXPECT_EQ("Hsbt|true|", PressedButton("trg_set"));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkObjectPanelsTest, TheSceneListPicksRenamesAndConfirmsTheDeletion)
{
    Show("scenes");
    // The first line holds three blocks parted by FS: a leading "sc" block, the states of the two
    // switches, and the first scene. The remaining entries follow one to a line, "sc" or "tr"
    // first, then number, name and a further number.
    Call("_root.UpdateSceneList", "sc" + US + "0" + US + FS + "overlay" + US + "on" + US + "objects" + US +
                                      "on" + US + FS + "sc" + US + "0" + US + "Global Scene" + US + "255" +
                                      US + "\nsc" + US + "3" + US + "Cave" + US + "65280" + US + "\ntr" + US +
                                      "0" + US + "Door" + US + "10" + US + "\n");
    // Row 7 is the second entry, "Cave" with number 3, and the buttons below work on this pick.
    // Rename sends the name from the list, as nothing was typed over it.
    EXPECT_EQ("scpk|s" + US + "3" + US, Pressed(1160, RowY(7)));
    EXPECT_EQ("upsc|s" + US + "3" + US + "Cave" + US, PressedButton("scn_rename"));
    EXPECT_EQ("scca|3" + US + "2" + US + "3", PressedButton("scn_move"));
    // The overlay is on: the button turns it off.
    EXPECT_EQ("scdo|overlay" + US + "off" + US, PressedButton("scn_overlay"));
    EXPECT_EQ("scpk|t" + US + "0" + US, Pressed(1160, RowY(8)));
    // For a "tr" entry the last number of its list row goes along, here 10, while "Cave" was sent
    // without its 65280. This is why WellFormed counts one part more for "t".
    EXPECT_EQ("upsc|t" + US + "0" + US + "Door" + US + "10" + US, PressedButton("scn_rename"));
    // Nothing to confirm until the front asks; then the confirmation sends the box's command once.
    EXPECT_EQ("", Pressed(1237, RowY(4)));
    EXPECT_EQ("dscn|t", PressedButton("scn_delete"));
    Call("_root.ConfirmSceneDelete", "");
    EXPECT_EQ("dscn|s", Pressed(1237, RowY(4)));
    EXPECT_EQ("", Pressed(1237, RowY(4)));
    // Row 12 lies below the three entries of the list, so the press picks nothing and sends
    // nothing.
    EXPECT_EQ("", Pressed(1160, RowY(12)));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
} // namespace
