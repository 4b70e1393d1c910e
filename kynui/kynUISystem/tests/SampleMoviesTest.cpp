// The front end shipped in res/: the start-up and in-game pop-up scenes and the exit button, each where the
// shipped layout puts it and on its own colour, answering what the program calls; the generic popup shows
// nothing until it is asked for a dialog, and the pop-ups that load as the character enters the world nothing
// until the program first calls into them.
#include "FlashSceneTestKit.h"

#include "client/KYNQuitRequest.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UISetLoginError.h"
#include "kynutil/KynStringConvert.h"
#include "platform/movie/GFxEvent.h"

#include <fstream>
#include <set>
#include <sstream>

namespace
{
constexpr const char* kResourceFolder = "../../../res/";

std::string ReadShipped(const std::string& path)
{
    std::ifstream file(kResourceFolder + path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class SampleMoviesTest : public FlashSceneTest
{
protected:
    SampleMoviesTest()
    {
        screenWidth = 1024;
        screenHeight = 768;
        EXPECT_TRUE(UILayoutSettings::Instance().ParseText(ReadShipped("UI/frontend/BGUISettings.xml")));
        EXPECT_TRUE(UILayoutSettings::Instance().ParseText(ReadShipped("UISettings.xml")));
    }

    KVUIScaleformScene& StartShipped(const std::string& name, int32_t id, const std::string& folder)
    {
        const std::string source = ReadShipped("ui/" + folder + name + ".lua");
        EXPECT_FALSE(source.empty()) << name;
        sources["ui/" + folder + name + ".gfx"] = source;
        return Start(name, id, folder);
    }

    static std::u16string Title(const FxPlayStream& stream)
    {
        for (const GFxDisplayElement& element : stream.GetMovie()->GetDisplayList())
            if (element.name == "title")
                return element.text;
        return u"";
    }
};
} // namespace

TEST_F(SampleMoviesTest, EachSceneShowsItsNameOnItsOwnColourInAPlaceOfItsOwn)
{
    struct Case
    {
        const char* name;
        int32_t id;
        const char* folder;
        int32_t rect[4];
        // The front end's own movies show their title; the others none.
        const char* title;
        // Whether the layout draws the movie's background colour.
        bool background;
        // For a pop-up of the world: a function of its movie, whose call (with true) shows it on its panel's
        // colour.
        const char* reveal;
    };
    const Case cases[] = {
        {"LoginScreen", 0, "frontend/", {312, 284, 712, 484}, "Tessar", true, nullptr},
        {"LoginVignettes", 11, "frontend/", {16, 16, 256, 136}, "", false, nullptr},
        {"FEHelpScreen", 20, "frontend/", {768, 16, 1008, 136}, "", false, nullptr},
        {"FEHelpScreen_Backdrop", 23, "frontend/", {768, 16, 1008, 136}, "", false, nullptr},
        {"exit", 15, "frontend/", {888, 692, 1008, 752}, "exit", true, nullptr},
        {"GenericPopup", 9, "ingame/", {352, 324, 672, 444}, "", false, nullptr},
        {"BigHelp", 18, "ingame/", {392, 324, 632, 444}, "", false, "_root.Display"},
        {"HudLife", 8, "ingame/", {16, 16, 256, 136}, "", false, "_root.disbandTeam"},
        {"HudRebuildTimer", 12, "ingame/", {432, 16, 592, 96}, "", false, "_root.Display"},
        {"HudRebuildCountdown", 13, "ingame/", {432, 672, 592, 752}, "", false, "_root.showCountdown"},
        {"Score", 17, "ingame/", {848, 16, 1008, 96}, "", false, "ScoreDisplay"},
        {"PetWindow", 27, "ingame/", {768, 632, 1008, 752}, "", false, "_root.OpenPetCommandWindow"},
    };
    std::set<uint32_t> colours;
    size_t shown = 0;
    for (const Case& c : cases)
    {
        KVUIScaleformScene& scene = StartShipped(c.name, c.id, c.folder);
        ASSERT_NE(scene.GetMainMovie(), nullptr) << c.name;
        EXPECT_EQ(Title(*scene.GetMainMovie()), std::u16string(c.title, c.title + std::strlen(c.title)))
            << c.name;
        EXPECT_EQ(UILayoutSettings::Instance().GetFrame(c.name).backgroundVisible, c.background) << c.name;
        // A movie the layout draws no background for shows nothing until it is asked to, so that it never
        // covers the screens beside it.
        if (!c.background)
        {
            for (const GFxDisplayElement& element : scene.GetMainMovie()->GetMovie()->GetDisplayList())
                EXPECT_FALSE(element.visible) << c.name << " " << element.name;
        }
        if (c.background)
        {
            colours.insert(scene.GetMainMovie()->GetMovieInfo().background);
            ++shown;
        }
        if (c.reveal != nullptr)
        {
            GFxValue argument;
            argument.SetBoolean(true);
            ASSERT_TRUE(scene.InvokeFlashArgs(c.reveal, &argument, 1)) << c.name;
            scene.GetMainMovie()->AdvanceMovie(0.0f);
            const std::vector<GFxDisplayElement> revealed =
                scene.GetMainMovie()->GetMovie()->GetDisplayList();
            ASSERT_FALSE(revealed.empty()) << c.name;
            EXPECT_EQ(revealed.front().name, "panel") << c.name;
            EXPECT_TRUE(revealed.front().visible) << c.name;
            colours.insert(revealed.front().color);
            ++shown;
        }
        int32_t rect[4];
        scene.GetViewportRect(rect[0], rect[1], rect[2], rect[3]);
        EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>(c.rect, c.rect + 4)) << c.name;
    }
    EXPECT_EQ(colours.size(), shown);
}

TEST_F(SampleMoviesTest, ThePopupShowsNothingUntilItIsAskedForADialog)
{
    KVUIScaleformScene& popup = StartShipped("GenericPopup", 9, "ingame/");
    ASSERT_NE(popup.GetMainMovie(), nullptr);
    const auto visible = [&popup]
    {
        std::vector<std::string> names;
        for (const GFxDisplayElement& element : popup.GetMainMovie()->GetMovie()->GetDisplayList())
            if (element.visible)
                names.push_back(element.name +
                                (element.text.empty() ? "" : " " + WStringToUTF8(element.text)));
        return names;
    };
    EXPECT_EQ(visible(), std::vector<std::string>{});
    GFxValue dialog[3];
    dialog[0].SetBoolean(true);
    dialog[1].SetStringW(u"You had no zone file");
    dialog[2].SetStringW(u"Ok");
    ASSERT_TRUE(popup.InvokeFlashArgs("ShowDialog", dialog, 3));
    EXPECT_EQ(visible(), (std::vector<std::string>{"box", "frame", "message1 You had no zone file", "button",
                                                   "label Ok"}));
    // A text too long for one line is broken between words into lines that stay inside the box.
    dialog[1].SetStringW(u"The connection to the world server was lost while you were building a model.");
    ASSERT_TRUE(popup.InvokeFlashArgs("ShowDialog", dialog, 3));
    EXPECT_EQ(visible(),
              (std::vector<std::string>{"box", "frame", "message1 The connection to the world server",
                                        "message2 was lost while you were building a", "message3 model.",
                                        "button", "label Ok"}));
    dialog[0].SetBoolean(false);
    dialog[1].SetStringW(u"");
    ASSERT_TRUE(popup.InvokeFlashArgs("ShowDialog", dialog, 2));
    EXPECT_EQ(visible(), std::vector<std::string>{});
}

TEST_F(SampleMoviesTest, TheLoginScreenShowsTheLoginTextsAndTheExitButtonQuits)
{
    KVUIScaleformScene& login = StartShipped("LoginScreen", 0, "frontend/");
    // The movie asks for its 3D backdrop at once; until it has come (here without a model) the movie's
    // calls wait.
    EXPECT_TRUE(login.IsLoading3DScene());
    ResMgrRequestResourceMsg backdrop;
    backdrop.msgID = KVUIScaleformScene::kGamebryoSceneLoadedID;
    login.iSendMessage(manager.get(), &backdrop);
    EXPECT_FALSE(login.IsLoading3DScene());
    UISetLoginError error;
    error.code = 2;
    login.iSendMessage(manager.get(), &error);
    login.GetMainMovie()->AdvanceMovie(0.0f);
    bool shown = false;
    for (const GFxDisplayElement& element : login.GetMainMovie()->GetMovie()->GetDisplayList())
        shown = shown || (element.name == "status" && element.text == u"Error 3");
    EXPECT_TRUE(shown);

    KVUIScaleformScene& exit = StartShipped("exit", 15, "frontend/");
    // Pressed where it stands on the screen.
    GFxEvent press;
    press.type = GFxEvent::MouseDown;
    press.x = 888.0f + 10.0f;
    press.y = 692.0f + 10.0f;
    exit.GetMainMovie()->GetMovie()->HandleEvent(press);
    int code = -1;
    EXPECT_TRUE(TakeClientQuit(code));
    EXPECT_EQ(code, 0);
}
