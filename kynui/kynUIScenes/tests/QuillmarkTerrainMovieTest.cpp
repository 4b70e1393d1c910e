// The editor movie's terrain, colour and environment panels played alone: every button sends its command with
// the fields the front reads, the brush list, the colours and the environment tab send back what the front
// showed, and the typed fields send on Enter.
#include "MovieTestKit.h"

#include "kynutil/GFxValue.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
const std::string FS(1, '\x1d');
const std::string US(1, '\x1f');

size_t Count(const std::string& text, char separator)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), separator));
}

class QuillmarkTerrainMovieTest : public MovieTestKit
{
protected:
    QuillmarkTerrainMovieTest() : view(Load(std::string(KYN_SOURCE_DIR) + "/res/ui/qm/", "Quillmark"))
    {
        commands->keepKeys = false;
    }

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
    // A plain button or field of the panels, by name, on its tab.
    std::string PressSpot(const std::string& tab, const std::string& name)
    {
        Call("_root.ShowPanelTab", tab);
        GFxValue x, y;
        EXPECT_TRUE(view->GetVariable(&x, ("terrainSpots." + name + ".x").c_str())) << name;
        EXPECT_TRUE(view->GetVariable(&y, ("terrainSpots." + name + ".y").c_str())) << name;
        return Pressed(static_cast<float>(x.GetNumber()), static_cast<float>(y.GetNumber()));
    }
    // A command button of the panels, by name.
    std::string PressButton(const std::string& name)
    {
        GFxValue buttons;
        EXPECT_TRUE(view->GetVariable(&buttons, "buttons"));
        for (uint32_t i = 0; i < buttons.GetSize(); ++i)
        {
            GFxValue entry = *buttons.GetElement(i);
            if (entry.GetMember("name").GetString() != name)
                continue;
            Call("_root.ShowPanelTab", entry.GetMember("tab").GetString());
            return Pressed(static_cast<float>(entry.GetMember("x").GetNumber()),
                           static_cast<float>(entry.GetMember("y").GetNumber()));
        }
        ADD_FAILURE() << name;
        return {};
    }
    // Replaces a field's text and presses Enter.
    std::string Enter(const std::string& tab, const std::string& field, const std::string& text)
    {
        PressSpot(tab, field);
        for (int i = 0; i < 40; ++i)
            Key(*view, 8, u'\b');
        TypeText(*view, text);
        commands->seen.clear();
        Key(*view, 13, u'\r');
        return commands->seen.empty() ? std::string() : commands->seen.back();
    }
    // Gives a field its text without sending (its Enter sends nothing, or the case wants no send).
    void Type(const std::string& tab, const std::string& field, const std::string& text)
    {
        PressSpot(tab, field);
        for (int i = 0; i < 40; ++i)
            Key(*view, 8, u'\b');
        TypeText(*view, text);
        Key(*view, 27, u'\x1b');
    }

    GFxMovieViewPtr view;
};

// The environment tab's text as the front shows it: 31 values each followed by ":", then the culling list
// (each entry followed by character 29) and ":".
const std::string kTabValues =
    "255:128:0:26:0:255:0:0:77:0.50:-0.25:0.33:229:204:178:10:11:12:13:14:15:1000:1001:"
    "1002:1003:1004:1005:env\\sky.nif:51:102:153";
const std::string kTabCulling =
    "1" + US + "12.50000" + US + "99.00000" + FS + "7" + US + "0.00000" + US + "0.33333" + FS;

TEST_F(QuillmarkTerrainMovieTest, EveryPanelButtonSendsItsCommandWithTheFieldsTheFrontReads)
{
    const std::set<std::string> tabs = {"terrain", "colours", "environment"};
    const std::set<std::string> functions = {"height", "tint", "alpha", "flair", "scenes", "texture"};
    const std::set<std::string> actions = {"Lift", "Lower", "Blend", "Plateau"};
    // The fields each command must bring at least (the front does nothing with fewer).
    const std::map<std::string, size_t> fields = {{"nwtx", 4}, {"bres", 3}, {"texp", 2}, {"timp", 7}};
    std::set<std::string> seen;
    GFxValue buttons;
    ASSERT_TRUE(view->GetVariable(&buttons, "buttons"));
    for (uint32_t i = 0; i < buttons.GetSize(); ++i)
    {
        GFxValue entry = *buttons.GetElement(i);
        const GFxValue* tab = entry.FindMember("tab");
        if (tab == nullptr || tabs.count(tab->GetString()) == 0)
            continue;
        const std::string name = entry.GetMember("name").GetString();
        const std::string command = entry.GetMember("command").GetString();
        const std::string argument = entry.GetMember("argument").GetString();
        Call("_root.ShowPanelTab", tab->GetString());
        EXPECT_EQ(command + "|" + argument, Pressed(static_cast<float>(entry.GetMember("x").GetNumber()),
                                                    static_cast<float>(entry.GetMember("y").GetNumber())))
            << name;
        seen.insert(command);
        if (command == "pain")
            EXPECT_TRUE(functions.count(argument) != 0) << name;
        if (command == "bact")
            EXPECT_TRUE(actions.count(argument) != 0) << name;
        if (fields.count(command) != 0)
            EXPECT_GE(Count(argument, '\x1d') + 1, fields.at(command)) << name;
        if (command == "bgat" || command == "ybnd")
        {
            // The function the front answers through exists.
            ASSERT_EQ(0u, argument.rfind("_root.", 0)) << name;
            Call(argument.c_str(), "a" + FS + "b");
        }
        if (command == "senv")
        {
            // The tab's 31 values and the culling list's flag: no list came yet, so none is replaced.
            EXPECT_EQ(31u, Count(argument, ':')) << argument;
            EXPECT_EQ(":false", argument.substr(argument.size() - 6));
        }
        if (command == "Hddr")
            EXPECT_EQ("1", argument);
    }
    EXPECT_EQ((std::set<std::string>{"pain", "bact", "bbmp", "bgat", "nwtx", "bres", "ybnd", "texp", "timp",
                                     "Hgcl", "Hscl", "genv", "senv", "brsf", "Hddr"}),
              seen);
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkTerrainMovieTest, TheBrushListsRowsTakeTheirImageAndTheAttributesSendOnEnter)
{
    Call("_root.SetBrushList", "textures\\qm\\brushes\\a.dds\ntextures\\qm\\brushes\\soft\\b.dds\n");
    EXPECT_EQ("bset|textures\\qm\\brushes\\soft\\b.dds", PressSpot("terrain", "terrain_brush2"));
    EXPECT_EQ("", PressSpot("terrain", "terrain_brush3"));
    // The list pages by three; a list of two has one page.
    EXPECT_EQ("", PressSpot("terrain", "terrain_brushmore"));
    EXPECT_EQ("bset|textures\\qm\\brushes\\a.dds", PressSpot("terrain", "terrain_brush1"));
    std::string list;
    for (int i = 1; i <= 4; ++i)
        list += "b" + std::to_string(i) + ".dds\n";
    Call("_root.SetBrushList", list);
    PressSpot("terrain", "terrain_brushmore");
    EXPECT_EQ("bset|b4.dds", PressSpot("terrain", "terrain_brush1"));
    EXPECT_EQ("", PressSpot("terrain", "terrain_brush2"));

    Call("_root.SetBrushAttribs", "size=5");
    PressSpot("terrain", "terrain_brushattributes");
    TypeText(*view, ";falloff=1");
    commands->seen.clear();
    Key(*view, 13, u'\r');
    EXPECT_EQ(std::vector<std::string>{"bsat|size=5;falloff=1"}, commands->seen);

    Type("terrain", "terrain_chunk", "3");
    Type("terrain", "terrain_layer", "2");
    Type("terrain", "terrain_all", "1");
    Type("terrain", "terrain_texture", "textures\\rock.dds");
    EXPECT_EQ("nwtx|3" + FS + "2" + FS + "1" + FS + "textures\\rock.dds", PressButton("terrain_settexture"));
    Type("terrain", "terrain_importflags", "1001");
    EXPECT_EQ("timp|terrain" + FS + "200" + FS + "300" + FS + "1" + FS + "0" + FS + "0" + FS + "1",
              PressButton("terrain_import"));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkTerrainMovieTest, TheScenesColoursComeBackAsTheyCameWithTheEditsMade)
{
    Call("_root.SetFavoriteColorsValsFromLvl",
         "255" + FS + "0" + FS + "0" + US + "10.4" + FS + "127.5" + FS + "30" + US);
    EXPECT_EQ("Hscl|255" + FS + "0" + FS + "0" + US + "10" + FS + "128" + FS + "30",
              PressButton("colour_set"));
    // A row's press takes its colour into the fields; "Add" appends the fields' colour.
    EXPECT_EQ("", PressSpot("colours", "colour_row2"));
    PressSpot("colours", "colour_add");
    Type("colours", "colour_r", "300");
    PressSpot("colours", "colour_add");
    EXPECT_EQ("Hscl|255" + FS + "0" + FS + "0" + US + "10" + FS + "128" + FS + "30" + US + "10" + FS + "128" +
                  FS + "30" + US + "255" + FS + "128" + FS + "30",
              PressButton("colour_set"));
    PressSpot("colours", "colour_drop");
    PressSpot("colours", "colour_drop");
    PressSpot("colours", "colour_drop");
    EXPECT_EQ("Hscl|255" + FS + "0" + FS + "0", PressButton("colour_set"));
    EXPECT_EQ("Hgcl|", PressButton("colour_get"));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(QuillmarkTerrainMovieTest, TheEnvironmentTabSendsBackWhatTheFrontShowedWithItsCullingList)
{
    Call("_root.InitEnvironmentTab", kTabValues + ":" + kTabCulling + ":");
    EXPECT_EQ("senv|" + kTabValues + ":true:" + kTabCulling, PressButton("env_apply"));

    // A typed value and a culling entry set (a known group replaced, a new one added) and dropped.
    Type("environment", "env_value1", "12");
    Type("environment", "env_cullgroup", "7");
    Type("environment", "env_cullfar", "5.5");
    PressSpot("environment", "env_cullset");
    Type("environment", "env_cullgroup", "9");
    PressSpot("environment", "env_cullset");
    const std::string edited = "senv|12" + kTabValues.substr(3) + ":true:1" + US + "12.50000" + US +
                               "99.00000" + FS + "7" + US + "0" + US + "5.5" + FS + "9" + US + "0" + US +
                               "5.5" + FS;
    EXPECT_EQ(edited, PressButton("env_apply"));
    Type("environment", "env_cullgroup", "1");
    PressSpot("environment", "env_culldrop");
    EXPECT_EQ("senv|12" + kTabValues.substr(3) + ":true:7" + US + "0" + US + "5.5" + FS + "9" + US + "0" +
                  US + "5.5" + FS,
              PressButton("env_apply"));

    // An empty list still counts as a list once it came.
    Call("_root.InitEnvironmentTab", kTabValues + "::");
    EXPECT_EQ("senv|" + kTabValues + ":true:", PressButton("env_apply"));

    EXPECT_EQ("Hddr|0.4", Enter("environment", "env_view", "0.4"));
    EXPECT_EQ("Hddr|0.4", PressButton("env_viewset"));
    EXPECT_EQ("brsf|", PressButton("env_skydome"));
    EXPECT_EQ("genv|", PressButton("env_refresh"));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
} // namespace
