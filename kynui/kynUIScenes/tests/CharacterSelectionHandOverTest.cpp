// Character selection taking the screen over from the login screen, as the network client's queue loads it
// after a login: the front end's main movie is handed on with the 3D scene, and the selection brings its own
// movie beside it, which the program's calls reach and whose commands reach the screen; the login movie's
// form goes when the selection is announced. Back from the selection the login screen shows its own movie
// alone, afresh.
#include "PanelSceneFixture.h"

#include "kynUIScenes/CharacterSelectionScene.h"

#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UIInvokeFlash.h"

#include <algorithm>

namespace
{
constexpr const char* kSelectionMovie = "ui/frontend/CharacterSelection";

class CharacterSelectionHandOverTest : public PanelSceneTest
{
protected:
    CharacterSelectionHandOverTest()
    {
        resources.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& request)
            {
                request.requestID = ++lastRequest;
                if (std::string(request.fileName).rfind("mesh", 0) == 0)
                {
                    backdropRequest = request.requestID;
                    backdrops.push_back(request.fileName);
                }
                return true;
            });
    }
    // A case that stops early leaves no screen behind holding the fixture's interfaces.
    ~CharacterSelectionHandOverTest() override { CharacterSelectionScene::Set(nullptr); }
    // The resource manager's answer to the scene's backdrop request, with nothing loaded.
    void BackdropArrives(const char* sceneName)
    {
        ResMgrRequestResourceMsg loaded;
        loaded.msgID = KVUIScaleformScene::kGamebryoSceneLoadedID;
        loaded.requestID = backdropRequest;
        manager->FindScene(sceneName)->iSendMessage(manager.get(), &loaded);
    }
    void Invoke(KVUIScaleformScene* scene, const char* function)
    {
        UIInvokeFlash invoke;
        invoke.SetFunctionPath(function);
        scene->iSendMessage(manager.get(), &invoke);
    }
    static bool Shows(const GFxMovieView& movie, const std::string& name)
    {
        const std::vector<GFxDisplayElement> list = movie.GetDisplayList();
        return std::any_of(list.begin(), list.end(),
                           [&name](const GFxDisplayElement& element)
                           { return element.name == name && element.visible; });
    }

    int32_t lastRequest = 0;
    int32_t backdropRequest = -1;
    std::vector<std::string> backdrops;
};
} // namespace

TEST_F(CharacterSelectionHandOverTest, TheSelectionBringsItsOwnMovieOverTheLoginsAndHearsIt)
{
    manager->LoadScene("LoginScreen");
    ASSERT_NE(manager->FindScene("LoginScreen"), nullptr);
    BackdropArrives("LoginScreen");
    manager->LoadScene("CharacterSelection");
    EXPECT_EQ(manager->FindScene("LoginScreen"), nullptr);
    auto* selection = dynamic_cast<KVUIScaleformScene*>(manager->FindScene("CharacterSelection"));
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(CharacterSelectionScene::Get(), nullptr);
    // The login's movie stays the main one; the selection's own is opened beside it.
    ASSERT_NE(selection->GetMainMovie(), nullptr);
    EXPECT_NE(selection->GetMainMovie()->GetName().find("LoginScreen"), std::string::npos);
    ASSERT_EQ(selection->GetMovies().count(kSelectionMovie), 1u);
    GFxMovieView* own = selection->GetMovies().at(kSelectionMovie).movie->GetMovie();
    GFxMovieView* login = selection->GetMainMovie()->GetMovie();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(login, nullptr);

    // The program's call reaches the selection's movie, whose intro command reaches the screen.
    EXPECT_FALSE(CharacterSelectionScene::Get()->IsIntroPlaying());
    Invoke(selection, "_root.onLoginSuccessful");
    EXPECT_TRUE(CharacterSelectionScene::Get()->IsIntroPlaying());

    // Announced, the selection shows its buttons; the login form and its panel have gone.
    EXPECT_TRUE(Shows(*login, "loginButton") || Shows(*login, "waiting"));
    Invoke(selection, "_root.onEnterCharacterSelectScreen");
    for (const char* name :
         {"panel", "title", "waiting", "feedback", "loginButton", "nameField", "passwordField"})
        EXPECT_FALSE(Shows(*login, name)) << name;
    EXPECT_TRUE(Shows(*own, "play_button"));
    manager->UnloadScene("CharacterSelection");
    EXPECT_EQ(CharacterSelectionScene::Get(), nullptr);
}

TEST_F(CharacterSelectionHandOverTest, StartedOnItsOwnTheSelectionPlaysOnlyItsMovie)
{
    manager->LoadScene("CharacterSelection");
    auto* selection = dynamic_cast<KVUIScaleformScene*>(manager->FindScene("CharacterSelection"));
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(selection->GetMainMovie(), nullptr);
    EXPECT_NE(selection->GetMainMovie()->GetName().find(kSelectionMovie), std::string::npos);
    EXPECT_TRUE(selection->GetMovies().empty());
    Invoke(selection, "_root.onLoginSuccessful");
    ASSERT_NE(CharacterSelectionScene::Get(), nullptr);
    EXPECT_TRUE(CharacterSelectionScene::Get()->IsIntroPlaying());
    manager->UnloadScene("CharacterSelection");
}

TEST_F(CharacterSelectionHandOverTest, BackFromTheSelectionTheLoginScreenShowsItsOwnMovieAloneAfresh)
{
    const struct
    {
        const char* road;
        bool fromLogin;
    } cases[] = {{"a login", true}, {"the world", false}};
    for (const auto& c : cases)
    {
        if (c.fromLogin)
        {
            manager->LoadScene("LoginScreen");
            BackdropArrives("LoginScreen");
        }
        manager->LoadScene("CharacterSelection");
        ASSERT_NE(manager->FindScene("CharacterSelection"), nullptr) << c.road;
        backdrops.clear();
        manager->LoadScene("LoginScreen");
        EXPECT_EQ(manager->FindScene("CharacterSelection"), nullptr) << c.road;
        EXPECT_EQ(CharacterSelectionScene::Get(), nullptr) << c.road;
        auto* login = dynamic_cast<KVUIScaleformScene*>(manager->FindScene("LoginScreen"));
        ASSERT_NE(login, nullptr) << c.road;
        ASSERT_NE(login->GetMainMovie(), nullptr) << c.road;
        EXPECT_NE(login->GetMainMovie()->GetName().find("ui/frontend/LoginScreen"), std::string::npos)
            << c.road;
        EXPECT_TRUE(login->GetMovies().empty()) << c.road;
        // Afresh: its first frame asks for its own backdrop, and the announced screen shows the form.
        manager->SceneUpdate(0.0f, 0.016f);
        EXPECT_EQ(backdrops, std::vector<std::string>{"mesh\\frontend\\login_backdrop.nif"}) << c.road;
        BackdropArrives("LoginScreen");
        Invoke(login, "_root.onEnterLoginScreen");
        GFxMovieView* movie = login->GetMainMovie()->GetMovie();
        ASSERT_NE(movie, nullptr) << c.road;
        EXPECT_TRUE(Shows(*movie, "loginButton")) << c.road;
        EXPECT_FALSE(Shows(*movie, "play_button")) << c.road;
        manager->UnloadScene("LoginScreen");
    }
}
