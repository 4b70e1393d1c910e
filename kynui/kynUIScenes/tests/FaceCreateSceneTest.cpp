// The face create screen: the wheel under the pointer, the wheels' arrival and exits, cancelling, the random
// spin, the way back to character creation with the typed name, the spin help's key in the saved settings and
// the faction choice screen's front-end state.
#include "CharacterCreationWorld.h"

#include "client/KYNConfigStore.h"
#include "gamemessages/ForceMannikTextureUpdate.h"
#include "kynui/UIHelpScreenClosed.h"
#include "kynui/UIQueueSceneLoadMsg.h"

#include <algorithm>

#include <unistd.h>

namespace
{
using Kind = CharacterCreationServices::WheelKind;

// Runs the face screen through its scene callbacks, with null for the manager and the scene,
// beside the character creation of the base class. The avatar comes from creation, so Start() goes
// before the face screen's SceneStart; a case then steps time with FaceFrame() and reads the
// result from the wheels, the avatar and what was posted or played.
class FaceCreateSceneTest : public CharacterCreationWorld
{
protected:
    // Marks the spin help as already seen by this login, because a showing help makes the screen
    // pass input on and most cases need it to react. The cases about the help get round this with
    // a false of their own or with another login name and settings store.
    FaceCreateSceneTest() { settings["TOOLTIP_CHARACTER_CREATE_SPIN_" + WStringToUTF8(loginName)] = true; }

    const UISceneCallbacks& Face() { return Callbacks(kFaceSceneId); }
    // There is a scene to return just between SceneStart and SceneEnd; Get() gives null after the
    // end.
    FaceCreateScene& Scene() { return *FaceCreateScene::Get(); }
    void FaceFrame()
    {
        // The clock counts milliseconds and the callback takes seconds: at 1600 it gets 1.6, with
        // a step of 0.016.
        now += 16;
        Face().SceneUpdate(nullptr, nullptr, static_cast<float>(now) / 1000.0f, 0.016f);
    }
    bool FaceCommand(const char* command)
    {
        UISceneCommand message;
        message.SetCommand(command);
        return Face().iSendMessage(nullptr, nullptr, &message);
    }
    // The avatar of character creation, the face screen started and its wheels arrived.
    void Arrived()
    {
        Start();
        EXPECT_TRUE(Face().SceneStart(nullptr, nullptr));
        // One wheel is enough to walk through both steps: a frame that sees it entering ends
        // IsEntering() and begins IsArriving(), and a frame that sees none entering any more ends
        // that. Setting and clearing the flag without a frame between would leave the screen
        // waiting.
        Wheel(Kind::kEyesWheel).SetEntering(true);
        FaceFrame();
        Wheel(Kind::kEyesWheel).SetEntering(false);
        FaceFrame();
        ASSERT_FALSE(Scene().IsEntering());
        ASSERT_FALSE(Scene().IsArriving());
    }
    bool ToldForceTextureUpdate() const
    {
        return std::any_of(told.begin(), told.end(),
                           [](const std::string& line)
                           { return line.find("ForceMannikTextureUpdate") != std::string::npos; });
    }
};

TEST_F(FaceCreateSceneTest, StartLoadsTheThreeWheelsAroundTheAvatarsFaceAndTheyArriveTogether)
{
    Start();
    // The styles are set between the two starts, since the face screen reads the avatar as it
    // starts: the eyebrows and eyes wheels are asked for its current index.
    Mannik().SetEyebrowsStyle(1);
    Mannik().SetEyesStyle(2);
    Mannik().SetMouthStyle(0);
    EXPECT_TRUE(Face().SceneStart(nullptr, nullptr));
    // Creation and the face screen each add a 6; the end below takes one away and leaves
    // creation's.
    EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), (std::list<int32_t>{6, 6}));
    EXPECT_TRUE(Wheel(Kind::kEyebrowsWheel).Asked("choice 0 " + std::to_string(Mannik().GetEyebrowsIndex())));
    EXPECT_TRUE(Wheel(Kind::kEyesWheel).Asked("choice 0 " + std::to_string(Mannik().GetEyesIndex())));
    EXPECT_TRUE(Wheel(Kind::kMouthWheel).Asked("styles"));
    EXPECT_EQ(std::count(stage->looked.begin(), stage->looked.end(), "cp_cc_dummy_mouth_07"), 1);
    ASSERT_FALSE(ui.Posted<UIInvokeFlash>().empty());
    EXPECT_STREQ(ui.Posted<UIInvokeFlash>().back()->functionPath, "_root.SetMainButtonToCheckmark");

    // Nothing happens until a wheel comes in, and nothing until they are all in.
    EXPECT_TRUE(Scene().IsEntering());
    FaceFrame();
    EXPECT_TRUE(Scene().IsEntering());
    Wheel(Kind::kMouthWheel).SetEntering(true);
    FaceFrame();
    EXPECT_FALSE(Scene().IsEntering());
    EXPECT_TRUE(Scene().IsArriving());
    FaceFrame();
    EXPECT_TRUE(Scene().IsArriving());
    Wheel(Kind::kMouthWheel).SetEntering(false);
    FaceFrame();
    EXPECT_FALSE(Scene().IsArriving());

    Face().SceneEnd(nullptr, nullptr);
    EXPECT_EQ(FaceCreateScene::Get(), nullptr);
    EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), (std::list<int32_t>{6}));
}

TEST_F(FaceCreateSceneTest, ThePointersHeightChoosesTheWheel)
{
    Arrived();
    // The rows close in on the edges: 0.25 already belongs to the eyebrows and 0.5 still to the
    // eyes, while 0.51 falls into the gap before the mouth.
    const struct
    {
        float y;
        int32_t wheel;
    } cases[] = {{0.2f, FaceCreateScene::kNoWheel},   {0.25f, FaceCreateScene::kEyebrows},
                 {0.39f, FaceCreateScene::kEyebrows}, {0.45f, FaceCreateScene::kEyes},
                 {0.5f, FaceCreateScene::kEyes},      {0.51f, FaceCreateScene::kNoWheel},
                 {0.6f, FaceCreateScene::kMouth},     {0.7f, FaceCreateScene::kNoWheel}};
    for (const auto& c : cases)
    {
        PointAt(0.5f, c.y);
        // Emptied for each row, so a 4 must come from this frame; it is set again even when the
        // wheel stays the same, as from 0.25 to 0.39.
        stage->cursors.clear();
        FaceFrame();
        EXPECT_EQ(Scene().GetCurrentWheel(), c.wheel) << c.y;
        // Over no wheel the screen's held cursor stays.
        EXPECT_EQ(stage->cursors,
                  c.wheel == FaceCreateScene::kNoWheel ? std::vector<int32_t>{} : std::vector<int32_t>{4})
            << c.y;
    }
}

TEST_F(FaceCreateSceneTest, PickAtRestStartsTheExitsInTheNextFrameThenPutsTheChoicesOnTheAvatar)
{
    Arrived();
    Wheel(Kind::kEyebrowsWheel).SetChoiceIndex(1);
    // Read now, because the wheels are gone by the time the avatar is compared with it.
    const int32_t eyebrows = Wheel(Kind::kEyebrowsWheel).GetSelectedChoice();
    // Pick takes effect although it returns false. It sets phase 1; the next frame starts the
    // exits of all three wheels in phase 2, and the frame after drops the wheels, writes the
    // choices and goes back to 0.
    EXPECT_FALSE(FaceCommand("Pick"));
    EXPECT_EQ(Scene().GetExitPhase(), 1);
    EXPECT_TRUE(Flashed("_root.SetMainButtonToPlay "));
    EXPECT_FALSE(Wheel(Kind::kMouthWheel).IsExiting());
    FaceFrame();
    EXPECT_EQ(Scene().GetExitPhase(), 2);
    for (Kind kind : {Kind::kEyebrowsWheel, Kind::kEyesWheel, Kind::kMouthWheel})
        EXPECT_TRUE(Wheel(kind).IsExiting());
    EXPECT_FALSE(ToldForceTextureUpdate());
    FaceFrame();
    EXPECT_EQ(Scene().GetExitPhase(), 0);
    EXPECT_TRUE(ToldForceTextureUpdate());
    EXPECT_EQ(Mannik().GetEyebrowsIndex(), eyebrows);
    for (int32_t wheel = 0; wheel < FaceCreateScene::kWheels; ++wheel)
        EXPECT_EQ(Scene().GetWheel(wheel), nullptr);
    EXPECT_TRUE(stage->Played("cam_face_create_off"));
    EXPECT_TRUE(stage->Played("log_face_create_off"));

    // The movie's camera ends: back to character creation.
    EXPECT_TRUE(FaceCommand("tocc"));
    ASSERT_FALSE(ui.Posted<UIQueueSceneLoadMsg>().empty());
    EXPECT_EQ(ui.Posted<UIQueueSceneLoadMsg>().back()->sceneName, "CharacterCreation");
    EXPECT_FALSE(FaceCommand("Done"));
}

TEST_F(FaceCreateSceneTest, BackIsRefusedWhileAWheelStillLacksAPieceAndThenKeepsTheOldFace)
{
    Arrived();
    Mannik().SetMouthStyle(1);
    const int32_t mouth = Mannik().GetMouthIndex();
    // Leaves the mouth as the one wheel with pieces missing. Back then returns true, but the wheel
    // stays and the exit's camera does not play.
    Wheel(Kind::kEyebrowsWheel).LoadPieces();
    Wheel(Kind::kEyesWheel).LoadPieces();
    EXPECT_TRUE(FaceCommand("Back"));
    EXPECT_NE(Scene().GetWheel(FaceCreateScene::kMouth), nullptr);
    EXPECT_FALSE(stage->Played("cam_face_create_off"));
    Wheel(Kind::kMouthWheel).LoadPieces();
    Wheel(Kind::kMouthWheel).SetChoiceIndex(3);
    // This input record leaves the way Back does. Unlike Pick it needs no frame: the mouth wheel
    // is gone when the call returns, and its choice 3 is dropped.
    EXPECT_TRUE(Face().InputHandler(nullptr, nullptr, KVUIInputRecord{0, 1, 0}, 0, 0) != 0);
    EXPECT_EQ(Scene().GetWheel(FaceCreateScene::kMouth), nullptr);
    EXPECT_TRUE(stage->Played("cam_face_create_off"));
    EXPECT_TRUE(Flashed("_root.SetMainButtonToPlay "));
    EXPECT_EQ(Mannik().GetMouthIndex(), mouth);
    EXPECT_FALSE(ToldForceTextureUpdate());
}

TEST_F(FaceCreateSceneTest, TheRandomButtonSpinsEachWheelAtAFifthToAWholeTurnEitherWay)
{
    Arrived();
    // Two draws for each wheel, size and then direction: the velocity is 0.2 + first / 100,
    // negative when the second is 1. So 80, 1 gives -1.0 and 40, 0 gives 0.6.
    draws = {0, 0, 80, 1, 40, 0};
    EXPECT_TRUE(FaceCommand("Rndf"));
    EXPECT_FLOAT_EQ(Wheel(Kind::kEyebrowsWheel).GetVelocity(), 0.2f);
    EXPECT_FLOAT_EQ(Wheel(Kind::kEyesWheel).GetVelocity(), -1.0f);
    EXPECT_FLOAT_EQ(Wheel(Kind::kMouthWheel).GetVelocity(), 0.6f);
    // Through the wheels' own random spin, each wheel once.
    for (Kind kind : {Kind::kEyebrowsWheel, Kind::kEyesWheel, Kind::kMouthWheel})
        EXPECT_EQ(std::count(Wheel(kind).asked.begin(), Wheel(kind).asked.end(), "spin randomly"), 1) << kind;
    // The key R does the same.
    draws = {10, 1, 10, 1, 10, 1};
    EXPECT_TRUE(Face().InputHandler(nullptr, nullptr, KVUIInputRecord{1, 19, 0}, 0, 0) != 0);
    EXPECT_FLOAT_EQ(Wheel(Kind::kMouthWheel).GetVelocity(), -0.3f);
}

TEST_F(FaceCreateSceneTest, TheWayThroughFaceCreateAndBackKeepsTheTypedName)
{
    Ready();
    Command("name", "Zed");
    PointAt(0.5f, 0.25f);
    Frame();
    Frame();
    Input(4, 223);
    Frame();
    ASSERT_TRUE(CharacterCreationScene::IsFaceCreateActive());
    EXPECT_TRUE(stage->Played("cam_face_create_on"));
    EXPECT_TRUE(Flashed("_root.ShareNameWithCode "));
    EXPECT_TRUE(Command("face"));
    EXPECT_TRUE(Flashed("_root.SetFaceState true"));
    EXPECT_EQ(ui.Posted<UIQueueSceneLoadMsg>().back()->sceneName, "FaceCreate");
    // Cleared so that the check after End() sees just what the end itself posts: leaving for face
    // create calls nothing in the movie.
    ui.posts.clear();
    End();
    ASSERT_NE(CharacterCreationScene::GetSharedMannik(), nullptr);
    EXPECT_TRUE(ui.Posted<UIInvokeFlash>().empty());

    EXPECT_TRUE(Face().SceneStart(nullptr, nullptr));
    EXPECT_TRUE(FaceCommand("tocc"));
    Face().SceneEnd(nullptr, nullptr);
    ui.posts.clear();
    flash.clear();
    Start();
    EXPECT_FALSE(CharacterCreationScene::IsFaceCreateActive());
    EXPECT_TRUE(Flashed("_root.ToggleNoHairIcon true"));
    EXPECT_EQ(Mannik().GetCharacterName(), u"Zed");
    EXPECT_FALSE(Mannik().IsGlass());
    for (const UIInvokeFlash* invoke : ui.Posted<UIInvokeFlash>())
        EXPECT_STRNE(invoke->functionPath, "_root.ClearCharacterName");
    EXPECT_TRUE(CharacterCreationScene::Get()->IsCustomised());
}

TEST_F(FaceCreateSceneTest, TheSpinHelpsKeyOfAnyLoginNameSurvivesSavingAndReloadingTheUsersSettings)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kyn_face_create_settings_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The user's settings file, kyn.xml, in a folder of the case's own.
    const std::string user = folder.string() + "/";
    auto store = std::make_unique<KYNConfigStore>(user, user);
    store->LoadConfigFiles();
    // Both answers hold the pointer by reference, so they follow it to the second store made
    // further down.
    config.Answer<GetCfgDataMsg>(
        [&store](GetCfgDataMsg& read)
        {
            store->GetValues(read.cfgData);
            return true;
        });
    config.Answer<SetCfgDataMsg>(
        [&store](SetCfgDataMsg& write)
        {
            store->SetValues(write.cfgData, write.create, write.characterSpecific, write.systemOnly);
            return true;
        });
    // Holds characters with a meaning in XML, which must come back unchanged as part of a key.
    loginName = u"ann@example.com<&>";
    Start();
    EXPECT_TRUE(Face().SceneStart(nullptr, nullptr));
    EXPECT_TRUE(Flashed("_root.setHelp face"));
    EXPECT_EQ(Mannik().GetSpinHelpState(), 1);
    // Saved without the help being closed: by the time it shows, the key is already set.
    store->SaveAllConfigs();

    ASSERT_TRUE(std::filesystem::exists(folder / "kyn.xml"));
    // A new store has nothing but the files to read, and the false set below shows that the true
    // comes from them.
    store = std::make_unique<KYNConfigStore>(user, user);
    store->LoadConfigFiles();
    KynNameValue read;
    read.SetBool(u"TOOLTIP_CHARACTER_CREATE_SPIN_ann@example.com<&>", false);
    store->GetValues(read);
    EXPECT_TRUE(read.GetBool(u"TOOLTIP_CHARACTER_CREATE_SPIN_ann@example.com<&>"));
    Face().SceneEnd(nullptr, nullptr);
    End();

    // The next preview of that account shows no help.
    flash.clear();
    Start();
    EXPECT_TRUE(Face().SceneStart(nullptr, nullptr));
    EXPECT_FALSE(Flashed("_root.setHelp face"));
    store.reset();
    std::filesystem::remove_all(folder);
}

TEST_F(FaceCreateSceneTest, WhileTheSpinHelpShowsEveryEventIsPassedOnUntilTheHelpScreenCloses)
{
    settings["TOOLTIP_CHARACTER_CREATE_SPIN_" + WStringToUTF8(loginName)] = false;
    Arrived();
    ASSERT_TRUE(Flashed("_root.setHelp face"));
    ASSERT_EQ(Mannik().GetSpinHelpState(), 1);
    // The last record is the one that leaves the screen in the Back case; here it too must return
    // 0.
    const KVUIInputRecord events[] = {{0, 203, 0}, {1, 203, 0}, {4, 223, 0}, {5, 223, 0}, {0, 1, 0}};
    for (const KVUIInputRecord& event : events)
        EXPECT_EQ(Face().InputHandler(nullptr, nullptr, event, 0, 0), 0)
            << event.kind << " " << int(event.code);
    // A press that was passed on must leave no trace, or the button would count as held once the
    // help is closed.
    EXPECT_EQ(Scene().GetLeftButtonState(), CharacterCreationScene::kIdle);

    UIHelpScreenClosed closed;
    EXPECT_TRUE(Face().iSendMessage(nullptr, nullptr, &closed));
    EXPECT_EQ(Mannik().GetSpinHelpState(), 2);
    // The first record of the list, passed on before, is taken now that the state has moved from 1
    // to 2.
    EXPECT_NE(Face().InputHandler(nullptr, nullptr, KVUIInputRecord{0, 203, 0}, 0, 0), 0);
}

TEST_F(FaceCreateSceneTest, FactionChoiceOnlyKeepsTheFrontEndStateWhileItIsLoaded)
{
    const UISceneCallbacks& faction = Callbacks(3);
    EXPECT_TRUE(faction.SceneStart(nullptr, nullptr));
    EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), (std::list<int32_t>{6}));
    EXPECT_TRUE(faction.SceneStartFromPreloaded(nullptr, nullptr, "FactionChoice", 3));
    EXPECT_EQ(faction.InputHandler(nullptr, nullptr, KVUIInputRecord{4, 223, 1}, 0, 0), 0);
    UIHelpScreenClosed closed;
    EXPECT_TRUE(faction.iSendMessage(nullptr, nullptr, &closed));
    faction.SceneEnd(nullptr, nullptr);
    // Two ends for the two starts; the state list must be empty afterwards.
    faction.SceneEnd(nullptr, nullptr);
    EXPECT_TRUE(GetKYNMainStateMachine()->GetStates().empty());
}
} // namespace
