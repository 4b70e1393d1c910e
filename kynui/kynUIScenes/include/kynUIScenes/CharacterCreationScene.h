#pragma once

#include "kynUIScenes/CharacterCreationStage.h"

#include "gamemessages/GameIds.h"

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class KVUIManager;
class KYNInterfaceTable;
class KYNMannikColors;
class KynCreateWheel;
class KynMannik;
class KynNameRules;
class NiAVObject;

// Everything the creation screens reach outside themselves, so that tests can put their own in.
struct CharacterCreationServices
{
    // Which wheel a maker is asked for.
    enum WheelKind : int32_t
    {
        kHairWheel,
        kTorsoWheel,
        kLegsWheel,
        kEyebrowsWheel,
        kEyesWheel,
        kMouthWheel,
    };

    KYNInterfaceTable* table = nullptr;
    // The scene manager that queues the help screen's backdrop; without one the UI interface is asked.
    KVUIManager* manager = nullptr;
    std::unique_ptr<CharacterCreationStage> stage;
    // The frame timer's milliseconds and seconds.
    std::function<uint32_t()> nowMs;
    std::function<float()> nowSeconds;
    // Uniform in [0, max] (the program's generator).
    std::function<uint32_t(uint32_t)> nextInt;
    // The wheel of a kind with that many slots; empty: the program's part wheels.
    std::function<std::unique_ptr<KynCreateWheel>(WheelKind kind, int32_t slots)> makeWheel;
    // The colour and decal lists and the name rules; null: the process's.
    const KYNMannikColors* colours = nullptr;
    const KynNameRules* nameRules = nullptr;
};

// Fills what the services leave empty with the program's own: the manager's table, a stage over no scene, the
// frame timer, the program's generator and part wheels.
void CompleteCharacterCreationServices(CharacterCreationServices& services);

// The character creation screen's state: the overview of the shared avatar preview, the hair, torso and legs
// wheels opened one at a time by clicking a body part, the idle showcase, the naming and the create request,
// and the way to face create and back. One instance, made by the scene's start and deleted by its end; main
// thread only.
class CharacterCreationScene
{
public:
    enum Mode : int32_t
    {
        kOverview = 0,
        kTorsoMode = 2,
        kLegsMode = 3,
        kHairMode = 4,
    };
    // Left- and right-button states.
    enum ButtonState : int32_t
    {
        kPressed = 4,
        kReleased = 5,
        kHeld = 6,
        kDoubleClicked = 7,
        kIdle = 14,
    };
    enum PendingAction : int32_t
    {
        kNoAction = 0,
        kSaveAction = 1,
        kReturnAction = 2,
    };
    static constexpr int32_t kSlots = 7;
    static constexpr int32_t kLeftButton = 223;
    static constexpr int32_t kRightButton = 224;
    static constexpr uint32_t kIdleDelayMs = 10000;

    explicit CharacterCreationScene(CharacterCreationServices services);
    virtual ~CharacterCreationScene();
    CharacterCreationScene(const CharacterCreationScene&) = delete;
    CharacterCreationScene& operator=(const CharacterCreationScene&) = delete;

    // The button operations of the input callback, in their order.
    virtual void ButtonPressed(int32_t button);
    virtual void ButtonReleased(int32_t button);
    virtual void ButtonHeld(int32_t button);
    virtual void ButtonDoubleClicked(int32_t button);
    virtual void SpinLeft(bool released);
    virtual void SpinRight(bool released);

    // The process-wide instance, null while the screen is not up.
    static CharacterCreationScene* Get();
    static void Set(std::unique_ptr<CharacterCreationScene> scene);
    // The avatar preview the creation screens share, null when none exists; its release deletes it.
    static KynMannik* GetSharedMannik();
    static void ReleaseSharedMannik();
    // From the camera's move to the face until the return from face create.
    static bool IsFaceCreateActive();
    static void SetFaceCreateActive(bool active);
    // The per-account key under which the spin help is remembered as shown.
    static std::u16string SpinHelpKey(KYNInterfaceTable& table);
    // Reads the key, shows the help of that part when it is unset, and stores it; the help shows once per
    // account and machine.
    static void ShowSpinHelpOnce(KYNInterfaceTable& table, KynMannik& mannik, const char16_t* part);

    // Scene start after the instance exists, and the scene's end before it goes.
    void Start();
    void End();
    // Stores the movie's scene, hands it to the wheels and reads the anchors.
    void SetMovieScene();

    void ActivateMode(int32_t mode, bool keep);
    void RunFrame(float time, float frameTime);
    // One input event of the input callback; true when it was consumed.
    bool HandleInput(int32_t kind, int32_t code);
    // One UI message; false for a refused name and for a command that no row names.
    bool HandleMessage(BaseMessage& message);

    // Pointer handling and the idle showcase.
    void SceneUpdate(float time, float frameTime);
    void SceneUpdate_SelectPiece(float x, float y);
    void SceneUpdate_ChangeSelectedPiece(float x, float y);
    void SceneUpdate_WhileScrolling_MousePressed_OutsideWheel(float x, float y);
    void UpdateWheelPhase(float time, float frameTime);
    void ApplyWheelChoice();
    void Randomize(bool keep);
    void UpdateShowcase();
    void StopShowcase();

    // Commands, naming and the way back.
    bool Done(const char* argument);
    void SaveCharacter();
    void ReturnToSelectWithoutSavingCharacter();
    void ProcessEnterKey();

    void TransitionCameraToFaceCreate();
    void TransitionToFaceCreate();
    void ReturnFromFaceCreate();
    void InitializeFaceCreate();
    void ExchangeGlassMannikForPlastic();
    void LoadPlasticMannik();
    void HideMannikHairDuringExitFromHairWheel();
    void RotateMannik();
    void TellFlashToUsePlayButton();
    void TellFlashToUseCheckmark();
    void TellFlashToSquishTheRandomizeButton();

    void InvokeFlash(const char* function, const std::u16string& argument, bool posted = false);
    void PlaySequence(const char* name);

    // State as the tests read it.
    int32_t GetMode() const { return mMode; }
    int32_t GetLeftButtonState() const { return mLeftButtonState; }
    int32_t GetRightButtonState() const { return mRightButtonState; }
    int32_t GetDragCounter() const { return mDragCounter; }
    int32_t GetShowcaseStep() const { return mShowcaseStep; }
    int32_t GetCheckoutPassesLeft() const { return mCheckoutPassesLeft; }
    uint32_t GetIdleDeadline() const { return mIdleDeadline; }
    int32_t GetPendingAction() const { return mPendingAction; }
    bool IsCreatePending() const { return mCreatePending; }
    bool IsCustomised() const { return mCustomised; }
    bool IsNamingRulesBubbleOpen() const { return mNamingRulesBubble; }
    bool IsPieceHidingPending() const { return mPieceHidingPending; }
    bool IsLeaving() const { return mLeaving; }
    static int32_t GetPressedPiece();
    KynCreateWheel* GetTorsoWheel() const { return mTorsoWheel.get(); }
    // The wheel of the current mode, null in the overview.
    KynCreateWheel* OpenWheel() const;
    const NiPoint3& GetAnchorPosition(int32_t part, int32_t slot) const { return mPositions[part][slot]; }
    KYNInterfaceTable& GetTable() const { return *mServices.table; }
    CharacterCreationStage& Stage() const { return *mServices.stage; }

private:
    KYNInterfaceTable& Table() const { return *mServices.table; }
    uint32_t NowMs() const { return mServices.nowMs(); }
    float NowSeconds() const { return mServices.nowSeconds(); }
    KynMannik* Mannik() const { return GetSharedMannik(); }
    const KYNMannikColors& Colours() const;
    KynCreateWheel* WheelOfMode(int32_t mode) const;
    bool InFirstRun() const { return mShowcaseStep == 1 || mShowcaseStep == 2; }
    // True for an event to pass on because the spin help shows or because it belongs to the press the help
    // took.
    bool PassesOnHelpsButton(int32_t kind, int32_t code);
    bool IsSpinHelpShowing() const;
    void ResetIdleTimer();
    void ResetWheelsAndFlags();
    void HidePieceOfMode();
    void CloseClickBubble();
    void ApplyCursorRule(float x, float y);
    void ShowBaldState();
    void StartCheckoutPass();
    void GoToReturnStep();
    void RandomizeStep();
    void OpenNamingRulesBubble(const std::u16string& text);
    void SendToMovieScene(const char* function, const std::u16string& argument, size_t limit);
    KYNOBJID NewObjectID();

    CharacterCreationServices mServices;
    // The fields in their order.
    int32_t mMode = kOverview;
    NiPoint3 mPositions[4][kSlots];
    NiQuaternion mRotations[4][kSlots];
    bool mMovieButton = false;
    bool mCreatePending = false;
    uint32_t mIdleDeadline = 0;
    int32_t mCheckoutPassesLeft = 0;
    int32_t mShowcaseStep = 0;
    bool mCustomised = false;
    bool mHairHiding = false;
    int32_t mLeftButtonState = kIdle;
    int32_t mRightButtonState = kIdle;
    std::unique_ptr<KynCreateWheel> mHairWheel;
    std::unique_ptr<KynCreateWheel> mTorsoWheel;
    std::unique_ptr<KynCreateWheel> mLegsWheel;
    bool mNamingRulesBubble = false;
    int32_t mPendingAction = kNoAction;
    bool mPieceHidingPending = false;
    bool mLeaving = false;
    int32_t mDragCounter = 0;
    // Whether the left button is down: a part's wheel opens when the press over it has been let go.
    bool mLeftButtonDown = false;
    // The button pressed while the spin help showed (0 none): the press is the help's (its OK closes the help),
    // so its held, double-click and release events pass on as well, though the help has gone by then.
    int32_t mHelpsButton = 0;
};
