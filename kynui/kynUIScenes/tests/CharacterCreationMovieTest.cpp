// The creation screens' shipped movies and their backdrop: every function the screens call exists, the name
// field sends what is typed as UTF-8, the buttons send their commands, the ends of the program's sequences
// bring the commands that follow them; the backdrop has every anchor and sequence the screens use, and its
// camera moves to the face and back.
#include "MovieTestKit.h"

#include "kynutil/KynStringConvert.h"

#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiNode.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kMovies = KYN_SOURCE_DIR "/res/ui/frontend/";
constexpr const char* kBackdrop = KYN_SAMPLE_RESOURCE_DIR "/mesh/frontend/character_create.glb";

class CharacterCreationMovieTest : public MovieTestKit
{
protected:
    GFxMovieViewPtr Load(const std::string& name) { return MovieTestKit::Load(kMovies, name); }
    // Texts as the window system types them, each letter with its key; "\b" is Backspace.
    static void Type(GFxMovieView& view, const std::u16string& text)
    {
        for (char16_t typed : text)
        {
            Key(view, typed == u'\b' ? 8 : 0, typed == u'\b' ? 0 : typed);
            if (typed != u'\b')
                TypeText(view, WStringToUTF8(std::u16string(1, typed)));
        }
    }
    static void Ended(GFxMovieView& view, const char* sequence)
    {
        view.Invoke("_root.onEndOfSequence", nullptr, "%s", sequence);
    }
};

TEST_F(CharacterCreationMovieTest, EveryFunctionTheCreationScreensCallExists)
{
    const struct
    {
        const char* movie;
        std::vector<const char*> functions;
    } cases[] = {
        {"CharacterCreation",
         {"_root.onEnterCharacterCreateScreen",
          "_root.ClearCharacterName",
          "_root.createBackButton",
          "_root.SetBackButtonMode",
          "_root.SetHairTorsoState",
          "_root.setHelp",
          "_root.Display",
          "_root.ToggleNoHairIcon",
          "_root.SetBaldState",
          "_root.SetMainButtonToCheckmark",
          "_root.SetMainButtonToPlay",
          "_root.DisableBackButton",
          "_root.ShareNameWithCode",
          "_root.SetFaceState",
          "_root.DoneCreatingCharacter",
          "_root.SetBadNameText",
          "_root.FailedToCreateCharacter",
          "_root.SetRestrictCreateButtons",
          "_root.ForceCloseSpinDialog",
          "_root.SquishRandomize",
          "_root.Success",
          "sendMessage",
          "onEndOfSequence"}},
        {"FaceCreate",
         {"_root.SetMainButtonToCheckmark", "_root.SetMainButtonToPlay", "_root.setHelp", "_root.Display",
          "sendMessage", "onEndOfSequence"}},
        {"FactionChoice", {"sendMessage", "onEndOfSequence"}},
    };
    for (const auto& c : cases)
    {
        GFxMovieViewPtr view = Load(c.movie);
        ASSERT_TRUE(view->IsValid()) << c.movie;
        for (const char* function : c.functions)
            EXPECT_TRUE(view->Invoke(function, nullptr, "%s", "true")) << c.movie << " " << function;
        view->Advance(0.033f);
    }
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(CharacterCreationMovieTest, TheCreationMovieSendsTheTypedNameAndItsButtonsCommands)
{
    GFxMovieViewPtr view = Load("CharacterCreation");
    view->Invoke("_root.onEnterCharacterCreateScreen", nullptr, nullptr, 0);
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"gbro|mesh\\frontend\\character_create.kfm",
                                                        "addl|cc_ambient", "addl|cc_key"}));
    commands->seen.clear();
    // Nothing is typed before the field is clicked; then each key sends the name so far.
    Type(*view, u"x");
    EXPECT_TRUE(commands->seen.empty());
    Press(*view, 600.0f, 660.0f);
    Type(*view, u"Zoëx\b");
    EXPECT_EQ(commands->seen,
              (std::vector<std::string>{"keys|on", "tbox|", "name|Z", "name|Zo", "name|Zo\xC3\xAB",
                                        "name|Zo\xC3\xABx", "name|Zo\xC3\xAB"}));
    commands->seen.clear();
    // The main button, back and randomise in the overview.
    Press(*view, 1100.0f, 650.0f);
    Press(*view, 60.0f, 60.0f);
    Press(*view, 60.0f, 650.0f);
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"Done|Zo\xC3\xAB", "Back|", "rand|"}));
    commands->seen.clear();
    // A wheel open: the checkmark picks, back keeps to the wheel, the switch beside the torso wheel.
    view->Invoke("_root.SetMainButtonToCheckmark", nullptr, nullptr, 0);
    view->Invoke("_root.SetBackButtonMode", nullptr, "%s", "character_create_wheels");
    view->Invoke("_root.SetHairTorsoState", nullptr, "%s", "torso");
    Press(*view, 1100.0f, 650.0f);
    Press(*view, 60.0f, 60.0f);
    Press(*view, 300.0f, 500.0f);
    Press(*view, 400.0f, 500.0f);
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"Pick|", "Back|pickingMode", "colr|", "styl|"}));
    commands->seen.clear();
    view->Invoke("_root.SetMainButtonToPlay", nullptr, nullptr, 0);
    Press(*view, 300.0f, 500.0f);
    EXPECT_TRUE(commands->seen.empty());
    // While the create request is out the main button sends nothing; a failure frees it and says "ftcc".
    view->Invoke("_root.SetRestrictCreateButtons", nullptr, "%s", "1");
    Press(*view, 1100.0f, 650.0f);
    view->Invoke("_root.DoneCreatingCharacter", nullptr, nullptr, 0);
    EXPECT_TRUE(commands->seen.empty());
    view->Invoke("_root.FailedToCreateCharacter", nullptr, "%s", "");
    Press(*view, 1100.0f, 650.0f);
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"ftcc|", "Done|Zo\xC3\xAB"}));
    commands->seen.clear();
    // Under face create's movie the field and buttons send nothing; back on the screen they do again, the
    // typed name kept.
    view->Invoke("_root.SetFaceState", nullptr, "%s", "true");
    for (const auto& [x, y] : {std::pair{1100.0f, 650.0f}, {60.0f, 60.0f}, {60.0f, 650.0f}, {600.0f, 660.0f}})
        Press(*view, x, y);
    EXPECT_TRUE(commands->seen.empty());
    view->Invoke("_root.onEnterCharacterCreateScreen", nullptr, nullptr, 0);
    commands->seen.clear();
    Press(*view, 1100.0f, 650.0f);
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"Done|Zo\xC3\xAB"}));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(CharacterCreationMovieTest, TheEndsOfTheProgramsSequencesBringTheirCommands)
{
    GFxMovieViewPtr view = Load("CharacterCreation");
    view->Invoke("_root.SetBadNameText", nullptr, "%s", "Names are three to twenty-four letters.");
    Press(*view, 820.0f, 430.0f);
    Ended(*view, "bub_naming_rules_out");
    // The camera's move to the face ends only once the name has been shared.
    Ended(*view, "cam_face_create_on");
    view->Invoke("_root.ShareNameWithCode", nullptr, nullptr, 0);
    Ended(*view, "cam_face_create_on");
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"crbn|", "ndjc|", "name|", "face|"}));

    commands->seen.clear();
    GFxMovieViewPtr face = Load("FaceCreate");
    commands->seen.clear();
    Press(*face, 1100.0f, 650.0f);
    Press(*face, 60.0f, 60.0f);
    Press(*face, 60.0f, 650.0f);
    Ended(*face, "cam_face_create_off");
    EXPECT_EQ(commands->seen, (std::vector<std::string>{"Pick|", "Back|", "Rndf|"}));
    Ended(*face, "log_face_create_off");
    EXPECT_EQ(commands->seen.back(), "tocc|");
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

NiAVObject* Find(NiAVObject* root, const std::string& name)
{
    auto* node = NiDynamicCast<NiNode>(root);
    return node != nullptr ? node->GetObjectByName(name) : nullptr;
}

TEST(CharacterCreationBackdropTest, ItHasEveryAnchorAndSequenceTheCreationScreensUse)
{
    NiPointer<NiActorManager> actor = NiActorManager::Create(kBackdrop);
    ASSERT_NE(actor, nullptr) << kBackdrop;
    NiAVObject* root = actor->GetNIFRoot();
    std::vector<std::string> nodes = {"cp_cc_dummy"};
    for (const char* part : {"head", "torso", "legs", "hair", "eyebrows", "eyes", "mouth"})
    {
        for (int n = 1; n <= 7; ++n)
            nodes.push_back(std::string("cp_cc_dummy_") + part + "_0" + std::to_string(n));
        if (std::string(part) != "eyebrows" && std::string(part) != "eyes" && std::string(part) != "mouth")
            nodes.push_back(std::string("cp_cc_dummy_") + part + "_04b");
    }
    for (const std::string& name : nodes)
        EXPECT_NE(NiDynamicCast<NiNode>(Find(root, name)), nullptr) << name;
    for (const char* sequence :
         {"bub_click_open",        "bub_click_close",     "bub_naming_rules_in",  "bub_naming_rules_out",
          "cam_face_create_on",    "cam_face_create_off", "log_face_create_on",   "log_face_create_off",
          "log_modes_torsos_down", "cam_torsos_down",     "log_modes_legs_down",  "cam_legs_down",
          "log_modes_hair_down",   "cam_hair_down",       "log_torso_modes_down", "log_legs_modes_down",
          "log_hair_modes_down",   "cam_torsos_up",       "cam_legs_up",          "cam_hair_up",
          "log_modes_torsos_up",   "log_modes_legs_up",   "log_modes_hair_up"})
        EXPECT_NE(actor->GetSequence(actor->FindSequenceID(sequence)), nullptr) << sequence;

    // The camera looks at the avatar's place and moves in to its face and back.
    auto* camera = NiDynamicCast<NiNode>(Find(root, "cam_cc_main"));
    ASSERT_NE(camera, nullptr);
    bool hasCamera = false;
    for (unsigned int i = 0; i < camera->GetArrayCount(); ++i)
        hasCamera = hasCamera || NiDynamicCast<NiCamera>(camera->GetAt(i)) != nullptr;
    EXPECT_TRUE(hasCamera);
    root->Update(0.0f);
    const float overview = camera->GetWorldTranslate().z;
    actor->ActivateSequence(actor->FindSequenceID("cam_face_create_on"));
    actor->Update(0.0f);
    actor->Update(3.0f);
    root->Update(3.0f);
    EXPECT_LT(camera->GetWorldTranslate().z, overview - 2.0f);
    EXPECT_GT(camera->GetWorldTranslate().y, 3.0f);
}
} // namespace
