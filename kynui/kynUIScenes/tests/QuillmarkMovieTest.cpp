// The editor movie played alone: every button sends a command the front knows with well-formed fields, the
// stateful panels (message box, palette list, new zone, file panel, filter) send theirs, and every function
// the front calls exists.
#include "MovieTestKit.h"

#include "kynutil/GFxValue.h"

#include <algorithm>
#include <set>

namespace
{
const std::string FS(1, '\x1d');

class QuillmarkMovieTest : public MovieTestKit
{
protected:
    QuillmarkMovieTest() : view(Load(std::string(KYN_SOURCE_DIR) + "/res/ui/qm/", "Quillmark")) {}

    std::string Pressed(float x, float y)
    {
        commands->seen.clear();
        Press(*view, x, y);
        return commands->seen.empty() ? std::string() : commands->seen.back();
    }
    void Call(const char* function, const std::string& text)
    {
        EXPECT_TRUE(view->Invoke(function, nullptr, "%s", text.c_str())) << function;
    }

    GFxMovieViewPtr view;
};

TEST_F(QuillmarkMovieTest, EveryButtonSendsAKnownCommandWithWellFormedFields)
{
    const std::set<std::string> known = {"Save", "Load", "nwzn", "dlzn", "Hrdb", "logo", "hurl",
                                         "terM", "objM", "entM", "meas", "chsM", "patM", "ucam",
                                         "expm", "Show", "Hide", "dbgi", "!",
                                         "pain", "bact", "bbmp", "bgat", "nwtx", "bres", "ybnd", "texp", "timp",
                                         "Hgcl", "Hscl", "genv", "senv", "brsf", "Hddr",
                                         // The paths, the NPC creator and the mission editor.
                                         "pals", "papk", "nwpa", "dupa", "dlpa", "parn", "pwpm", "pbhv",
                                         "popt", "pwpo", "pprp", "Hcpu", "Hcsn", "Hcpa", "Hcpp", "pcyc",
                                         "pupd", "Hsob", "Hrpu", "Hgrd", "Hmtg", "Hnpc", "Hnpa", "Hena",
                                         "Hnca", "Hnst", "Hens", "Henv", "QMme",
                                         // The objects, groups, vignettes, search, placement, triggers and scenes.
                                         "Move", "Rot", "Size", "Snap", "copy", "past", "hsel", "unha", "hgrp",
                                         "unhg", "agro", "rgro", "dgro", "selg", "ggro", "osel", "lvgn", "dvgn",
                                         "nvgn", "rvgn", "pvgn", "srch", "rndp", "opnt", "Hxfm", "enud", "patc",
                                         "pstp", "Hlck", "Hunl", "Hsli", "Hpop", "Hswp", "RfPt", "Hdsa", "Hsdu",
                                         "Hcfg", "Hrmt", "Hsbt", "Htrg", "scls", "nwsc", "dscn", "upsc", "scpk",
                                         "scdo", "cnvs", "scca"};
    const std::set<std::string> options = {"objects", "flairs",  "terrain",   "sounds", "water",
                                           "fog",     "enemies", "particles", "pbox",   "blkv",
                                           "plhd",    "invh",    "wireframe"};
    GFxValue buttons;
    ASSERT_TRUE(view->GetVariable(&buttons, "buttons"));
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
        const std::string sent = Pressed(x, y);
        EXPECT_EQ(command + "|" + argument, sent) << name;
        if (command == "Show" || command == "Hide")
        {
            EXPECT_TRUE(options.count(argument) != 0) << name;
            // The toggle's second press shows again.
            EXPECT_EQ("Show|" + argument, Pressed(x, y)) << name;
        }
        if (command == "Save")
            EXPECT_TRUE(argument.empty() || argument == "a" || argument == "o") << name;
        if (command == "expm")
        {
            // The compact layout keeps only the corner square, which brings the full layout back.
            EXPECT_EQ("", Pressed(x, y));
            EXPECT_EQ("", Pressed(600, 20));
            EXPECT_EQ("expm|f", Pressed(1260, 20));
        }
    }
    // Nothing takes a hit over the world.
    EXPECT_EQ("", Pressed(600, 500));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkMovieTest, ThePanelsAnswerWithTheirCommands)
{
    Call("_root.DisplayQMMessageBox", "Delete Zone?" + FS + "Sure?" + FS + "detail" + FS + "Delete" + FS +
                                          "Help" + FS + "Don't Delete" + FS + "deletezoneprompt");
    EXPECT_EQ("mbok|deletezoneprompt" + FS + "Help", Pressed(1156, 142));
    // Answered once.
    EXPECT_EQ("", Pressed(1156, 142));

    Call("_root.PopulateList", "12:Tree\n14:Rock\n");
    EXPECT_EQ("@|14:Rock", Pressed(1150, 242));
    EXPECT_EQ("", Pressed(1150, 256));

    Call("_root.ShowNewZonePanel", "");
    const std::string zone = Pressed(1096, 1010);
    ASSERT_EQ(0u, zone.rfind("nwzn|", 0));
    EXPECT_EQ(3, std::count(zone.begin(), zone.end(), '\x1d'));

    Call("_root.QMFileDialog", "Save zone" + FS + "save" + FS + "/work" + FS + "zone.qvz");
    EXPECT_EQ("Hfdl|ok" + FS + "/work/zone.qvz", Pressed(1082, 522));
    EXPECT_EQ("", Pressed(1082, 522));

    commands->seen.clear();
    TypeText(*view, "tr");
    Key(*view, 13, u'\r');
    EXPECT_EQ((std::vector<std::string>{"QMlt|tr", "!|tr"}), commands->seen);
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkMovieTest, EveryFunctionTheFrontCallsExists)
{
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
                                                "sendMessage",
                                                "onEndOfSequence"};
    for (const char* function : functions)
    {
        Call(function, "a" + FS + "b");
    }
    GFxValue calls;
    ASSERT_TRUE(view->GetVariable(&calls, "calls"));
    EXPECT_EQ(functions.size() - 2, calls.GetSize());
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
} // namespace
