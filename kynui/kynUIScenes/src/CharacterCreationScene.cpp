/*
 * Runs the character creation screen, where the current mode is either an overview of the
 * mannequin or one open wheel for hair, torso or legs. ActivateMode closes one wheel and loads the
 * next, HandleInput turns input events into spins, clicks and exits, and RunFrame advances the
 * mannequin, then the open wheel, then the scene. The scene, the mannequin and the face-create
 * flag are process-wide, and the flag decides whether the mannequin outlives the scene object.
 * Flash and engine access goes through the stage and the interface table held in the services.
 * Start has to run before a wheel is opened, since it hands the wheels their owner scene and slot
 * poses.
 */
#include "kynUIScenes/CharacterCreationScene.h"

#include "kynUIScenes/CharacterSelectionScene.h"
#include "kynUIScenes/UISceneHelpers.h"

#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"
#include "kynUIWidgets/KynCreateWheel.h"
#include "kynUIWidgets/KynFaceCreateWheel.h"
#include "kynUIWidgets/KynHairCreateWheel.h"
#include "kynUIWidgets/KynLegsCreateWheel.h"
#include "kynUIWidgets/KynMannik.h"
#include "kynUIWidgets/KynTorsoCreateWheel.h"

#include "client/GetCfgDataMsg.h"
#include "client/SetCfgDataMsg.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/SetVisible.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMannikColors.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6009.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/NetworkMsg8018.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UISquishRandomizeButton.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynRandom.h"
#include "platform/engine/NiNode.h"

#include <cstdio>
#include <utility>

namespace
{
constexpr float kSceneLoadPriority = 1.0f;
constexpr float kSequenceSpeed = 1.0f;

// The anchors' base names by body part (head, torso, legs, hair).
constexpr const char* kAnchorNames[4] = {"cp_cc_dummy_head", "cp_cc_dummy_torso", "cp_cc_dummy_legs",
                                         "cp_cc_dummy_hair"};

// Keys of the input callback.
constexpr int32_t kKeyDown = 0;
constexpr int32_t kKeyUp = 1;
constexpr int32_t kButtonDown = 4;
constexpr int32_t kButtonUp = 5;
constexpr int32_t kButtonHeldKind = 6;
constexpr int32_t kButtonDoubleClick = 7;
// From here on the values are compared with the callback's code, those above with its kind.
// kEscape and kKeyUp are both 1 and don't clash for that reason.
constexpr int32_t kEscape = 1;
constexpr int32_t kEnter = 28;
constexpr int32_t kPadEnter = 156;
constexpr int32_t kLeftArrow = 203;
constexpr int32_t kRightArrow = 205;

std::unique_ptr<CharacterCreationScene>& Instance()
{
    static std::unique_ptr<CharacterCreationScene> instance;
    return instance;
}

// Owned here and not by the scene, so that one scene can be destroyed and the next one pick up the
// same customised mannequin.
std::unique_ptr<KynMannik>& SharedMannik()
{
    static std::unique_ptr<KynMannik> mannik;
    return mannik;
}

bool& FaceCreateFlag()
{
    static bool active = false;
    return active;
}

// The selection screen's stage does what both stages do with the Flash scene; this one adds the pointer and
// the movie.
class FlashCreationStage final : public CharacterCreationStage
{
public:
    FlashCreationStage(KVUIManager* manager, KVUIScaleformScene* scene)
        : mManager(manager), mScene(scene), mShared(CharacterSelectionStage::OverFlashScene(scene))
    {
    }
    KVUIScaleformScene* Scene() override { return mScene; }
    NiNode* FindSceneNode(const std::string& name) override { return mShared->FindSceneNode(name); }
    void PlaySceneSequence(const std::string& name, float frequency) override
    {
        mShared->PlaySceneSequence(name, frequency);
    }
    void SwitchToNewCursor(int32_t cursor) override { mShared->SwitchToNewCursor(cursor); }
    void OverrideGameCursor(bool held) override { mShared->OverrideGameCursor(held); }
    bool IsCursorOverridden() override { return mShared->IsCursorOverridden(); }
    void GetMousePosition(float& x, float& y) override
    {
        // Zeroed first so that both outputs are defined when there is no Flash scene.
        x = 0.0f;
        y = 0.0f;
        if (mScene != nullptr)
            mScene->GetMousePositionRelativeToResolution(x, y);
    }
    bool InvokeFlashString(const char* function, const char* text) override
    {
        // True means that the call gave back a value. The value itself is dropped.
        return mScene != nullptr && mScene->InvokeFlashString(function, text).has_value();
    }
    bool SendToScene(BaseMessage& message) override
    {
        return mScene != nullptr && mScene->iSendMessage(mManager, &message);
    }

private:
    // Neither pointer is owned, so the manager and the scene must outlive the stage. Only the
    // shared stage below belongs to it.
    KVUIManager* mManager;
    KVUIScaleformScene* mScene;
    std::unique_ptr<CharacterSelectionStage> mShared;
};

// Without a manager the wheels that take a playback manager get null for it. An unknown kind gives
// no wheel, which is why the scene checks its wheels for null before use.
std::unique_ptr<KynCreateWheel> MakeProgramWheel(KVUIManager* manager, KYNInterfaceTable* table,
                                                 const KYNMannikColors* colours,
                                                 CharacterCreationServices::WheelKind kind, int32_t slots)
{
    FxPlaybackManager* player = manager != nullptr ? manager->GetFrontEndPlayer() : nullptr;
    switch (kind)
    {
    case CharacterCreationServices::kHairWheel:
        return std::make_unique<KynHairCreateWheel>(slots, table, colours);
    case CharacterCreationServices::kTorsoWheel:
        return std::make_unique<KynTorsoCreateWheel>(slots, table, colours, player);
    case CharacterCreationServices::kLegsWheel:
        return std::make_unique<KynLegsCreateWheel>(slots, table, colours);
    case CharacterCreationServices::kEyebrowsWheel:
        return std::make_unique<KynEyebrowsCreateWheel>(slots, table, colours, player);
    case CharacterCreationServices::kEyesWheel:
        return std::make_unique<KynEyesCreateWheel>(slots, table, colours, player);
    case CharacterCreationServices::kMouthWheel:
        return std::make_unique<KynMouthCreateWheel>(slots, table, colours, player);
    default:
        return nullptr;
    }
}
} // namespace

std::unique_ptr<CharacterCreationStage> CharacterCreationStage::OverFlashScene(KVUIManager* manager,
                                                                               KVUIScaleformScene* scene)
{
    return std::make_unique<FlashCreationStage>(manager, scene);
}

// The process-wide state.

CharacterCreationScene* CharacterCreationScene::Get()
{
    return Instance().get();
}

// The old scene is destroyed before the new one is stored, so Get() gives null while its
// destructor runs. The move alone would store the new pointer first and delete the old scene
// afterwards. Passing null just closes the current scene.
void CharacterCreationScene::Set(std::unique_ptr<CharacterCreationScene> scene)
{
    Instance().reset();
    Instance() = std::move(scene);
}

// The pointer is borrowed. It dangles once ReleaseSharedMannik or the destructor of a scene
// outside face create has freed the mannequin.
KynMannik* CharacterCreationScene::GetSharedMannik()
{
    return SharedMannik().get();
}

void CharacterCreationScene::ReleaseSharedMannik()
{
    SharedMannik().reset();
}

bool CharacterCreationScene::IsFaceCreateActive()
{
    return FaceCreateFlag();
}

void CharacterCreationScene::SetFaceCreateActive(bool active)
{
    FaceCreateFlag() = active;
}

// The login name is part of the key, so each account on a machine has its own setting. It is read
// straight from the message after the send, which relies on the network interface filling it in
// during the call.
std::u16string CharacterCreationScene::SpinHelpKey(KYNInterfaceTable& table)
{
    NetworkMsg8018 login;
    table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &login, KYN_MSG_SITE);
    return u"TOOLTIP_CHARACTER_CREATE_SPIN_" + login.loginName;
}

// Moves the mannequin's spin help from 0 (not asked yet) to 1 (showing) or 2 (closed). HandleInput
// holds input back only in state 1.
void CharacterCreationScene::ShowSpinHelpOnce(KYNInterfaceTable& table, KynMannik& mannik,
                                              const char16_t* part)
{
    const std::u16string key = SpinHelpKey(table);
    GetCfgDataMsg read;
    // Puts the key into the request with the value that counts if the configuration has no entry:
    // not shown yet.
    read.cfgData.SetBool(key, false);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &read, KYN_MSG_SITE);
    if (read.cfgData.GetBool(key))
    {
        // Shown before on this account: the help counts as closed, so input is not held back for it.
        mannik.SetSpinHelpState(2);
        return;
    }
    UISceneInvokeFlash(table, "_root.setHelp", part);
    UISceneInvokeFlash(table, "_root.Display", u"true");
    mannik.SetSpinHelpState(1);
    // The user's own settings, not the character's: the help is the account's on this machine.
    SetCfgDataMsg store;
    // Stored when the help opens and not when it closes, so a player who quits with the help still
    // up has it counted as seen.
    store.cfgData.SetBool(key, true);
    store.create = true;
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &store, KYN_MSG_SITE);
}

// Construction.

void CompleteCharacterCreationServices(CharacterCreationServices& services)
{
    // Fills in only what the caller left empty, so a caller can replace single services. The table
    // comes before the wheel factory because the factory copies the table pointer.
    if (services.table == nullptr)
        services.table = &UISceneTable(services.manager);
    // This default stage has no Flash scene: the mouse reads as 0, 0 and calls to the movie report
    // failure.
    if (!services.stage)
        services.stage = CharacterCreationStage::OverFlashScene(services.manager, nullptr);
    if (!services.nowMs)
        services.nowMs = [] { return GetKynFrameTimer().GetTimeMs(); };
    if (!services.nowSeconds)
        services.nowSeconds = [] { return GetKynFrameTimer().GetTimeSeconds(); };
    if (!services.nextInt)
        services.nextInt = [](uint32_t max) { return KynRandom::Get().RandInt(max); };
    if (!services.makeWheel)
    {
        // Copied one by one so that the stored function does not refer back to the services
        // object. A later change to the services' table or colours therefore does not reach wheels
        // made by it.
        KVUIManager* manager = services.manager;
        KYNInterfaceTable* table = services.table;
        const KYNMannikColors* colours = services.colours;
        services.makeWheel =
            [manager, table, colours](CharacterCreationServices::WheelKind kind, int32_t slots)
        { return MakeProgramWheel(manager, table, colours, kind, slots); };
    }
}

CharacterCreationScene::CharacterCreationScene(CharacterCreationServices services)
    : mServices(std::move(services))
{
    // Must come first, since the mannequin, the wheels and the idle timer below all use services
    // that this fills in.
    CompleteCharacterCreationServices(mServices);
    // A slot whose anchor SetMovieScene does not find keeps this rotation.
    for (auto& part : mRotations)
        for (NiQuaternion& rotation : part)
            rotation = NiQuaternion::IDENTITY;

    // A mannequin left over from face create is reused with its object ID. A new one has no face
    // to return from, so the flag is cleared with it and Start takes its fresh path.
    if (!SharedMannik())
    {
        SharedMannik() = std::make_unique<KynMannik>(false, mServices.table, mServices.colours);
        FaceCreateFlag() = false;
        SharedMannik()->SetObjectID(NewObjectID());
    }
    mHairWheel = mServices.makeWheel(CharacterCreationServices::kHairWheel, kSlots);
    mTorsoWheel = mServices.makeWheel(CharacterCreationServices::kTorsoWheel, kSlots);
    mLegsWheel = mServices.makeWheel(CharacterCreationServices::kLegsWheel, kSlots);
    for (KynCreateWheel* wheel : {mHairWheel.get(), mTorsoWheel.get(), mLegsWheel.get()})
    {
        if (wheel != nullptr)
        {
            wheel->SetPlayButtonMode(true);
            // Colours first; "styl" changes the torso's and the hair's, a bald avatar the hair's.
            wheel->SetPendingDisplay(1);
        }
    }
    ResetIdleTimer();
    Stage().SwitchToNewCursor(0);
}

CharacterCreationScene::~CharacterCreationScene()
{
    // During face create the mannequin has to survive this scene, because the next scene object
    // continues with it. Otherwise it goes now, ahead of the wheels.
    if (!FaceCreateFlag())
        SharedMannik().reset();
    mHairWheel.reset();
    mTorsoWheel.reset();
    mLegsWheel.reset();
}

// The ID is read as soon as the send returns, so the game object interface has to answer within
// the call.
KYNOBJID CharacterCreationScene::NewObjectID()
{
    KYNGetNewObjectIDMsg id;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &id, KYN_MSG_SITE);
    return id.newID;
}

const KYNMannikColors& CharacterCreationScene::Colours() const
{
    return mServices.colours != nullptr ? *mServices.colours : KYNMannikColors::Instance();
}

// Gives null for the overview and also for a mode whose wheel the factory did not make, so callers
// must check.
KynCreateWheel* CharacterCreationScene::WheelOfMode(int32_t mode) const
{
    switch (mode)
    {
    case kTorsoMode:
        return mTorsoWheel.get();
    case kLegsMode:
        return mLegsWheel.get();
    case kHairMode:
        return mHairWheel.get();
    default:
        return nullptr;
    }
}

// Follows mMode at the moment of the call. ActivateMode uses this to get the old wheel before it
// changes the mode and the new one after.
KynCreateWheel* CharacterCreationScene::OpenWheel() const
{
    return WheelOfMode(mMode);
}

bool CharacterCreationScene::IsSpinHelpShowing() const
{
    return Mannik() != nullptr && Mannik()->GetSpinHelpState() == 1;
}

// Captures the world poses of the movie's anchors and gives them to the wheels. The poses are
// copies taken now, so anchors that move later don't move the slots until this runs again.
void CharacterCreationScene::SetMovieScene()
{
    for (KynCreateWheel* wheel : {mHairWheel.get(), mTorsoWheel.get(), mLegsWheel.get()})
    {
        if (wheel != nullptr)
            wheel->SetOwnerScene(Stage().Scene());
    }
    for (int32_t part = 0; part < 4; ++part)
    {
        for (int32_t n = 1; n <= kSlots; ++n)
        {
            char name[64];
            // Names count from 1 and the arrays from 0: part 1 with n = 2 reads
            // "cp_cc_dummy_torso_02" into mPositions[1][1]. The fixed 0 in the pattern gives
            // two-digit names only while kSlots is below 10.
            std::snprintf(name, sizeof(name), "%s_0%d", kAnchorNames[part], n);
            if (NiNode* anchor = Stage().FindSceneNode(name))
            {
                mPositions[part][n - 1] = anchor->GetWorldTranslate();
                mRotations[part][n - 1].FromRotation(anchor->GetWorldRotate());
            }
        }
    }
    // The KynMannik part numbers index the arrays filled above, so they must agree with the order
    // of kAnchorNames. The head's poses are read too, but no wheel of this scene takes them.
    const std::pair<KynCreateWheel*, int32_t> wheels[] = {{mHairWheel.get(), KynMannik::kHair},
                                                          {mTorsoWheel.get(), KynMannik::kTorso},
                                                          {mLegsWheel.get(), KynMannik::kLegs}};
    for (const auto& [wheel, part] : wheels)
    {
        if (wheel != nullptr)
            wheel->SetSlotPoses(mPositions[part], mRotations[part]);
    }
}

// Flash and sequences.

void CharacterCreationScene::InvokeFlash(const char* function, const std::u16string& argument, bool posted)
{
    UISceneInvokeFlash(Table(), function, argument, posted);
}

// Goes directly to this scene's movie through the stage, where InvokeFlash goes through the
// interface table. The argument is cut to at most limit UTF-16 units: "abcde" with a limit of 3
// arrives as "abc", and a shorter text is passed whole.
void CharacterCreationScene::SendToMovieScene(const char* function, const std::u16string& argument,
                                              size_t limit)
{
    UIInvokeFlash invoke;
    invoke.SetFunctionPath(function);
    invoke.SetArgument(argument.substr(0, limit));
    Stage().SendToScene(invoke);
}

void CharacterCreationScene::PlaySequence(const char* name)
{
    Stage().PlaySceneSequence(name, kSequenceSpeed);
}

void CharacterCreationScene::TellFlashToUsePlayButton()
{
    InvokeFlash("_root.SetMainButtonToPlay", u"");
}

void CharacterCreationScene::TellFlashToUseCheckmark()
{
    InvokeFlash("_root.SetMainButtonToCheckmark", u"");
}

void CharacterCreationScene::TellFlashToSquishTheRandomizeButton()
{
    UISquishRandomizeButton squish;
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &squish, KYN_MSG_SITE);
}

void CharacterCreationScene::CloseClickBubble()
{
    // State 1 is an open bubble and 2 a closed one. Moving to 2 makes the closing sequence play
    // once, however often this is called.
    if (Mannik() != nullptr && Mannik()->GetClickBubbleState() == 1)
    {
        PlaySequence("bub_click_close");
        Mannik()->SetClickBubbleState(2);
    }
}

// Modes.

void CharacterCreationScene::ResetIdleTimer()
{
    // The deadline is an absolute time on the nowMs clock, so each call starts the full delay
    // again. It also cancels the movie button and any checkout passes still left.
    mIdleDeadline = NowMs() + kIdleDelayMs;
    mMovieButton = false;
    mCheckoutPassesLeft = 0;
}

void CharacterCreationScene::ResetWheelsAndFlags()
{
    ResetIdleTimer();
    mHairHiding = false;
    // All three wheels are reset, not just the open one, so that none brings old state along when
    // it is opened next.
    for (KynCreateWheel* wheel : {mHairWheel.get(), mTorsoWheel.get(), mLegsWheel.get()})
    {
        if (wheel != nullptr)
            wheel->ResetWheelState();
    }
}

// Switches to a mode, or with keep set reloads the wheel of the mode already open. Up to the
// assignment of mMode the code deals with the wheel being left, after it with the one being
// entered, so steps can't be moved freely across that line.
void CharacterCreationScene::ActivateMode(int32_t mode, bool keep)
{
    ResetWheelsAndFlags();
    // Forgets a press or drag begun in the old mode, so that it does not carry on in the new one.
    mLeftButtonState = kIdle;
    mDragCounter = 0;
    KynMannik* mannik = Mannik();
    if (mode != kOverview)
    {
        CloseClickBubble();
        // Only state 0 asks for the help, so it comes up at most with the first wheel opened for
        // this mannequin.
        if (mannik != nullptr && mannik->GetSpinHelpState() == 0)
        {
            ShowSpinHelpOnce(Table(), *mannik,
                             mode == kLegsMode   ? u"legs"
                             : mode == kHairMode ? u"hair"
                                                 : u"torso");
        }
        mCustomised = true;
    }
    else
    {
        InvokeFlash("_root.createBackButton", u"character_create");
    }
    // Asking for the current mode without keep ends here, but the resets and Flash calls above
    // have been made. Activating the overview from the overview, for instance, still sends
    // createBackButton.
    if (mode == mMode && !keep)
        return;
    if (mannik == nullptr)
        return;
    // Sets the hair colour to the values the mannequin already holds, so the choice stays the same
    // and only the setter's work is repeated. It runs only on leaving the hair wheel in its mode
    // 0.
    if (mMode == kHairMode && mHairWheel != nullptr && mHairWheel->GetMode() == 0)
        mannik->SetHairColor(mannik->GetHairColorID(), mannik->GetHairColorIndex());
    mannik->ResetRotation();
    // Hair style 0 is the bald avatar, which has no hair to colour, so its hair wheel starts with
    // display 0 and not with the 1 set by the constructor.
    if (mannik->GetHairStyle() == 0 && mHairWheel != nullptr)
        mHairWheel->SetPendingDisplay(0);
    if (mode != kOverview)
        mannik->ClearPendingPieceAnimations();
    // Has to come before mMode changes, or OpenWheel would give the new wheel and the old one
    // would keep its pieces.
    if (KynCreateWheel* old = OpenWheel())
        old->DeletePieces(keep);
    const int32_t previous = mMode;
    mMode = mode;
    KynCreateWheel* open = OpenWheel();
    if (open != nullptr)
    {
        // The first argument is the colour and the second the shape or style. Legs have colours
        // only, hence the fixed 0.
        if (mode == kTorsoMode)
            open->SetCurrentChoice(mannik->GetTorsoColorIndex(), mannik->GetTorsoIndex());
        else if (mode == kLegsMode)
            open->SetCurrentChoice(mannik->GetLegsColorIndex(), 0);
        else
            open->SetCurrentChoice(mannik->GetHairColorIndex(), mannik->GetHairStyle());
        open->SetSecondaryChoice(0);
    }
    mannik->ToggleMannikVisibility(mode == kOverview);
    if (mode == kOverview)
        mannik->ResetPieceActors();
    InvokeFlash("_root.ToggleNoHairIcon", u"false");
    // mMode keeps the new value even when there is no wheel for it. Later code then gets null from
    // OpenWheel and does nothing for the wheel.
    if (mode == kOverview || open == nullptr)
        return;
    TellFlashToUseCheckmark();
    mannik->PlaySelectAnimation();
    // The other wheels take over the open wheel's mode, so changing from torso to hair, for
    // example, stays on the same kind of choice.
    for (KynCreateWheel* wheel : {mHairWheel.get(), mTorsoWheel.get(), mLegsWheel.get()})
    {
        if (wheel != nullptr)
            wheel->SetMode(open->GetMode());
    }
    // The legs come in one display: the wheel loads what it shows.
    if (mode == kLegsMode)
        open->SetPendingDisplay(open->GetMode());
    open->LoadChoices();
    if (!keep)
        mPieceHidingPending = true;
    // The mannequin's own piece is hidden only once the wheel's pieces are there, so the body part
    // does not vanish while they load. If they aren't ready, RunFrame hides it later. On a switch
    // without keep the pending flag is set in either case, so RunFrame repeats the hiding once.
    if (open->ArePiecesLoaded())
        HidePieceOfMode();
    else
        mPieceHidingPending = true;
    // The camera moves only on a real change of mode. Overview to legs plays "log_modes_legs_down"
    // and "cam_legs_down", while reloading the legs with keep plays just "log_legs_modes_down"
    // below.
    if (previous != mode && !keep)
    {
        InvokeFlash("_root.SetBackButtonMode", u"character_create_wheels");
        if (mode == kTorsoMode)
        {
            InvokeFlash("_root.SetHairTorsoState", u"torso");
            PlaySequence("log_modes_torsos_down");
            PlaySequence("cam_torsos_down");
        }
        else if (mode == kLegsMode)
        {
            PlaySequence("log_modes_legs_down");
            PlaySequence("cam_legs_down");
        }
        else
        {
            InvokeFlash("_root.SetHairTorsoState", u"hair");
            PlaySequence("log_modes_hair_down");
            PlaySequence("cam_hair_down");
        }
    }
    if (keep)
    {
        PlaySequence(mode == kTorsoMode  ? "log_torso_modes_down"
                     : mode == kLegsMode ? "log_legs_modes_down"
                                         : "log_hair_modes_down");
    }
}

void CharacterCreationScene::HidePieceOfMode()
{
    KynMannik* mannik = Mannik();
    if (mannik == nullptr)
        return;
    // Chosen by mMode, so it must be called after the mode has changed. In the overview there is
    // no piece to hide and nothing happens.
    NiNode* piece = mMode == kTorsoMode  ? mannik->GetTorsoNode()
                    : mMode == kLegsMode ? mannik->GetLegsNode()
                    : mMode == kHairMode ? mannik->GetHairNode()
                                         : nullptr;
    if (piece != nullptr)
        piece->SetAppCulled(true);
}

// The frame and input.

void CharacterCreationScene::RunFrame(float time, float frameTime)
{
    // Repeated each frame while the flag is set, until ResetWheelsAndFlags clears it.
    if (mHairHiding)
        HideMannikHairDuringExitFromHairWheel();
    KynCreateWheel* open = OpenWheel();
    // Finishes the hiding that ActivateMode put off, ahead of the mannequin's update.
    if (mPieceHidingPending && open != nullptr && open->ArePiecesLoaded())
    {
        mPieceHidingPending = false;
        HidePieceOfMode();
    }
    if (KynMannik* mannik = Mannik())
        mannik->Update(Stage().Scene(), time, frameTime);
    // The open wheel is looked up again here and below because the calls in between may change the
    // mode. While the naming rules bubble is up the wheel stands still, but the mannequin and the
    // scene go on.
    if (OpenWheel() != nullptr && !mNamingRulesBubble)
        UpdateWheelPhase(time, frameTime);
    SceneUpdate(time, frameTime);
    // Button events are cleared last, after everything in the frame could see them. A left press
    // lasts for one frame and a left hold stays. A right hold is dropped each frame, so it must be
    // reported again to go on.
    if (KynCreateWheel* wheel = OpenWheel())
        wheel->SetLeftButtonEvent(false);
    if (mLeftButtonState == kPressed)
        mLeftButtonState = kIdle;
    if (mRightButtonState == kHeld)
        mRightButtonState = kIdle;
}

// Tells whether a mouse event belongs to the help and not to the scene. A button pressed while the
// help shows stays the help's until it is released, even if the help closes in between. Example:
// left goes down and is remembered, the help closes, held events still give true, the release
// gives true and sets mHelpsButton to 0, and the next press gives false.
bool CharacterCreationScene::PassesOnHelpsButton(int32_t kind, int32_t code)
{
    if (IsSpinHelpShowing())
    {
        // One button is remembered at a time, so a second press replaces the first. 0 stands for
        // none.
        if (kind == kButtonDown)
            mHelpsButton = code;
        else if (kind == kButtonUp && code == mHelpsButton)
            mHelpsButton = 0;
        return true;
    }
    if (mHelpsButton == 0 || code != mHelpsButton)
        return false;
    // A new press of it means its release was lost: the press is the player's again.
    if (kind == kButtonDown || kind == kButtonUp)
    {
        const bool helps = kind == kButtonUp;
        mHelpsButton = 0;
        return helps;
    }
    return kind == kButtonHeldKind || kind == kButtonDoubleClick;
}

// Returns true when the event is used up here and false when it should go on to others. Without
// focus, while the spin help shows or once the scene is leaving, nothing is used up.
bool CharacterCreationScene::HandleInput(int32_t kind, int32_t code)
{
    InputMsg6006 active;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &active, KYN_MSG_SITE);
    const bool button = code == kLeftButton || code == kRightButton;
    // Asked before the help check below, because it has to follow the button both while the help
    // shows and after it closes.
    if (active.hasFocus && button && PassesOnHelpsButton(kind, code))
        return false;
    if (!active.hasFocus || IsSpinHelpShowing() || mLeaving)
        return false;
    const bool wheelMode = mMode != kOverview;
    switch (kind)
    {
    case kButtonDoubleClick:
        if (button)
            ButtonDoubleClicked(code);
        return true;
    case kKeyDown:
    case kKeyUp:
        // Press and release both go to the wheel, which needs the release to know that the key is
        // up. In the overview the arrows fall through and are passed on.
        if ((code == kLeftArrow || code == kRightArrow) && wheelMode)
        {
            if (code == kLeftArrow)
                SpinLeft(kind == kKeyUp);
            else
                SpinRight(kind == kKeyUp);
            return true;
        }
        // Escape acts on release. With the naming rules bubble up it plays the bubble's exit and
        // leaves the return as a pending action. While a create request is pending the key is used
        // up without leaving.
        if (kind == kKeyUp && code == kEscape)
        {
            if (mNamingRulesBubble)
            {
                PlaySequence("bub_naming_rules_out");
                mPendingAction = kReturnAction;
            }
            else if (!mCreatePending)
            {
                ReturnToSelectWithoutSavingCharacter();
            }
            return true;
        }
        // Enter is processed in the overview only, and the event is still passed on afterwards.
        if (kind == kKeyUp && (code == kEnter || code == kPadEnter) && !wheelMode)
            ProcessEnterKey();
        return false;
    case kButtonDown:
        if (button)
            ButtonPressed(code);
        return true;
    case kButtonUp:
        // A right release is used up without a handler of its own, as RunFrame already ends a
        // right hold that is not renewed.
        if (code == kLeftButton)
            ButtonReleased(code);
        return true;
    case kButtonHeldKind:
        // With a wheel open only the left button can be held. The right one counts in the overview
        // alone.
        if (code == kLeftButton || (code == kRightButton && !wheelMode))
            ButtonHeld(code);
        return true;
    default:
        return false;
    }
}

void CharacterCreationScene::SpinLeft(bool released)
{
    if (KynCreateWheel* wheel = OpenWheel())
        wheel->SpinLeft(released);
}

void CharacterCreationScene::SpinRight(bool released)
{
    if (KynCreateWheel* wheel = OpenWheel())
        wheel->SpinRight(released);
}

// Face create and back.

void CharacterCreationScene::TransitionCameraToFaceCreate()
{
    // The flag is both the guard against playing the camera move twice and the mark that keeps the
    // mannequin alive when this scene is destroyed.
    if (FaceCreateFlag())
        return;
    FaceCreateFlag() = true;
    if (KynMannik* mannik = Mannik())
        mannik->PlaySelectAnimation();
    PlaySequence("cam_face_create_on");
    PlaySequence("log_face_create_on");
    InvokeFlash("_root.ShareNameWithCode", u"");
}

void CharacterCreationScene::TransitionToFaceCreate()
{
    // From here HandleInput ignores everything, so no click or key can change the mode while the
    // next scene loads. The face-create flag is not set here: TransitionCameraToFaceCreate must
    // have run first, or the destructor frees the mannequin.
    mLeaving = true;
    CloseClickBubble();
    InitializeFaceCreate();
    auto load = std::make_unique<UIQueueSceneLoadMsg>();
    load->sceneName = "FaceCreate";
    // Posted and not sent, with the message handed over, so the load does not have to run inside
    // this call.
    Table().PostInterfaceMessage(KYN_INTERFACE_UI, kSceneLoadPriority, std::move(load), KYN_MSG_SITE);
}

void CharacterCreationScene::InitializeFaceCreate()
{
    InvokeFlash("_root.ToggleNoHairIcon", u"false");
    InvokeFlash("_root.SetFaceState", u"true");
}

void CharacterCreationScene::ReturnFromFaceCreate()
{
    InvokeFlash("_root.ToggleNoHairIcon", u"true");
    mCustomised = true;
    // Ends the mannequin's protection: from now on destroying the scene frees it again.
    FaceCreateFlag() = false;
}

void CharacterCreationScene::ExchangeGlassMannikForPlastic()
{
    KynMannik* mannik = Mannik();
    if (mannik == nullptr)
        return;
    DeleteObjectMsg remove;
    // The old ID is used for the delete before LoadPlasticMannik overwrites it with a new one.
    remove.objectID = mannik->GetObjectID();
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
    LoadPlasticMannik();
}

void CharacterCreationScene::LoadPlasticMannik()
{
    KynMannik* mannik = Mannik();
    if (mannik == nullptr)
        return;
    // The new ID and the plastic look are set before the character is added to the scene, and its
    // pieces are placed on the dummies after that.
    mannik->SetObjectID(NewObjectID());
    mannik->SetGlass(false);
    mannik->AddCharacterToScene();
    mannik->SnapPiecesToDummies(Stage().Scene());
    mannik->ToggleMannikVisibility(true);
}

void CharacterCreationScene::HideMannikHairDuringExitFromHairWheel()
{
    KynMannik* mannik = Mannik();
    if (!mHairHiding || mannik == nullptr)
        return;
    // Hides the mannequin's object at once, with no fade, and then culls the hair node directly as
    // well.
    GameMsgWrapper<SetVisible> hide(mannik->GetObjectID());
    hide.msg.fadeTime = 0.0f;
    hide.msg.visible = false;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &hide, KYN_MSG_SITE);
    if (NiNode* hair = mannik->GetHairNode())
        hair->SetAppCulled(true);
}

void CharacterCreationScene::RotateMannik()
{
    KynMannik* mannik = Mannik();
    if (mannik == nullptr || InFirstRun())
        return;
    InputMsg6009 mouse;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &mouse, KYN_MSG_SITE);
    // Only the sign of the movement counts: dx of -1 and of -40 both turn one step the same way.
    // With 0 the mannequin stays as it is.
    if (mouse.dx != 0)
        mannik->RotateStep(mouse.dx < 0);
}

// Start and end.

void CharacterCreationScene::Start()
{
    // Comes first so that the wheels have their owner scene and poses before anything else starts.
    SetMovieScene();
    Stage().OverrideGameCursor(true);
    KynMannik* mannik = Mannik();
    // Only a fresh start makes the mannequin glass and asks for its object. One coming back from
    // face create keeps what it has.
    if (!FaceCreateFlag() && mannik != nullptr)
    {
        mannik->SetGlass(true);
        mannik->AskResourceManagerToLoadObject();
    }
    PushUIFrontEndState();
    InvokeFlash("_root.onEnterCharacterCreateScreen", u"", true);
    // The flag is tested again here because ReturnFromFaceCreate clears it, so the test above has
    // to stay ahead of this call.
    if (FaceCreateFlag())
    {
        ReturnFromFaceCreate();
    }
    else
    {
        InvokeFlash("_root.ClearCharacterName", u"", true);
        mShowcaseStep = 1;
        if (mannik != nullptr)
            mannik->PlayCreateRandomize();
    }
    // Without a manager the same scene load is requested through the interface table.
    if (mServices.manager != nullptr)
    {
        mServices.manager->QueueSceneLoad("FEHelpScreen_Backdrop");
    }
    else
    {
        UIQueueSceneLoadMsg load;
        load.sceneName = "FEHelpScreen_Backdrop";
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &load, KYN_MSG_SITE);
    }
}

void CharacterCreationScene::End()
{
    // On the way to face create the typed name is kept, since the player comes back to this screen
    // with it.
    if (!FaceCreateFlag())
        InvokeFlash("_root.ClearCharacterName", u"", true);
}
