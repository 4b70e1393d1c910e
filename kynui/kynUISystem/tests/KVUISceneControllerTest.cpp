// The scene controller through the scene manager: the focus and close stacks, Escape, the mouse-capture rule,
// shared settings of one scene id, and the engine-only scene forwarding to its screen's callbacks.
#include "UISystemTestKit.h"

#include "kynUISystem/KVUIGamebryoScene.h"
#include "kynUISystem/QMObjectPaletteScene.h"
#include "kynUISystem/UISceneTables.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6020.h"
#include "kyninput/InputMsg6026.h"
#include "kynui/UICloseTopScene.h"

namespace
{
// Both the scenes' notes and the expectations show these numbers raw: "key PetWindow 8" is a
// pressed action and "mouse PetWindow 4" a pressed mouse button.
constexpr int32_t kKeyPressed = 0, kKeyReleased = 1, kButtonPressed = 4, kButtonReleased = 5, kButtonHeld = 6;
constexpr int32_t kActionPressed = 8, kActionReleased = 9;
} // namespace

// Every case starts with two loaded scenes, PetWindow in front of BigHelp because the later load
// goes in front. When both hear an event, their notes come in that order.
class ControllerTest : public UISystemTest
{
protected:
    // The loads may leave notes of their own, so they are taken here and each case starts from an
    // empty list.
    ControllerTest() : manager(table)
    {
        manager.LoadScene("BigHelp");
        manager.LoadScene("PetWindow");
        TakeNotes();
    }
    // Goes straight to the controller and returns its answer. The mouse flag is needed twice, in
    // the record and as an argument, and the two must agree. Which scene answered is dropped, so
    // the cases tell that from the notes.
    int32_t Offer(int32_t kind, uint8_t code, bool fromMouse)
    {
        KVUISceneBase* answering = nullptr;
        return manager.GetController().HandleInput(&manager, {kind, code, static_cast<uint8_t>(fromMouse)},
                                                   manager.GetLoadedScenes(), answering, fromMouse);
    }
    // The count runs on through a whole case, so a later check expects the running total or
    // compares with a count taken before.
    size_t Consumed() const { return input.Count(InputMsg6020::kID); }

    KVUIManager manager;
};

TEST_F(ControllerTest, TheFocusSceneTakesKeysAndConsumesThemWhateverItAnswers)
{
    // BigHelp (18) is behind PetWindow (27) but holds the focus.
    EXPECT_EQ((std::vector<std::string>{"PetWindow", "BigHelp"}), Loaded(manager));
    manager.GetController().PushFocus(18, 7);
    // PetWindow would take the key if it were asked. Its absence from the notes shows that the
    // focus scene alone was offered it, and the answer 1 comes although BigHelp itself takes
    // nothing.
    inputAnswers["PetWindow"] = 1;
    EXPECT_EQ(1, Offer(kKeyPressed, 30, false));
    EXPECT_EQ(1, Offer(kButtonPressed, 0, false));
    EXPECT_EQ((std::vector<std::string>{"key BigHelp 0", "key BigHelp 4"}), TakeNotes());
    EXPECT_EQ(2u, Consumed());
    // Virtual actions and mouse events go the normal way, front first.
    EXPECT_EQ(1, Offer(kActionPressed, 3, false));
    // PetWindow's answer of 1 ends the walk, so BigHelp gets no mouse note in spite of its focus.
    EXPECT_EQ(1, Offer(kButtonPressed, 0, true));
    EXPECT_EQ((std::vector<std::string>{"key PetWindow 8", "mouse PetWindow 4"}), TakeNotes());
    // A focus entry whose scene is gone is skipped but still consumes.
    manager.GetController().PushFocus(3, 0);
    // Id 3 now lies above 18 on the focus stack and no loaded scene has it. The key does not fall
    // through to BigHelp, the next entry down.
    EXPECT_EQ(1, Offer(kKeyPressed, 30, false));
    EXPECT_TRUE(TakeNotes().empty());
    manager.GetController().PopFocus(3);
    manager.GetController().PopFocus(18);
    // With no focus and no scene taking the key, the walk reaches both scenes and the result is 0.
    inputAnswers.clear();
    EXPECT_EQ(0, Offer(kKeyPressed, 30, false));
    EXPECT_EQ((std::vector<std::string>{"key PetWindow 0", "key BigHelp 0"}), TakeNotes());
}

TEST_F(ControllerTest, EscapeClosesTheLastPushedSceneThenTheOtherThenClearsTheTarget)
{
    manager.GetController().PushEscape(27);
    manager.GetController().PushEscape(18);
    // Pushing 27 again moves it to the top and leaves no second entry: 27, 18, 27 gives two
    // closes, PetWindow then BigHelp, and the third Escape finds the stack empty.
    manager.GetController().PushEscape(27);
    EXPECT_EQ(1, Offer(kKeyReleased, 1, false));
    EXPECT_EQ(1, Offer(kKeyReleased, 1, false));
    EXPECT_EQ((std::vector<std::string>{"msg PetWindow " + std::to_string(UICloseTopScene::kID),
                                        "msg BigHelp " + std::to_string(UICloseTopScene::kID)}),
              TakeNotes());
    EXPECT_EQ(2u, Consumed());
    EXPECT_EQ(0u, input.Count(InputMsg6026::kID));
    // The third clears the target (answered false), is not consumed, and the scenes then see the key.
    EXPECT_EQ(0, Offer(kKeyReleased, 1, false));
    EXPECT_EQ(1u, input.Count(InputMsg6026::kID));
    EXPECT_EQ(2u, Consumed());
    EXPECT_EQ((std::vector<std::string>{"key PetWindow 1", "key BigHelp 1"}), TakeNotes());
    // Once the target message is answered true, the same Escape counts as handled and stops before
    // the scenes.
    input.Answer<InputMsg6026>([](InputMsg6026&) { return true; });
    EXPECT_EQ(1, Offer(kKeyReleased, 1, false));
    EXPECT_TRUE(TakeNotes().empty());
}

// An Escape whose press the HUD took (it closed the chat field) closes no scene when it comes up; the next
// Escape of its own closes the top scene as ever.
TEST_F(ControllerTest, AnEscapeTheHUDTookClosesNoSceneOnItsRelease)
{
    manager.GetController().PushEscape(18);
    const std::string closed = "msg BigHelp " + std::to_string(UICloseTopScene::kID);
    // The taken round comes first on purpose: the entry for 18 must survive it, and the mark must
    // serve one release only, or the second round would close nothing.
    for (const bool taken : {true, false})
    {
        SCOPED_TRACE(taken);
        Offer(kKeyPressed, 1, false);
        TakeNotes();
        if (taken)
        {
            manager.GetController().TakeEscapeRelease();
        }
        const size_t consumed = Consumed();
        // Both rounds answer 1 and consume the release; only the close message differs.
        EXPECT_EQ(1, Offer(kKeyReleased, 1, false));
        EXPECT_EQ(consumed + 1, Consumed());
        EXPECT_EQ(taken ? std::vector<std::string>{} : std::vector<std::string>{closed}, TakeNotes());
    }
}

TEST_F(ControllerTest, APressTakenByASceneKeepsTheDragInTheUIUntilTheRelease)
{
    inputAnswers["PetWindow"] = 1;
    EXPECT_EQ(1, Offer(kButtonPressed, 0, true));
    EXPECT_EQ(KVUISceneController::kCaptureScene, KVUISceneController::GetMouseCapture());
    // No scene takes input from here on, so the answers of 1 to the held button can come only from
    // the capture.
    inputAnswers.clear();
    TakeNotes();
    EXPECT_EQ(1, Offer(kButtonHeld, 0, true));
    EXPECT_EQ(1, Offer(kButtonHeld, 0, true));
    // One press and two held events make three. The release ends the capture without being
    // consumed, so the total stays at 3 to the end.
    EXPECT_EQ(3u, Consumed());
    EXPECT_EQ(0, Offer(kButtonReleased, 0, true));
    EXPECT_EQ(KVUISceneController::kCaptureNone, KVUISceneController::GetMouseCapture());
    EXPECT_EQ(0, Offer(kButtonHeld, 0, true));
    EXPECT_EQ(3u, Consumed());
}

TEST_F(ControllerTest, APressNoSceneTakesSendsTheDragAndTheReleaseToTheGame)
{
    EXPECT_EQ(0, Offer(kButtonPressed, 0, true));
    EXPECT_EQ(KVUISceneController::kCaptureGame, KVUISceneController::GetMouseCapture());
    TakeNotes();
    // PetWindow would now take the mouse, yet the held button and the release give 0 and no notes:
    // the game's capture keeps them from the scenes.
    inputAnswers["PetWindow"] = 1;
    EXPECT_EQ(0, Offer(kButtonHeld, 0, true));
    EXPECT_EQ(0, Offer(kButtonReleased, 0, true));
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_EQ(KVUISceneController::kCaptureNone, KVUISceneController::GetMouseCapture());
    EXPECT_EQ(0u, Consumed());
    // A released virtual action from the mouse also ends a capture, before the scenes.
    KVUISceneController::SetMouseCapture(KVUISceneController::kCaptureScene);
    EXPECT_EQ(0, Offer(kActionReleased, 2, true));
    EXPECT_EQ(KVUISceneController::kCaptureNone, KVUISceneController::GetMouseCapture());
    EXPECT_TRUE(TakeNotes().empty());
}

TEST_F(ControllerTest, TwoScenesOfOneIdShareOneRecord)
{
    manager.LoadScene("MadeUpOne");
    manager.LoadScene("MadeUpTwo");
    // Four scenes are loaded but there are three records: 18, 27 and the one that both made-up
    // scenes share.
    EXPECT_EQ(3u, manager.GetController().GetSettingsCount());
    ASSERT_NE(nullptr, manager.GetController().FindSettings(kUISceneUnknownId));
    EXPECT_EQ("MadeUpTwo", manager.GetController().FindSettings(kUISceneUnknownId)->scene->GetName());
    // The record points at MadeUpTwo by now, but unloading goes by the id, so it disappears with
    // MadeUpOne.
    manager.UnloadScene("MadeUpOne");
    EXPECT_EQ(nullptr, manager.GetController().FindSettings(kUISceneUnknownId));
    // The other scene of that id is still loaded but gets nothing without settings.
    TakeNotes();
    BaseMessage other(14098);
    manager.iSendMessage(&other);
    EXPECT_EQ((std::vector<std::string>{"msg PetWindow 14098", "msg BigHelp 14098"}), TakeNotes());
}

namespace
{
// The handlers are plain functions and cannot reach the fixture, so they write through this
// pointer. It must be set before either of them runs.
std::vector<std::string>* gCallbackNotes = nullptr;

int32_t NotingInput(KVUIManager*, KVUISceneBase* scene, const KVUIInputRecord& record, int32_t x, int32_t y)
{
    gCallbackNotes->push_back("input " + scene->GetName() + " " + std::to_string(record.kind) + " at " +
                              std::to_string(x) + "," + std::to_string(y));
    return 1;
}

bool NotingMessage(KVUIManager*, KVUISceneBase* scene, BaseMessage* message)
{
    gCallbackNotes->push_back("message " + scene->GetName() + " " + std::to_string(message->msgID));
    return true;
}
} // namespace

TEST_F(UISystemTest, TheEngineSceneHandsEveryCallToItsScreensCallbacks)
{
    gCallbackNotes = &notes;
    UISceneCallbacks record;
    record.InputHandler = NotingInput;
    record.iSendMessage = NotingMessage;
    // Registered before the load, so the handlers are in place when the scene is made.
    RegisterUISceneCallbacks(7, record);
    input.Answer<InputMsg6010>(
        [](InputMsg6010& cursor)
        {
            cursor.x = 12;
            cursor.y = 34;
            return true;
        });
    {
        // The inner block destroys the manager and its scene while the handlers and the notes
        // pointer are still set.
        KVUIManager manager(table);
        manager.LoadScene("QMTerrainBrush.gsa");
        auto* scene = dynamic_cast<KVUIGamebryoScene*>(manager.GetLoadedScenes().front().get());
        ASSERT_NE(nullptr, scene);
        EXPECT_NE(nullptr, scene->GetRoot());
        EXPECT_EQ(1, scene->MouseInputHandler(&manager, {4, 0, 1}));
        // The key event is handed the cursor position too, which is why both input notes end in
        // 12,34.
        EXPECT_EQ(1, scene->KeyboardInputHandler(&manager, {0, 16, 0}));
        BaseMessage other(14098);
        EXPECT_TRUE(scene->iSendMessage(&manager, &other));
    }
    // An empty record takes the handlers off id 7 before the pointer they write through is
    // cleared.
    RegisterUISceneCallbacks(7, UISceneCallbacks());
    gCallbackNotes = nullptr;
    EXPECT_EQ(
        (std::vector<std::string>{"input QMTerrainBrush.gsa 4 at 12,34",
                                  "input QMTerrainBrush.gsa 0 at 12,34", "message QMTerrainBrush.gsa 14098"}),
        notes);
}

TEST_F(UISystemTest, ThePaletteSceneMakesItsStoreAtItsStartAndDropsItAtItsEnd)
{
    KVUIManager manager(table);
    EXPECT_EQ(nullptr, QMObjectPaletteScene::GetInstance());
    manager.LoadScene("QMObjectPalette.gsa");
    ASSERT_NE(nullptr, QMObjectPaletteScene::GetInstance());
    EXPECT_EQ(u"", QMObjectPaletteScene::GetInstance()->GetItemList(QMObjectPaletteScene::kAllCategory));
    // The name differs in case from the loaded one and still finds the scene, so unloading ignores
    // case.
    manager.UnloadScene("qmobjectpalette.GSA");
    EXPECT_EQ(nullptr, QMObjectPaletteScene::GetInstance());
    EXPECT_TRUE(manager.GetLoadedScenes().empty());
}
