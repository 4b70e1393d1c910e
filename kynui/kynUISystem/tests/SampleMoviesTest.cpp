// The front end shipped in res/: the start-up and in-game pop-up scenes and the exit button, each on its own
// colour where the shipped layout puts it (the in-game stand-ins showing their names), answering what the
// program calls.
#include "FlashSceneTestKit.h"

#include "client/KYNQuitRequest.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UISetLoginError.h"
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
        // The stand-ins show their scene's name; the front end's own movies their own title or none.
        const char* title;
    };
    const Case cases[] = {
        {"LoginScreen", 0, "frontend/", {312, 284, 712, 484}, "Tessar"},
        {"LoginVignettes", 11, "frontend/", {16, 16, 256, 136}, ""},
        {"FEHelpScreen", 20, "frontend/", {768, 16, 1008, 136}, ""},
        {"exit", 15, "frontend/", {888, 692, 1008, 752}, "exit"},
        {"GenericPopup", 9, "ingame/", {16, 632, 256, 752}, "GenericPopup"},
        {"BigHelp", 18, "ingame/", {392, 324, 632, 444}, "BigHelp"},
        {"HudLife", 8, "ingame/", {16, 16, 256, 136}, "HudLife"},
        {"HudRebuildTimer", 12, "ingame/", {432, 16, 592, 96}, "HudRebuildTimer"},
        {"HudRebuildCountdown", 13, "ingame/", {432, 672, 592, 752}, "HudRebuildCountdown"},
        {"Score", 17, "ingame/", {848, 16, 1008, 96}, "Score"},
        {"PetWindow", 27, "ingame/", {768, 632, 1008, 752}, "PetWindow"},
    };
    std::set<uint32_t> colours;
    for (const Case& c : cases)
    {
        KVUIScaleformScene& scene = StartShipped(c.name, c.id, c.folder);
        ASSERT_NE(scene.GetMainMovie(), nullptr) << c.name;
        EXPECT_EQ(Title(*scene.GetMainMovie()), std::u16string(c.title, c.title + std::strlen(c.title)))
            << c.name;
        colours.insert(scene.GetMainMovie()->GetMovieInfo().background);
        int32_t rect[4];
        scene.GetViewportRect(rect[0], rect[1], rect[2], rect[3]);
        EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>(c.rect, c.rect + 4)) << c.name;
    }
    EXPECT_EQ(colours.size(), std::size(cases));
}

TEST_F(SampleMoviesTest, TheLoginScreenShowsTheLoginTextsAndTheExitButtonQuits)
{
    KVUIScaleformScene& login = StartShipped("LoginScreen", 0, "frontend/");
    // The movie asks for its 3D backdrop at once; until it has come (here without a model) the movie's
    // calls wait.
    EXPECT_TRUE(login.IsLoading3DScene());
    ResMgrRequestResourceMsg backdrop(KVUIScaleformScene::kGamebryoSceneLoadedID, ResMgrRequestResourceMsg());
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
