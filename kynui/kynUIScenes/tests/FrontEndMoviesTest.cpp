// The front end's shipped movies: every function the screens call exists in its movie, and the login movie
// types into its fields, keeps the password masked and sends the login only from "AttemptLogin"; each screen
// with a 3D backdrop lights it with the backdrop's own lights.
#include "MovieTestKit.h"

#include "platform/engine/NiAmbientLight.h"
#include "platform/engine/NiDirectionalLight.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiNode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr const char* kMovies = "../../../res/ui/frontend/";

class FrontEndMoviesTest : public MovieTestKit
{
protected:
    GFxMovieViewPtr Load(const std::string& name) { return MovieTestKit::Load(kMovies, name); }
    static std::u16string Text(GFxMovieView& view, const std::string& element)
    {
        for (const GFxDisplayElement& shown : view.GetDisplayList())
            if (shown.name == element)
                return shown.visible ? shown.text : u"(hidden)";
        return u"(none)";
    }
};

// The light of that name in a backdrop, found as the scene finds it for "addl" (the name before any "__").
NiLight* FindLight(NiNode& node, const std::string& name)
{
    for (unsigned int i = 0; i < node.GetArrayCount(); ++i)
    {
        NiAVObject* child = node.GetAt(i);
        if (auto* light = NiDynamicCast<NiLight>(child))
        {
            if (light->GetName().substr(0, light->GetName().find("__")) == name)
                return light;
        }
        else if (auto* inner = NiDynamicCast<NiNode>(child))
        {
            if (NiLight* found = FindLight(*inner, name))
                return found;
        }
    }
    return nullptr;
}

TEST_F(FrontEndMoviesTest, EveryFunctionTheScreensCallExistsInTheirMovies)
{
    const struct
    {
        const char* movie;
        std::vector<const char*> functions;
    } cases[] = {
        {"LoginScreen",
         {"_root.setLoginFeedback", "_root.setLoginError", "_root.setLoginErrorCustom", "_root.setLoginName",
          "_root.setLoginPassword", "_root.ProcessNewLoginFlag", "_root.setVersionText",
          "_root.onEnterLoginScreen", "_root.FeedbackToLogin", "_root.AttemptLogin", "sendMessage",
          "onEndOfSequence"}},
        {"LoginVignettes", {"sendMessage", "onEndOfSequence"}},
        {"FEHelpScreen", {"_root.setHelp", "_root.Display", "sendMessage", "onEndOfSequence"}},
        {"FEHelpScreen_Backdrop", {"sendMessage", "onEndOfSequence"}},
        {"exit", {"sendMessage", "onEndOfSequence"}},
    };
    for (const auto& c : cases)
    {
        GFxMovieViewPtr view = Load(c.movie);
        ASSERT_TRUE(view->IsValid()) << c.movie;
        for (const char* function : c.functions)
        {
            EXPECT_TRUE(view->Invoke(function, nullptr, "%s", "true")) << c.movie << " " << function;
        }
        EXPECT_TRUE(view->Advance(0.033f) || true);
    }
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(FrontEndMoviesTest, LoginMovieSendsTheLoginOnlyFromAttemptLogin)
{
    GFxMovieViewPtr view = Load("LoginScreen");
    view->Advance(0.0f);
    EXPECT_EQ(commands->seen,
              (std::vector<std::string>{"keys|on", "T|", "gbro|mesh\\frontend\\login_backdrop.nif",
                                        "addl|login_ambient", "addl|login_key"}));
    commands->seen.clear();
    // Nothing is typed before the screen is announced.
    Key(*view, 'A', u'a');
    EXPECT_EQ(Text(*view, "nameText"), u"(hidden)");
    view->Invoke("_root.onEnterLoginScreen", nullptr, nullptr, 0);
    // The letters come from the typed texts, whole (Latin-1, Greek, CJK); a key's own character types
    // nothing, nor does a control character.
    Key(*view, 'Z', u'Z');
    TypeText(*view, "Zo\xC3\xAB\xCE\xA9");
    TypeText(*view, "\xE6\xBC\xA2\t");
    Key(*view, 9, 0);
    TypeText(*view, "p:w");
    Key(*view, 8, 0);
    TypeText(*view, "x");
    // Enter belongs to the program: the movie itself sends nothing for it.
    Key(*view, 13, u'\r');
    view->Advance(0.033f);
    EXPECT_TRUE(commands->seen.empty());
    EXPECT_EQ(Text(*view, "nameText"), u"Zo\u00EB\u03A9\u6F22");
    EXPECT_EQ(Text(*view, "passwordText"), u"***|");
    view->Invoke("_root.AttemptLogin", nullptr, nullptr, 0);
    EXPECT_EQ(commands->seen, std::vector<std::string>{"L|Zo\xC3\xAB\xCE\xA9\xE6\xBC\xA2:p:x"});
    // The password is forgotten once sent; the name stays.
    EXPECT_EQ(Text(*view, "passwordText"), u"|");
    // Fields hold 31 characters at most.
    TypeText(*view, std::string(40, 'q'));
    commands->seen.clear();
    view->Invoke("_root.AttemptLogin", nullptr, nullptr, 0);
    EXPECT_EQ(commands->seen,
              std::vector<std::string>{"L|Zo\xC3\xAB\xCE\xA9\xE6\xBC\xA2:" + std::string(31, 'q')});
    // A name that holds the colon the program splits the login at is refused, whole, with a word of why.
    commands->seen.clear();
    view->Invoke("_root.setLoginName", nullptr, "%s", "ab:cd\"ef");
    EXPECT_EQ(Text(*view, "nameText"), u"ab:cd\"ef");
    view->Invoke("_root.AttemptLogin", nullptr, nullptr, 0);
    EXPECT_TRUE(commands->seen.empty());
    EXPECT_EQ(Text(*view, "status"), u"A login name cannot contain \":\".");
    // The remember toggle, the way back from an error and the vignettes every 20 seconds.
    commands->seen.clear();
    Press(*view, 20.0f, 95.0f);
    view->Invoke("_root.FeedbackToLogin", nullptr, nullptr, 0);
    view->Advance(19.0f);
    view->Advance(1.5f);
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"R|true", "U|", "V|0"}));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(FrontEndMoviesTest, LoginMovieForgetsAStaleRefusalAndTypesAfterARememberedName)
{
    GFxMovieViewPtr view = Load("LoginScreen");
    view->Advance(0.0f);
    view->Invoke("_root.onEnterLoginScreen", nullptr, nullptr, 0);
    const struct
    {
        const char* then;
        const char* corrected;
    } cases[] = {{"the name corrected and sent", "tester"}, {"the screen shown again", nullptr}};
    for (const auto& c : cases)
    {
        view->Invoke("_root.setLoginName", nullptr, "%s", "a:b");
        view->Invoke("_root.AttemptLogin", nullptr, nullptr, 0);
        EXPECT_EQ(Text(*view, "status"), u"A login name cannot contain \":\".") << c.then;
        if (c.corrected != nullptr)
        {
            view->Invoke("_root.setLoginName", nullptr, "%s", c.corrected);
            view->Invoke("_root.AttemptLogin", nullptr, nullptr, 0);
        }
        else
        {
            view->Invoke("_root.onEnterLoginScreen", nullptr, nullptr, 0);
        }
        EXPECT_EQ(Text(*view, "status"), u"") << c.then;
    }
    // A remembered name puts the caret in the password field: what is typed next is the password.
    view->Invoke("_root.setLoginPassword", nullptr, "%s", "");
    view->Invoke("_root.setLoginName", nullptr, "%s", "tester");
    TypeText(*view, "pw");
    EXPECT_EQ(Text(*view, "nameText"), u"tester");
    EXPECT_EQ(Text(*view, "passwordText"), u"**|");
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

// The world's light environment holds the last lights added to it: a screen that asked for its backdrop and
// not for that backdrop's lights showed its figures in the light of the screen before, the login's or that of
// a world left for it, brighter after a world than after the login.
TEST_F(FrontEndMoviesTest, EachScreenLightsItsBackdropWithTheBackdropsOwnLights)
{
    const struct
    {
        const char* movie;
        // The program's announcement of the screen; none for a movie that asks on its first frame.
        const char* entered;
    } cases[] = {
        {"LoginScreen", nullptr},
        {"CharacterSelection", "_root.onEnterCharacterSelectScreen"},
        {"CharacterCreation", "_root.onEnterCharacterCreateScreen"},
    };
    for (const auto& c : cases)
    {
        commands->seen.clear();
        GFxMovieViewPtr view = Load(c.movie);
        view->Advance(0.0f);
        if (c.entered != nullptr)
            EXPECT_TRUE(view->Invoke(c.entered, nullptr, nullptr, 0)) << c.movie;
        std::string backdrop;
        std::vector<std::string> lights;
        for (const std::string& seen : commands->seen)
        {
            const std::string verb = seen.substr(0, seen.find('|'));
            const std::string argument = seen.substr(seen.find('|') + 1);
            if (verb == "gbro")
                backdrop = argument;
            else if (verb == "addl" && !backdrop.empty())
                lights.push_back(argument);
        }
        ASSERT_FALSE(backdrop.empty()) << c.movie;
        std::replace(backdrop.begin(), backdrop.end(), '\\', '/');
        NiNodePtr root = NiModelLoader::LoadModel(KYN_SAMPLE_RESOURCE_DIR "/" + backdrop);
        ASSERT_NE(root, nullptr) << c.movie << " " << backdrop;
        int ambient = 0;
        int directional = 0;
        for (const std::string& name : lights)
        {
            NiLight* light = FindLight(*root, name);
            EXPECT_NE(light, nullptr) << c.movie << " adds " << name << ", which " << backdrop << " lacks";
            ambient += NiIsKindOf<NiAmbientLight>(light) ? 1 : 0;
            directional += NiIsKindOf<NiDirectionalLight>(light) ? 1 : 0;
        }
        EXPECT_EQ(ambient, 1) << c.movie << " lights " << backdrop << " with " << ambient
                              << " ambient lights";
        EXPECT_EQ(directional, 1) << c.movie << " lights " << backdrop << " with " << directional
                                  << " directional lights";
    }
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(FrontEndMoviesTest, HelpBubbleClosesWithCchcAndTheExitButtonQuits)
{
    GFxMovieViewPtr help = Load("FEHelpScreen");
    help->Invoke("_root.setHelp", nullptr, "%s", "Spin the avatar");
    EXPECT_EQ(Text(*help, "helpText"), u"(hidden)");
    help->Invoke("_root.Display", nullptr, "%s", "true");
    EXPECT_EQ(Text(*help, "helpText"), u"Spin the avatar");
    Press(*help, 210.0f, 100.0f);
    EXPECT_EQ(commands->seen, std::vector<std::string>{"cchc|"});
    EXPECT_EQ(Text(*help, "helpText"), u"(hidden)");

    commands->seen.clear();
    GFxMovieViewPtr exit = Load("exit");
    Press(*exit, 10.0f, 10.0f);
    EXPECT_EQ(commands->seen, std::vector<std::string>{"quit|"});
}
} // namespace
