/*
 * Runs the face screen of character creation, where wheels of eyebrows, eyes and mouths let the
 * player choose a design for the shared mannik. HandleInput and HandleMessage turn events into a
 * left-button state, calls on the current wheel or scene commands. RunFrame then picks the wheel
 * under the cursor, advances the wheels and carries out a pending click. Leaving goes through
 * Finish, which ExitStep completes over several frames, or through Cancel, which ends at once.
 * Both destroy the wheels while the scene lives on, so code that uses mWheels checks for null.
 */
#include "kynUIScenes/FaceCreateScene.h"

#include "kynUIScenes/UISceneHelpers.h"

#include "kynUIWidgets/KynCreateWheel.h"
#include "kynUIWidgets/KynMannik.h"

#include "gamemessages/ForceMannikTextureUpdate.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyninput/InputMsg6006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIHelpScreenClosed.h"
#include "kynui/UIPickResult.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UISceneCommand.h"
#include "platform/engine/NiNode.h"

#include <cstdio>
#include <utility>

namespace
{
constexpr float kSceneLoadPriority = 1.0f;
constexpr float kSequenceSpeed = 1.0f;
// The order eyebrows, eyes, mouth is shared with kKinds below and with the array of current
// choices in the constructor. One wheel number indexes them all, so a change of order has to be
// made in each.
constexpr const char* kAnchorNames[FaceCreateScene::kWheels] = {"cp_cc_dummy_eyebrows", "cp_cc_dummy_eyes",
                                                                "cp_cc_dummy_mouth"};
constexpr CharacterCreationServices::WheelKind kKinds[FaceCreateScene::kWheels] = {
    CharacterCreationServices::kEyebrowsWheel, CharacterCreationServices::kEyesWheel,
    CharacterCreationServices::kMouthWheel};

constexpr int32_t kKeyDown = 0;
constexpr int32_t kKeyUp = 1;
constexpr int32_t kButtonDown = 4;
constexpr int32_t kButtonUp = 5;
constexpr int32_t kButtonHeldKind = 6;
constexpr int32_t kEscape = 1;
constexpr int32_t kKeyR = 19;
constexpr int32_t kLeftArrow = 203;
constexpr int32_t kRightArrow = 205;

// Holds the one scene behind Get and Set. It is a function-local static, so it is created empty at
// the first call and destroyed at program exit.
std::unique_ptr<FaceCreateScene>& Instance()
{
    static std::unique_ptr<FaceCreateScene> instance;
    return instance;
}
} // namespace

FaceCreateScene* FaceCreateScene::Get()
{
    return Instance().get();
}

void FaceCreateScene::Set(std::unique_ptr<FaceCreateScene> scene)
{
    // The old scene is destroyed before the new one is stored, so Get returns null while the old
    // destructor runs. The new scene was already constructed by the caller at that point.
    Instance().reset();
    Instance() = std::move(scene);
}

FaceCreateScene::FaceCreateScene(CharacterCreationServices services) : mServices(std::move(services))
{
    // Comes first because makeWheel, nowSeconds and later nextInt are all taken from mServices
    // after it.
    CompleteCharacterCreationServices(mServices);
    for (int32_t wheel = 0; wheel < kWheels; ++wheel)
        mWheels[wheel] = mServices.makeWheel(kKinds[wheel], CharacterCreationScene::kSlots);
    KynMannik* mannik = CharacterCreationScene::GetSharedMannik();
    if (mannik != nullptr)
    {
        // Listed in wheel order. The choices are set before the LoadChoices calls below; without a
        // mannik this step is skipped and the wheels load with the choice they were made with.
        const int32_t current[kWheels] = {mannik->GetEyebrowsIndex(), mannik->GetEyesIndex(),
                                          mannik->GetMouthIndex()};
        for (int32_t wheel = 0; wheel < kWheels; ++wheel)
        {
            if (mWheels[wheel] != nullptr)
                mWheels[wheel]->SetCurrentChoice(0, current[wheel]);
        }
    }
    for (int32_t wheel : {kMouth, kEyes, kEyebrows})
    {
        if (mWheels[wheel] != nullptr)
            mWheels[wheel]->LoadChoices();
    }
    if (mannik != nullptr)
    {
        // The wheels show the designs instead.
        mannik->ClearFaceDecals(mServices.nowSeconds());
        // State 0 means the spin help is still to be shown. While the state is 1, HandleInput
        // refuses all input, and UIHelpScreenClosed moves it to 2.
        if (mannik->GetSpinHelpState() == 0)
            CharacterCreationScene::ShowSpinHelpOnce(Table(), *mannik, u"face");
    }
}

FaceCreateScene::~FaceCreateScene() = default;

KynCreateWheel* FaceCreateScene::GetWheel(int32_t wheel) const
{
    // A number outside 0 to kWheels - 1 gives null, as does a destroyed wheel, so one null check
    // by the caller covers both.
    return wheel >= 0 && wheel < kWheels ? mWheels[wheel].get() : nullptr;
}

void FaceCreateScene::DestroyWheels()
{
    for (auto& wheel : mWheels)
        wheel.reset();
}

void FaceCreateScene::SetMovieScene()
{
    for (int32_t wheel = 0; wheel < kWheels; ++wheel)
    {
        for (int32_t n = 0; n < CharacterCreationScene::kSlots; ++n)
        {
            // Each slot starts at the origin without rotation, so a scene that lacks an anchor
            // still hands the wheel defined poses.
            mPositions[wheel][n] = NiPoint3(0.0f, 0.0f, 0.0f);
            mRotations[wheel][n] = NiQuaternion::IDENTITY;
            char name[64];
            // Anchors count from 1 while slots count from 0: wheel 1, slot 0 looks for
            // "cp_cc_dummy_eyes_01".
            std::snprintf(name, sizeof(name), "%s_0%d", kAnchorNames[wheel], n + 1);
            if (NiNode* anchor = Stage().FindSceneNode(name))
            {
                mPositions[wheel][n] = anchor->GetWorldTranslate();
                mRotations[wheel][n].FromRotation(anchor->GetWorldRotate());
            }
        }
        if (mWheels[wheel] != nullptr)
        {
            mWheels[wheel]->SetOwnerScene(Stage().Scene());
            mWheels[wheel]->SetSlotPoses(mPositions[wheel], mRotations[wheel]);
        }
    }
}

void FaceCreateScene::TellFlashToUseCheckmark()
{
    UISceneInvokeFlash(Table(), "_root.SetMainButtonToCheckmark", u"", true);
}

void FaceCreateScene::TellFlashToUsePlayButton()
{
    UISceneInvokeFlash(Table(), "_root.SetMainButtonToPlay", u"");
}

// The frame.

void FaceCreateScene::ChooseCurrentWheel(float y)
{
    // A wheel that is being pressed stays current even when the cursor leaves its band, so the
    // rest of the drag and the release reach the same wheel. Otherwise y alone decides: 0.30 is
    // the eyebrows, 0.45 the eyes, 0.60 the mouth, and 0.51 or 0.70 no wheel.
    if (Current() != nullptr && Current()->IsPressInProgress())
        return;
    // The bands leave a gap between the eyes and the mouth.
    if (0.25f <= y && y <= 0.39f)
        mCurrentWheel = kEyebrows;
    else if (0.39f < y && y <= 0.5f)
        mCurrentWheel = kEyes;
    else if (0.52f <= y && y <= 0.66f)
        mCurrentWheel = kMouth;
    else
        mCurrentWheel = kNoWheel;
}

// The wheels are updated ahead of all the early returns, so their animations go on during arrival
// and exit while clicks wait.
void FaceCreateScene::RunFrame(float time, float frameTime)
{
    float x = 0.0f;
    float y = 0.0f;
    Stage().GetMousePosition(x, y);
    ChooseCurrentWheel(y);
    if (KynCreateWheel* current = Current())
        current->CheckForMouseScroll();
    bool anyEntering = false;
    for (const auto& wheel : mWheels)
    {
        if (wheel == nullptr)
            continue;
        wheel->SceneUpdate(time, frameTime);
        wheel->UpdatePointer(frameTime, time);
        anyEntering = anyEntering || wheel->IsEntering();
    }
    // Arrival has two steps. mEntering waits until some wheel reports that it is entering, then
    // mArriving waits until none does. Without the first step, a frame before the wheels start
    // moving would look like a finished arrival.
    if (mEntering)
    {
        if (anyEntering)
        {
            mEntering = false;
            mArriving = true;
        }
        return;
    }
    if (mArriving)
    {
        if (!anyEntering)
            mArriving = false;
        return;
    }
    // Phase 0 means no exit is under way. Phases 1 and 2 belong to ExitStep and keep clicks and
    // cursor changes from being handled below.
    if (CharacterCreationScene::GetSharedMannik() != nullptr && (mExitPhase == 1 || mExitPhase == 2))
    {
        ExitStep(time);
        return;
    }
    // Chosen again with the same y because the updates above may have ended a press that held the
    // earlier choice in place.
    ChooseCurrentWheel(y);
    // kReleased is a click waiting to be carried out. ButtonReleased sets it, and a release during
    // arrival stays pending until a frame gets this far.
    if (mLeftButtonState != CharacterCreationScene::kReleased)
    {
        ApplyCursorRule();
        return;
    }
    Stage().SwitchToNewCursor(5);
    if (KynCreateWheel* current = Current())
        current->HandleClick();
    mLeftButtonState = CharacterCreationScene::kIdle;
}

void FaceCreateScene::ApplyCursorRule()
{
    // Over a wheel, cursor 4 is set even if the cursor is overridden; the override is respected
    // only away from the wheels.
    if (Current() != nullptr)
        Stage().SwitchToNewCursor(4);
    else if (!Stage().IsCursorOverridden())
        Stage().SwitchToNewCursor(0);
}

// Phase 1 waits until no wheel has an exit request open, then starts the exit on them all. Phase 2
// advances the exit animations and closes the screen once they have finished.
void FaceCreateScene::ExitStep(float time)
{
    if (mExitPhase == 1)
    {
        for (const auto& wheel : mWheels)
        {
            if (wheel != nullptr && wheel->IsExitRequested())
                return;
        }
        // The wheels send their pieces to the avatar.
        for (const auto& wheel : mWheels)
        {
            if (wheel != nullptr)
                wheel->BeginExit();
        }
        mExitPhase = 2;
        return;
    }
    bool anyExiting = false;
    bool allFinished = true;
    for (const auto& wheel : mWheels)
    {
        if (wheel == nullptr || !wheel->IsExiting())
            continue;
        anyExiting = true;
        // The update stands before the && so that it runs for every exiting wheel. The other way
        // round, one unfinished wheel would stop the wheels after it from moving in that frame.
        allFinished = wheel->UpdateExitAnimation(time) && allFinished;
    }
    if (!anyExiting || !allFinished)
        return;
    // The selections are read from the wheels, so this has to precede DestroyWheels; with the
    // wheels gone each choice would read as 0.
    MatchMannikToSelections();
    DestroyWheels();
    mCurrentWheel = kNoWheel;
    CameraOff();
    mExitPhase = 0;
}

// Finishing and cancelling.

void FaceCreateScene::Finish()
{
    mExitPhase = 1;
    for (const auto& wheel : mWheels)
    {
        // Wheels in motion are asked to exit now, and phase 1 of ExitStep waits for those requests
        // to clear. Wheels at rest get their BeginExit there.
        if (wheel != nullptr && (wheel->IsSpinning() || wheel->IsAutoRotating()))
            wheel->BeginExit();
    }
    TellFlashToUsePlayButton();
}

void FaceCreateScene::MatchMannikToSelections()
{
    KynMannik* mannik = CharacterCreationScene::GetSharedMannik();
    if (mannik == nullptr)
        return;
    const auto choice = [this](int32_t wheel)
    { return mWheels[wheel] != nullptr ? mWheels[wheel]->GetSelectedChoice() : 0; };
    mannik->SetEyebrowsStyle(choice(kEyebrows), -1);
    mannik->SetEyesStyle(choice(kEyes), -1);
    mannik->SetMouthStyle(choice(kMouth), -1);
    // The decals are rebuilt after all three styles are set, and only then is the mannik's object
    // told to update its texture.
    mannik->RefreshFaceDecals();
    GameMsgWrapper<ForceMannikTextureUpdate> update(mannik->GetObjectID());
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &update, KYN_MSG_SITE);
}

void FaceCreateScene::Cancel()
{
    // A wheel still loading its pieces cannot put the face back as it was.
    for (const auto& wheel : mWheels)
    {
        // A null wheel also stops the cancel, so a second Cancel after the wheels are destroyed
        // does nothing.
        if (wheel == nullptr || !wheel->ArePiecesLoaded())
            return;
    }
    DestroyWheels();
    mCurrentWheel = kNoWheel;
    if (KynMannik* mannik = CharacterCreationScene::GetSharedMannik())
    {
        mannik->DeselectPiece(true);
        // Brings back the decals that the constructor cleared. No style was set on the mannik
        // here, so it shows the face it had before.
        mannik->RefreshFaceDecals();
    }
    CameraOff();
    TellFlashToUsePlayButton();
}

void FaceCreateScene::CameraOff()
{
    Stage().PlaySceneSequence("cam_face_create_off", kSequenceSpeed);
    Stage().PlaySceneSequence("log_face_create_off", kSequenceSpeed);
    if (KynMannik* mannik = CharacterCreationScene::GetSharedMannik())
        mannik->PlayDeselectAnimation();
}

void FaceCreateScene::RandomizeFace()
{
    for (const auto& wheel : mWheels)
    {
        // The scene's own number source is handed to each wheel, so whoever supplies nextInt
        // controls the outcome.
        if (wheel != nullptr)
            wheel->SpinRandomly(mServices.nextInt);
    }
}

void FaceCreateScene::TransitionToCharacterCreate()
{
    auto load = std::make_unique<UIQueueSceneLoadMsg>();
    load->sceneName = "CharacterCreation";
    Table().PostInterfaceMessage(KYN_INTERFACE_UI, kSceneLoadPriority, std::move(load), KYN_MSG_SITE);
}

// Input and messages.

bool FaceCreateScene::HandleInput(int32_t kind, int32_t code)
{
    // The input interface fills in hasFocus during the send, so the answer can be read right after
    // it.
    InputMsg6006 active;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &active, KYN_MSG_SITE);
    KynMannik* mannik = CharacterCreationScene::GetSharedMannik();
    if (!active.hasFocus || (mannik != nullptr && mannik->GetSpinHelpState() == 1))
        return false;
    switch (kind)
    {
    case kKeyDown:
    case kKeyUp:
        // R acts on release and Escape on press. The arrows act on both, because a wheel has to
        // learn when the key is let go.
        if (kind == kKeyUp && code == kKeyR)
        {
            RandomizeFace();
            return true;
        }
        if (kind == kKeyDown && code == kEscape)
        {
            Cancel();
            return true;
        }
        if (code == kLeftArrow)
        {
            SpinLeft(kind == kKeyUp);
            return true;
        }
        if (code == kRightArrow)
        {
            SpinRight(kind == kKeyUp);
            return true;
        }
        return false;
    case kButtonDown:
        ButtonPressed(code);
        return true;
    case kButtonHeldKind:
        if (code != CharacterCreationScene::kLeftButton)
            return false;
        ButtonHeld(code);
        return true;
    case kButtonUp:
        ButtonReleased(code);
        return true;
    default:
        return false;
    }
}

void FaceCreateScene::SpinLeft(bool released)
{
    if (KynCreateWheel* current = Current())
        current->SpinLeft(released);
}

void FaceCreateScene::SpinRight(bool released)
{
    if (KynCreateWheel* current = Current())
        current->SpinRight(released);
}

void FaceCreateScene::ButtonPressed(int32_t button)
{
    if (button != CharacterCreationScene::kLeftButton)
        return;
    mLeftButtonState = CharacterCreationScene::kPressed;
    if (KynCreateWheel* current = Current())
        current->SetLeftButtonEvent(true);
}

void FaceCreateScene::ButtonReleased(int32_t button)
{
    if (button != CharacterCreationScene::kLeftButton)
        return;
    KynCreateWheel* current = Current();
    // Press, held, release ends a drag and leaves the state idle. Press, release without a held
    // event between them leaves kReleased, which RunFrame turns into a click.
    if (mLeftButtonState == CharacterCreationScene::kHeld)
    {
        mLeftButtonState = CharacterCreationScene::kIdle;
        ApplyCursorRule();
        if (current != nullptr)
            current->SceneUpdate_WhileScrolling_MouseReleased();
    }
    else
    {
        mLeftButtonState = CharacterCreationScene::kReleased;
    }
    if (current != nullptr)
    {
        current->SetLeftButtonEvent(false);
        current->RememberLeftButtonHeld(false);
    }
}

void FaceCreateScene::ButtonHeld(int32_t button)
{
    if (button != CharacterCreationScene::kLeftButton)
        return;
    mLeftButtonState = CharacterCreationScene::kHeld;
    if (KynCreateWheel* current = Current())
        current->RememberLeftButtonHeld(true);
}

bool FaceCreateScene::HandleMessage(BaseMessage& message)
{
    switch (message.msgID)
    {
    case UIPickResult::kID:
    {
        const auto& pick = static_cast<const UIPickResult&>(message);
        // A pick that hit nothing clears the last choice, so a later click cannot act on an old
        // one.
        if (KynCreateWheel* current = Current())
            current->SetLastPickedChoice(pick.hit ? pick.picked : nullptr);
        return true;
    }
    case UIHelpScreenClosed::kID:
        if (KynMannik* mannik = CharacterCreationScene::GetSharedMannik())
            mannik->SetSpinHelpState(2);
        return true;
    case UISceneCommand::kID:
        break;
    default:
        return true;
    }
    const char* code = static_cast<const UISceneCommand&>(message).command;
    if (IsUISceneCommand(code, UISceneCommandCode("tocc")))
    {
        TransitionToCharacterCreate();
        return true;
    }
    if (IsUISceneCommand(code, UISceneCommandCode("Rndf")))
    {
        RandomizeFace();
        return true;
    }
    if (IsUISceneCommand(code, UISceneCommandCode("Back")))
    {
        Cancel();
        return true;
    }
    // Pick is carried out but still returns false, as an unknown command does, so the caller sees
    // it as not handled.
    if (IsUISceneCommand(code, UISceneCommandCode("Pick")))
        Finish();
    return false;
}
