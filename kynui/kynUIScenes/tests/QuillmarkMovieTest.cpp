// The editor movie played alone: every button sends a command the front knows with well-formed fields, the
// stateful panels (message box, palette list, new zone, file panel, filter) send theirs, and every function
// the front calls exists.
#include "MovieTestKit.h"

#include "kynlevel/editor/QMEditorRoot.h"
#include "kynutil/GFxValue.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
// Separates the fields inside one message, both in the text handed to the movie and in the replies
// it sends back. Each function gets a single string, so a call with several fields joins them with
// this character.
const std::string FS(1, '\x1d');

// Fixture for the tests in this file. GoogleTest builds a new one for each test, so each starts
// with a freshly loaded movie, while inside a test the state left by one step (open panel, shown
// tab, toggled button) carries over to the next. The inherited commands->seen collects what the
// movie sends and log->errors what it reports.
class QuillmarkMovieTest : public MovieTestKit
{
protected:
    QuillmarkMovieTest() : view(Load(std::string(KYN_SOURCE_DIR) + "/res/ui/qm/", "Quillmark"))
    {
        // The keyboard test turns this on to compare the keys|on and keys|off messages. The other
        // tests compare exact command lists that are written without them.
        commands->keepKeys = false;
    }

    // Clears the record, presses at the point and returns the last command sent, or an empty
    // string when the press sent nothing. If a press sends several commands, the earlier ones stay
    // in commands->seen until the next clear.
    std::string Pressed(float x, float y)
    {
        commands->seen.clear();
        Press(*view, x, y);
        return commands->seen.empty() ? std::string() : commands->seen.back();
    }
    // The text goes through "%s" and is not used as the format itself, so a percent sign in it
    // stays plain text. A failed call marks the test failed under the function's name but lets it
    // go on.
    void Call(const char* function, const std::string& text)
    {
        EXPECT_TRUE(view->Invoke(function, nullptr, "%s", text.c_str())) << function;
    }
    // Asks the movie for the text it shows under a name. A result that is not a string reads as
    // empty, the same as a text that is blank.
    std::string Shown(const std::string& name)
    {
        GFxValue result;
        EXPECT_TRUE(view->Invoke("shownText", &result, "%s", name.c_str())) << name;
        return result.GetType() == GFxValue::VT_String ? std::string(result.GetString()) : std::string();
    }
    // Gives -1.0 when the movie returns no number. Callers only compare colours with each other,
    // never with a fixed value.
    double Colour(const std::string& name)
    {
        GFxValue result;
        EXPECT_TRUE(view->Invoke("shownColor", &result, "%s", name.c_str())) << name;
        return result.GetType() == GFxValue::VT_Number ? result.GetNumber() : -1.0;
    }

    GFxMovieViewPtr view;
};

TEST_F(QuillmarkMovieTest, EveryButtonSendsAKnownCommandWithWellFormedFields)
{
    // Codes are compared whole and with case, so "Hide" and "hide" would differ. A button added to
    // the movie with a new command needs its code here too.
    const std::set<std::string> known = {
        "Save", "Load", "nwzn", "dlzn", "Hrdb", "logo", "hurl", "terM", "objM", "entM", "meas", "chsM",
        "patM", "ucam", "expm", "Show", "Hide", "dbgi", "!", "file", "fbrs", "gflp", "pain", "bact", "bbmp",
        "bgat", "nwtx", "bres", "ybnd", "texp", "timp", "Hgcl", "Hscl", "genv", "senv", "brsf", "Hddr",
        // The paths, the NPC creator and the mission editor.
        "pals", "papk", "nwpa", "dupa", "dlpa", "parn", "pwpm", "pbhv", "popt", "pwpo", "pprp", "Hcpu",
        "Hcsn", "Hcpa", "Hcpp", "pcyc", "pupd", "Hsob", "Hrpu", "Hgrd", "Hmtg", "Hnpc", "Hnpa", "Hena",
        "Hnca", "Hnst", "Hens", "Henv", "QMme",
        // The objects, groups, vignettes, search, placement, triggers and scenes.
        "Move", "Rot", "Size", "Snap", "copy", "past", "hsel", "unha", "hgrp", "unhg", "agro", "rgro", "dgro",
        "selg", "ggro", "osel", "lvgn", "dvgn", "nvgn", "rvgn", "pvgn", "srch", "rndp", "opnt", "Hxfm",
        "enud", "patc", "pstp", "Hlck", "Hunl", "Hsli", "Hpop", "Hswp", "RfPt", "Hdsa", "Hsdu", "Hcfg",
        "Hrmt", "Hsbt", "Htrg", "scls", "nwsc", "dscn", "upsc", "scpk", "scdo", "cnvs", "scca"};
    const std::set<std::string> options = {"objects", "flairs",  "terrain",   "sounds", "water",
                                           "fog",     "enemies", "particles", "pbox",   "blkv",
                                           "plhd",    "invh",    "wireframe"};
    // The movie's own table of buttons. Each entry gives the name, command, argument and press
    // point, and some also name the tab they sit on, so the loop follows the movie's layout
    // without fixed coordinates.
    GFxValue buttons;
    ASSERT_TRUE(view->GetVariable(&buttons, "buttons"));
    // The checks sit inside the loop, so an empty or nearly empty table would pass without testing
    // anything. This stops the test first.
    ASSERT_GT(buttons.GetSize(), 30u);
    for (uint32_t i = 0; i < buttons.GetSize(); ++i)
    {
        GFxValue entry = *buttons.GetElement(i);
        const std::string name = entry.GetMember("name").GetString();
        const std::string command = entry.GetMember("command").GetString();
        const std::string argument = entry.GetMember("argument").GetString();
        const float x = static_cast<float>(entry.GetMember("x").GetNumber());
        const float y = static_cast<float>(entry.GetMember("y").GetNumber());
        // A panel tab's button answers while its tab shows.
        if (const GFxValue* tab = entry.FindMember("tab"))
            Call("_root.ShowPanelTab", tab->GetString());
        EXPECT_TRUE(known.count(command) != 0) << name;
        // Every hit lies on the top bar or the right panel.
        EXPECT_TRUE(y < 40 || x >= 1040) << name;
        // The command and argument are joined by a bar that stays even when the argument is empty:
        // a Save button without an argument must send "Save|". This press also changes state that
        // the blocks below rely on.
        const std::string sent = Pressed(x, y);
        EXPECT_EQ(command + "|" + argument, sent) << name;
        // The table holds what the first press sends, and the press above was that one. A button
        // listed as Hide with the argument fog has sent "Hide|fog", so the next press must send
        // "Show|fog".
        if (command == "Show" || command == "Hide")
        {
            EXPECT_TRUE(options.count(argument) != 0) << name;
            // Pressed, the toggle shows it in its colour; the second press undoes the first, in the bar's
            // colour.
            const double pressed = Colour("button_" + name);
            // The colour has to be read before this press, since the press changes it. Being the
            // second one, it also puts the toggle back as it was before the loop reached it.
            EXPECT_EQ((command == "Show" ? "Hide|" : "Show|") + argument, Pressed(x, y)) << name;
            EXPECT_NE(pressed, Colour("button_" + name)) << name;
            // button_debug serves as the sample of a bar button in its ordinary colour.
            EXPECT_EQ(Colour("button_debug"), Colour("button_" + name)) << name;
        }
        // The Save buttons may carry only these three arguments: none, "a" or "o".
        if (command == "Save")
            EXPECT_TRUE(argument.empty() || argument == "a" || argument == "o") << name;
        // The press above has already switched to the compact layout, so the button's own place
        // and the middle of the top bar must now be dead.
        if (command == "expm")
        {
            // The compact layout keeps only the corner square, which brings the full layout back.
            EXPECT_EQ("", Pressed(x, y));
            EXPECT_EQ("", Pressed(600, 20));
            // This press is more than a check: it restores the full layout, without which the
            // buttons later in the table could not be reached.
            EXPECT_EQ("expm|f", Pressed(1260, 20));
        }
    }
    // Nothing takes a hit over the world.
    EXPECT_EQ("", Pressed(600, 500));
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list. The same form closes the other tests.
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

// A display toggle's first press changes what the editor draws from its start: Hide for a class of things it
// starts showing, Show for the wireframe it starts without; a toggle that started in the other state did
// nothing visible on its first press.
TEST_F(QuillmarkMovieTest, EachDisplayTogglesFirstPressChangesWhatTheEditorStartsDrawing)
{
    // The options by the bits the front sets in the editor's display options.
    const std::map<std::string, uint32_t> bits = {
        {"objects", 0x1}, {"flairs", 0x2},    {"terrain", 0x8},      {"sounds", 0x20}, {"water", 0x80},
        {"fog", 0x200},   {"enemies", 0x800}, {"particles", 0x1000}, {"pbox", 0x2000}, {"blkv", 0x4000},
        {"plhd", 0x8000}, {"invh", 0x10000},  {"wireframe", 0x20000}};
    GFxValue buttons;
    ASSERT_TRUE(view->GetVariable(&buttons, "buttons"));
    size_t toggles = 0;
    for (uint32_t i = 0; i < buttons.GetSize(); ++i)
    {
        GFxValue entry = *buttons.GetElement(i);
        const std::string name = entry.GetMember("name").GetString();
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        if (name.rfind("toggle_", 0) != 0)
            continue;
        ++toggles;
        // Seven is the length of "toggle_", so "toggle_fog" gives "fog", the key used in the table
        // of bits.
        const std::string option = name.substr(7);
        // Ends the test here because bits.at() below would throw for an option the table lacks.
        ASSERT_TRUE(bits.count(option) != 0) << name;
        // Compares against the editor's own constant, so a change of its starting options shows up
        // here. If 0x200 is set in it, fog is drawn at the start and its first press must send
        // "Hide|fog"; if it is clear, "Show|fog".
        const bool drawnAtStart = (QMEditorRoot::kInitialDisplayOptions & bits.at(option)) != 0;
        // Must be read before the press, as the last check in the loop needs the colour the toggle
        // had at the start.
        const double unpressed = Colour("button_" + name);
        const std::string first = Pressed(static_cast<float>(entry.GetMember("x").GetNumber()),
                                          static_cast<float>(entry.GetMember("y").GetNumber()));
        EXPECT_EQ((drawnAtStart ? "Hide|" : "Show|") + option, first) << name;
        EXPECT_NE(unpressed, Colour("button_" + name)) << name;
    }
    // The loop sees only the toggles that are there. The count catches an option in the table for
    // which the movie has no button.
    EXPECT_EQ(toggles, bits.size());
}

TEST_F(QuillmarkMovieTest, ThePanelsAnswerWithTheirCommands)
{
    // The fields are the title, two lines of text, three button labels and last the prompt's id.
    // The id is not for show: it comes back in the answer, so the receiver can tell which question
    // was answered.
    Call("_root.DisplayQMMessageBox", "Delete Zone?" + FS + "Sure?" + FS + "detail" + FS + "Delete" + FS +
                                          "Help" + FS + "Don't Delete" + FS + "deletezoneprompt");
    // The point lies on the second of the three buttons, and the answer carries the prompt's id
    // and that button's label. The press also closes the box, which is why the same point is
    // silent afterwards.
    EXPECT_EQ("mbok|deletezoneprompt" + FS + "Help", Pressed(1156, 142));
    // Answered once.
    EXPECT_EQ("", Pressed(1156, 142));

    // Rows are split at line ends, and a press sends the whole row, id and name together. The
    // first point hits the second row; the next, 14 lower, lies past the last row and sends
    // nothing.
    Call("_root.PopulateList", "12:Tree\n14:Rock\n");
    EXPECT_EQ("@|14:Rock", Pressed(1150, 242));
    EXPECT_EQ("", Pressed(1150, 256));

    Call("_root.ShowNewZonePanel", "");
    const std::string zone = Pressed(1096, 1010);
    // The command must stand at the very start of the message. The separators are counted only
    // once that holds.
    ASSERT_EQ(0u, zone.rfind("nwzn|", 0));
    // Three separators mean four fields. Only their number is checked, not what they hold.
    EXPECT_EQ(3, std::count(zone.begin(), zone.end(), '\x1d'));

    // The fields are the title, the mode, the folder and the file name. OK joins the last two with
    // a slash, so "/work" and "zone.qvz" come back as "/work/zone.qvz".
    Call("_root.QMFileDialog", "Save zone" + FS + "save" + FS + "/work" + FS + "zone.qvz");
    EXPECT_EQ("Save zone", Shown("filetitle"));
    EXPECT_EQ("Hfdl|ok" + FS + "/work/zone.qvz", Pressed(1082, 522));
    EXPECT_EQ("", Pressed(1082, 522));
    // Closed, the panel no longer shows its title and path, as it did while open.
    EXPECT_EQ("", Shown("filetitle"));
    EXPECT_EQ("", Shown("filepath"));

    // No field is pressed before the typing, so the keys go to the filter. The letters alone send
    // nothing; Enter sends the two commands, in this order.
    commands->seen.clear();
    TypeText(*view, "tr");
    Key(*view, 13, u'\r');
    EXPECT_EQ((std::vector<std::string>{"QMlt|tr", "!|tr"}), commands->seen);
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

// What the front hands the movie shows: the NPC creator's lists as choices that fill the form, the measuring
// read-out beside the line's end, the tint picker that sets the colour brush, the reload, the picked
// template, the listed files, the object's kind and panels, and the control rows' values.
TEST_F(QuillmarkMovieTest, EveryFunctionShowsWhatItIsHanded)
{
    const auto shown = [this](const std::string& name)
    {
        GFxValue result;
        EXPECT_TRUE(view->Invoke("shownText", &result, "%s", name.c_str())) << name;
        return result.GetType() == GFxValue::VT_String ? std::string(result.GetString()) : std::string();
    };
    // The Lists page: two columns of choices from the second row on.
    const auto choice = [](int index)
    {
        // Finds a point inside a choice: columns are 114 apart, rows 16 apart, and the 1 skips the
        // first row. Index 3 is column 1, row 2, so x is 1046 + 114 + 56 = 1216 and y is 696 + 18
        // + 32 + 7 = 753.
        return std::pair<float, float>{1046.0f + (index % 2) * 114.0f + 56.0f,
                                       696.0f + 18.0f + 16.0f * (1 + index / 2) + 7.0f};
    };
    Call("_root.ShowPanelTab", "NPC/Lists");
    // Each list has its own separators. Here they are semicolons, with a leading 3 before the
    // three colours.
    Call("_root.NPCCreateFillTorsoColorArray", "3;0x0;0xff0000;0x00ff00;");
    // A colon ends each entry and bars divide its parts, which the label shows with slashes:
    // "Townsfolk|Citizen|Mannik:" becomes "Townsfolk/Citizen/Mannik".
    Call("_root.NPCCreateFillNPCBaseTypesArray", "Townsfolk|Citizen|Mannik:Vendor|Shop|Mannik:");
    // Bars divide the slots, and empty slots still count. Five bars stand between Hat and Boots,
    // so Hat is in slot 1 and Boots in slot 6, which is why the form later shows it as Item 6.
    Call("_root.NPCCreateFillAccessoriesDataArray", "Hat;icons/hat.png:|||||Boots;:|");
    Call("_root.NPCCreateFillSkillsArray", "7|Punch:");
    Call("_root.NPCCreateFillEyesStyleArray", "2|textures/d/eye1.png:4|textures/d/eye2.png:5||");
    // An entry with an id but no texture path must read as "none" and not as a blank label.
    Call("_root.NPCCreateFillMouthStyleArray", "0||");
    // Before any press, each list shows its first entry. These values are the starting point for
    // the presses below.
    EXPECT_EQ(shown("label_npc_list_TorsoColor"), "Torso colour: 0x0");
    EXPECT_EQ(shown("label_npc_list_NPCBaseTypes"), "Type: Townsfolk/Citizen/Mannik");
    EXPECT_EQ(shown("label_npc_list_AccessoriesData"), "Item: Hat");
    EXPECT_EQ(shown("label_npc_list_Skills"), "Skill: Punch");
    EXPECT_EQ(shown("label_npc_list_EyesStyle"), "Eyes: eye1.png");
    EXPECT_EQ(shown("label_npc_list_MouthStyle"), "Mouth: none");
    // The presses move the lists on from their first entries: the colour, type and eyes labels
    // read afterwards show the second one.
    for (const int index : {0, 3, 4, 4, 6, 9})
        Pressed(choice(index).first, choice(index).second);
    EXPECT_EQ(shown("label_npc_list_TorsoColor"), "Torso colour: 0xff0000");
    EXPECT_EQ(shown("label_npc_list_NPCBaseTypes"), "Type: Vendor/Shop/Mannik");
    EXPECT_EQ(shown("label_npc_list_EyesStyle"), "Eyes: eye2.png");
    // The choices are in the form: the torso colour's id, the types, the boots in the sixth slot, the skill,
    // the eyes' decal path.
    Call("_root.ShowPanelTab", "NPC/Look");
    // 0xff0000 is the second colour handed in, so it is number 1 counting from 0. The form holds
    // that number and not the colour itself.
    EXPECT_EQ(shown("label_field_npc_look6"), "Look 6: 1");
    // The list's label shows only the file name, while the form keeps the whole path.
    EXPECT_EQ(shown("label_field_npc_looktext2"), "Text 2: textures/d/eye2.png");
    Call("_root.ShowPanelTab", "NPC/Parts");
    EXPECT_EQ(shown("label_field_npc_base1"), "Base 1: Vendor");
    EXPECT_EQ(shown("label_field_npc_base3"), "Base 3: Mannik");
    EXPECT_EQ(shown("label_field_npc_component_value2"), "Value 2: 7");
    Call("_root.ShowPanelTab", "NPC/Gear");
    EXPECT_EQ(shown("label_field_npc_accessory6"), "Item 6: Boots;");
    // The list shows the skill's name, but the form takes the id that stood before the bar in
    // "7|Punch:".
    EXPECT_EQ(shown("label_field_npc_skill"), "Skill: 7");

    EXPECT_EQ(shown("measure"), "");
    // The leading 1 shows the read-out and a 0 hides it, even though the remaining fields still
    // hold numbers. The last field is the length times 1.25, already rounded: 12.50 gives 15.625,
    // handed in as 15.63.
    Call("_root.SetMeasureInfo", "1;300.00;200.00;12.50;15.63;");
    EXPECT_EQ(shown("measure"), "12.50 m (x 1.25: 15.63)");
    Call("_root.SetMeasureInfo", "0;300.00;200.00;12.50;15.63;");
    EXPECT_EQ(shown("measure"), "");

    Call("_root.RunTintColorPicker", "");
    EXPECT_EQ(shown("terrain_tinttitle"), "Pick tint:");
    GFxValue spots;
    ASSERT_TRUE(view->GetVariable(&spots, "terrainSpots"));
    GFxValue swatch = spots.GetMember("terrain_tint1");
    // Picking a swatch does not set the brush at once. The movie first asks for the current brush
    // and names the function that is to receive the answer; the test then plays the front's part
    // by calling it.
    EXPECT_EQ(Pressed(static_cast<float>(swatch.GetMember("x").GetNumber()),
                      static_cast<float>(swatch.GetMember("y").GetNumber())),
              "bgat|_root.OnTintAttributes");
    commands->seen.clear();
    // The reply must keep the brush's own settings and change only the tint. Of the ten fields,
    // the second (lift) and the sixth (20) are left out, and the closing 127:127:127 gives way to
    // the picked swatch's 76, 140 and 60.
    Call("_root.OnTintAttributes", "circle:lift:10:1:0.6:20:true:127:127:127");
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"bsat|circle;10;1;0.6;true;76;140;60"}));
    EXPECT_EQ(shown("terrain_tinttitle"), "Tint 76 140 60");

    // Call does not clear the record as Pressed does, so the earlier command has to go before an
    // exact comparison.
    commands->seen.clear();
    Call("_root.ReloadDBFromQM", "");
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"Hrdb|true"}));
    Call("_root.SetSelectedIDFromGame", "176");
    EXPECT_EQ(shown("selectedid"), "Picked template: 176");
    // Mixed slashes must come through unchanged.
    Call("_root.SetWorkingPath", "/work/res\\maps");
    EXPECT_EQ(shown("workingpath"), "Folder: /work/res\\maps");
    // Paths are split at line ends and shown by file name alone, the first row also carrying the
    // heading.
    Call("_root.OnFileList", "/work/res/maps/a.qvz\n/work/res/maps/b.qvz\n");
    EXPECT_EQ(shown("filerow1"), "Files: a.qvz");
    EXPECT_EQ(shown("filerow2"), "b.qvz");
    // A chosen file replaces the list: the first row now gives its full path, and the second,
    // filled a moment ago, must be empty.
    Call("_root.OnFileChosen", "/work/res/maps/c.qvz");
    EXPECT_EQ(shown("filerow1"), "Chosen: /work/res/maps/c.qvz");
    EXPECT_EQ(shown("filerow2"), "");

    Call("_root.showObjSpecTab", "Enemy");
    EXPECT_EQ(shown("objspec"), "Kind: Enemy");
    Call("_root.initOptionsComboBox", "npc:path:sound:");
    EXPECT_EQ(shown("label_objoptions"), "Panel: npc");

    // Inside one element the parts are divided by \x1f, which the read-out shows as a space. The
    // element is added first, then the page is filled, then the values are handed over as pairs of
    // name and value.
    Call("_root.AddUIElement", "HEADER" + std::string(1, '\x1f') + "Physics");
    Call("_root.populateUIwithExistingElements", "");
    Call("_root.populateUIElementsWithExistingValues", "mass" + FS + "2.5" + FS);
    EXPECT_EQ(shown("controls"), "HEADER Physics\nValues: mass=2.5");
    // The first toggle hides the controls and the second shows them again without their being
    // handed in anew, so hiding must not discard them.
    Call("_root.ToggleDynamicUITab", "");
    EXPECT_EQ(shown("controls"), "");
    Call("_root.ToggleDynamicUITab", "");
    EXPECT_NE(shown("controls"), "");
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

// A typed field and the file panel take the keyboard while they have it, so that what is typed is not the
// editor's keys in the world; Enter, OK and Cancel give it back. The mission form saves through its service.
TEST_F(QuillmarkMovieTest, TypedFieldsAndTheFilePanelHoldTheKeyboard)
{
    commands->keepKeys = true;
    GFxValue places;
    ASSERT_TRUE(view->GetVariable(&places, "fieldPlaces"));
    // Zero also stands for "not found": if no field has the wanted name, x stays 0 and the check
    // after the loop ends the test before a press lands in the wrong place.
    float x = 0, y = 0;
    for (uint32_t i = 0; i < places.GetSize(); ++i)
    {
        GFxValue entry = *places.GetElement(i);
        if (std::string(entry.GetMember("name").GetString()) == "mission_missionName")
        {
            x = static_cast<float>(entry.GetMember("x").GetNumber());
            y = static_cast<float>(entry.GetMember("y").GetNumber());
        }
    }
    ASSERT_GT(x, 0.0f);
    // The table gives the field's place whichever tab is up, but the field's tab is brought up
    // before it is pressed.
    Call("_root.ShowPanelTab", "Missions");
    commands->seen.clear();
    Press(*view, x, y);
    TypeText(*view, "Rescue");
    Key(*view, 13, u'\r');
    // The exact list also shows that the typed letters send nothing of their own: the press takes
    // the keyboard and Enter gives it back.
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"keys|on", "keys|off"}));

    commands->seen.clear();
    Call("_root.QMFileDialog", "Load zone" + FS + "open" + FS + "/work" + FS + "zone.qvz");
    // Pressed clears the record first, so the list compared next holds only what closing sends:
    // the keyboard is given back before the answer goes out. Unlike OK, Cancel carries no path.
    EXPECT_EQ("Hfdl|cancel", Pressed(1158, 522));
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"keys|off", "Hfdl|cancel"}));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkMovieTest, EveryFunctionTheFrontCallsExists)
{
    // The functions are called by these exact names, two of them without the _root. prefix. A name
    // the front starts to call belongs here as well.
    const std::vector<const char*> functions = {"_root.AddUIElement",
                                                "_root.ConfirmAddToScene",
                                                "_root.ConfirmSceneDelete",
                                                "_root.DisplayQMErrors",
                                                "_root.DisplayQMMessageBox",
                                                "_root.InitEnvironmentTab",
                                                "_root.NPCCreateFillAccessoriesDataArray",
                                                "_root.NPCCreateFillAnimationSetsArray",
                                                "_root.NPCCreateFillEyebrowsStyleArray",
                                                "_root.NPCCreateFillEyesStyleArray",
                                                "_root.NPCCreateFillHairColorArray",
                                                "_root.NPCCreateFillLegsColorArray",
                                                "_root.NPCCreateFillMouthStyleArray",
                                                "_root.NPCCreateFillNPCBaseTypesArray",
                                                "_root.NPCCreateFillNPCIconArray",
                                                "_root.NPCCreateFillSkillsArray",
                                                "_root.NPCCreateFillTorsoColorArray",
                                                "_root.NPCCreateFillTorsoStyleArray",
                                                "_root.NPCCreateFillVendorLootArray",
                                                "_root.PopulateColorFavorites",
                                                "_root.PopulateList",
                                                "_root.PopulateSetTexturePreviewClips",
                                                "_root.PopulateTexturePreviewClips",
                                                "_root.ReleaseInputFocus",
                                                "_root.ReloadDBFromQM",
                                                "_root.RunTintColorPicker",
                                                "_root.SendCurrentInputFieldFocusToCPP",
                                                "_root.SetBrushAttribs",
                                                "_root.SetBrushList",
                                                "_root.SetCameraMode",
                                                "_root.SetCustomConfigData",
                                                "_root.SetEnemyInfo",
                                                "_root.SetFavoriteColorsValsFromLvl",
                                                "_root.SetMeasureInfo",
                                                "_root.SetModeDisplay",
                                                "_root.SetObjectGroups",
                                                "_root.SetObjectInfo",
                                                "_root.SetSelectedIDFromGame",
                                                "_root.SetSoundInfo",
                                                "_root.SetTextureBrushSliders",
                                                "_root.SetWorkingPath",
                                                "_root.ShowNewZonePanel",
                                                "_root.ToggleDynamicUITab",
                                                "_root.UpdateCameraAtts",
                                                "_root.UpdateCameraWaypointAtts",
                                                "_root.UpdateMovingPlatformPathAtts",
                                                "_root.UpdateNPCWaypointAtts",
                                                "_root.UpdateNumLoadObjectsRemaining",
                                                "_root.UpdatePathList",
                                                "_root.UpdatePathTime",
                                                "_root.UpdatePlatformWaypointAtts",
                                                "_root.UpdatePropertyAtts",
                                                "_root.UpdateRacingDefaults",
                                                "_root.UpdateRacingWaypointAtts",
                                                "_root.UpdateSceneList",
                                                "_root.UpdateSpawnerNetworkAtts",
                                                "_root.UpdateSpawnerWaypointAtts",
                                                "_root.UpdateTransUI",
                                                "_root.UpdateVignetteList",
                                                "_root.clearTriggersGUI",
                                                "_root.displayObjTriggersBtn",
                                                "_root.initOptionsComboBox",
                                                "_root.killDynamicUI",
                                                "_root.populateNPCEdit",
                                                "_root.populateTriggerOptions",
                                                "_root.populateTriggersGUIFromExisting",
                                                "_root.populateUIElementsWithExistingValues",
                                                "_root.populateUIwithExistingElements",
                                                "_root.resetNPCCreateGUI",
                                                "_root.showObjSpecTab",
                                                "_root.QMFileDialog",
                                                "_root.OnTintAttributes",
                                                "_root.OnFileList",
                                                "_root.OnFileChosen",
                                                "sendMessage",
                                                "onEndOfSequence"};
    for (const char* function : functions)
    {
        // Each function gets the same two short fields, whatever layout it expects. The check of
        // the error log at the end therefore also covers how they cope with text that does not
        // fit.
        Call(function, "a" + FS + "b");
    }
    GFxValue calls;
    ASSERT_TRUE(view->GetVariable(&calls, "calls"));
    // The movie keeps its own list of calls, expected to be two shorter than the list of names. A
    // name added above must be one the movie records, or the 2 has to change with it.
    EXPECT_EQ(functions.size() - 2, calls.GetSize());
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
} // namespace

// Every text of the panel, as many lines as it holds at its size, lies clear of the buttons beside it (its
// own button's label aside), on every tab and with the read-outs, the message box, the errors and the file
// panel filled with what the editor shows in them.
TEST_F(QuillmarkMovieTest, NoTextOfThePanelLiesOverAButton)
{
    // The texts and panels below are all filled before any tab is measured, so that each tab is
    // checked with them in place.
    Call("_root.DisplayQMMessageBox", "Unsaved Changes" + FS + "The zone has unsaved changes." + FS +
                                          "Save them first?" + FS + "Save" + FS + "Don't Save" + FS +
                                          "Cancel" + FS + "loadunsavedprompt");
    Call("_root.DisplayQMErrors", "Save Failed" + FS +
                                      "The zone has NOT been saved: a zone needs a file name.\n\n"
                                      "/home/player/.local/share/Korvane/Tessar/maps/test/");
    Call("_root.SetObjectInfo", "Crate (id 70000)\nTemplate 4880  Scene 1\nPosition 10 0 12");
    Call("_root.QMFileDialog", "Save As" + FS + "1" + FS + "maps/test" + FS + "deck.qvz");
    for (const char* row : {"Speed", "Radius", "Respawn", "Faction", "Loot", "Spawn group"})
        Call("_root.AddUIElement", row);
    Call("_root.populateUIwithExistingElements", "");
    // The names are copied out before the tabs are switched, since the display list they come from
    // is read afresh for each tab. Eleven is the length of "button_tab_".
    std::vector<std::string> names;
    for (const GFxDisplayElement& element : view->GetDisplayList())
        if (element.name.rfind("button_tab_", 0) == 0)
            names.push_back(element.name.substr(11));
    // Without tabs the loop below would compare nothing and the test would pass.
    ASSERT_FALSE(names.empty());
    // Collects every overlap before failing, so one run reports them all. As a set it lists a
    // repeated pair on the same tab only once.
    std::set<std::string> overlaps;
    for (const std::string& tab : names)
    {
        Call("_root.ShowPanelTab", tab);
        const std::vector<GFxDisplayElement>& shown = view->GetDisplayList();
        for (const GFxDisplayElement& text : shown)
        {
            // Only visible, non-empty texts of the right panel count; 1040 is the same left edge
            // the button test uses.
            if (text.kind != GFxDisplayElement::Text || !text.visible || text.text.empty() || text.x < 1040)
                continue;
            const float lines = static_cast<float>(std::count(text.text.begin(), text.text.end(), u'\n') + 1);
            // Each line takes the text size plus 3. Three lines of size 12 starting at y 100 end
            // at 145. The comparison below allows 2 of overlap at the bottom, so a button whose
            // top is at 143 or lower is clear.
            const float bottom = text.y + lines * (text.size + 3.0f);
            // A text without a width of its own is treated as 1 wide, so its left edge is still
            // tested.
            const float right = text.x + (text.width > 0.0f ? text.width : 1.0f);
            for (const GFxDisplayElement& button : shown)
            {
                // Only rectangles that are visible, take hits and are named as buttons count. A
                // button's own label is meant to lie on it, so the names are matched: for
                // "button_debug" the text "label_debug" is passed over.
                if (button.kind != GFxDisplayElement::Rect || !button.visible || !button.hit ||
                    button.name.rfind("button_", 0) != 0 || text.name == "label_" + button.name.substr(7))
                    continue;
                // The text's first line sits from its top; a button is under it when their boxes meet.
                if (text.x < button.x + button.width && button.x < right &&
                    text.y < button.y + button.height && button.y < bottom - 2.0f)
                    overlaps.insert(tab + ": " + text.name + " over " + button.name);
            }
        }
    }
    // The lambda is called on the spot, but only when the expectation fails, and puts one overlap
    // on each line of the message.
    EXPECT_TRUE(overlaps.empty()) << [&]
    {
        std::string all;
        for (const std::string& overlap : overlaps)
            all += overlap + "\n";
        return all;
    }();
}
