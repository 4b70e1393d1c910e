#pragma once

#include "gamemessages/GameIds.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class KVUIManager;
class KVUIScaleformScene;
class KYNCharacterChoice;
class KYNInterfaceTable;
class KYNMannikColors;
class KynMannik;
class NiAVObject;
class NiNode;
struct KynCharacterRecord;

// What the selection screen asks of the Flash scene it lives in: the turntable's dummies and sequences of the
// 3D scene and the game's cursor. The program hands it the movie's scene; tests hand it a stage of their own.
class CharacterSelectionStage
{
public:
    virtual ~CharacterSelectionStage() = default;
    virtual NiNode* FindSceneNode(const std::string& name) = 0;
    virtual void PlaySceneSequence(const std::string& name, float frequency) = 0;
    virtual bool IsSceneSequencePlaying(const std::string& name) = 0;
    virtual void SwitchToNewCursor(int32_t cursor) = 0;
    virtual void OverrideGameCursor(bool held) = 0;
    virtual bool IsCursorOverridden() = 0;

    // Over a Flash scene; a null scene finds nothing, plays nothing and holds no cursor.
    static std::unique_ptr<CharacterSelectionStage> OverFlashScene(KVUIScaleformScene* scene);
};

// Everything the selection screen reaches outside itself, so that tests can put their own in.
struct CharacterSelectionServices
{
    KYNInterfaceTable* table = nullptr;
    // The scene manager the screen's UI messages go through ("EnterKeyPressed", the rename answer); without
    // one they go to the UI interface.
    KVUIManager* manager = nullptr;
    std::unique_ptr<CharacterSelectionStage> stage;
    // The frame timer's milliseconds.
    std::function<uint32_t()> nowMs;
    // Uniform in [0, max] (the program's generator).
    std::function<uint32_t(uint32_t)> nextInt;
    // The C library's generator, used only for the order of the sulks.
    std::function<int()> rand;
    // The desktop's checked opener of web pages.
    std::function<bool(const std::string&)> openURL;
    // The colour and decal lists; null: the process's.
    const KYNMannikColors* colours = nullptr;
    // The scene's name as the UI holds it, for its unloading.
    std::string sceneName = "CharacterSelection";
};

// The character selection screen's state: four avatar previews standing on the four dummies of a turntable,
// the front figure the one to play, delete or create at, the avatars' reactions and the help bubbles. One
// instance, made by the scene's start and deleted by its end; main thread only.
class CharacterSelectionScene
{
public:
    static constexpr int32_t kFigures = 4;
    static constexpr int32_t kNone = -1;
    // Label and button states.
    enum ButtonState : int32_t
    {
        kIdle = 0,
        kHideRequested = 1,
        kHidden = 2,
        kShowRequested = 3,
    };

    explicit CharacterSelectionScene(CharacterSelectionServices services);
    ~CharacterSelectionScene();
    CharacterSelectionScene(const CharacterSelectionScene&) = delete;
    CharacterSelectionScene& operator=(const CharacterSelectionScene&) = delete;

    // The process-wide instance, null while the screen is not up.
    static CharacterSelectionScene* Get();
    static void Set(std::unique_ptr<CharacterSelectionScene> scene);

    // Scene start after the instance exists: the cursor held, the previews in the scene, the movie told.
    void Start();
    // One frame.
    void Update();
    // One input event; 1 when it was consumed.
    int32_t HandleInput(int32_t kind, uint8_t key);
    // A movie command: its first character and its argument. Besides the screen's commands the movie's arrow
    // buttons send 'R' with "left" or "right", a step as the arrow keys turn.
    void HandleCommand(const char* command, const char* argument);

    // The character list.
    void OnCharacterList(uint8_t count, uint8_t front, const std::array<KynCharacterRecord, 4>& records);
    void SetNumberOfLiveCharacters(int32_t count);
    void MatchCharactersToDatabase(const std::array<KynCharacterRecord, 4>& records, int32_t listFront);
    void UpdateMannikPos();
    void UpdateLastPickedObject(NiAVObject* node);
    void RotateLeft(int32_t steps);
    void RotateRight(int32_t steps);
    void RotateToMannik(int32_t figure);
    void PlayCharacter_Common();
    void StartDeletingSelectedCharacter();
    void DeleteSelectedCharacter();
    void CheckDeletePassword(const std::u16string& typed);
    void CloseDeleteDialog();
    void ReactToDeleteDialog();
    void TellFlashToGoToCharacterCreate();
    void TellFlashToTurnOffHelp();
    void CreateAtFront();
    void PopUpHelp();
    void HideHelpBubbles();
    void DisableHelpPopUps();
    void CheckForMouseScroll();
    void OnRenameResponse(bool success, const std::u16string& message);
    void InvokeFlash(const char* function, const std::u16string& argument, bool posted = false);

    // Turns the character of that id to the front and plays it once the intro has finished (the command
    // line's choice of character); 0 chooses nothing and the screen waits for the player.
    void ChooseCharacterWhenReady(KYNOBJID id);

    KYNInterfaceTable& GetTable() const { return *mServices.table; }

    // State as the tests and the program's other screens read it.
    KynMannik& Preview(int32_t figure) { return *mPreviews[static_cast<size_t>(figure)]; }
    int32_t GetFrontIndex() const { return mFrontIndex; }
    int32_t GetLiveCharacters() const { return mLiveCharacters; }
    int32_t GetPosition(int32_t figure) const { return mPositions[static_cast<size_t>(figure)]; }
    int32_t GetPendingSteps() const { return mPendingSteps; }
    bool IsRotating() const { return mRotating; }
    bool IsBusy() const { return mPlayLock || mCreateLock || mMovieLock; }
    bool IsIntroPlaying() const { return mIntroPlaying; }
    bool IsIntroFinished() const { return mIntroFinished; }
    bool IsDeleteDialogOpen() const { return mDeleteDialogOpen; }
    bool IsDeletePending() const { return mDeletePending; }
    bool IsWaitingForGraphics() const { return mWaitingForGraphics; }
    // Set once a character has been played into the game, before the screen's unload goes out.
    bool IsEnteringGame() const { return mEnteringGame; }
    int32_t GetHelpBubble() const { return mHelpBubble; }
    uint32_t GetHelpTime() const { return mHelpTime; }
    uint32_t GetSadTime(int32_t figure) const { return mSadTimes[static_cast<size_t>(figure)]; }
    uint32_t GetIdleTime(int32_t figure) const { return mIdleTimes[static_cast<size_t>(figure)]; }
    bool NeedsReaction(int32_t figure) const { return mNeedsReaction[static_cast<size_t>(figure)]; }
    int32_t GetHoveredIndex() const { return mHoveredIndex; }
    int32_t GetPlayedIndex() const { return mPlayedIndex; }
    int32_t GetCreateIndex() const { return mCreateIndex; }
    bool IsPlaceholder(int32_t figure) const;
    bool IsFrontPlaceholder() const { return IsPlaceholder(mFrontIndex); }
    bool IsTurning();
    bool IsTurningWithAvatars();

private:
    KYNInterfaceTable& Table() const { return *mServices.table; }
    uint32_t Now() const { return mServices.nowMs(); }
    uint32_t NewIdleTime() const;
    static bool IsDue(uint32_t time, uint32_t now) { return time != 0 && now >= time; }
    bool HasFocus() const;
    void SetButtonStates();
    void TurnStep();
    void StartTurn(bool left);
    void StepLeft();
    void StepRight();
    // One step of the turntable the player asked for (a key not held over, or an arrow button of the movie).
    void TurnOneStep(bool left);
    void SendToUIManager(const char* name, const class GFxValue* arguments);
    KYNOBJID NewObjectID();
    void DeleteAvatarObject(KynMannik& preview);
    void MakePlaceholder(KynMannik& preview);
    void UpdateLabelAndButtons();
    void WaitForGraphics();
    void ScheduleSadReactions();
    void RunSadReactions();
    void RunAvatarReactions();
    void RunIntro();
    void RollOff(int32_t figure, bool& projected);
    void EnterTheGame();
    void OpenCommunitySite();
    void TurnToChosenCharacter();
    void PlayChosenCharacter();

    CharacterSelectionServices mServices;
    // The fields in their order.
    std::array<std::unique_ptr<KynMannik>, kFigures> mPreviews;
    int32_t mFrontIndex = 0;
    int32_t mLiveCharacters = 0;
    std::array<int32_t, kFigures> mPositions = {0, 1, 2, 3};
    int32_t mNameLabelState = kIdle;
    int32_t mCreateButtonState = kIdle;
    int32_t mDeleteButtonState = kIdle;
    NiAVObject* mLastPickedNode = nullptr;
    bool mRotating = false;
    int32_t mPendingSteps = 0;
    bool mPlayLock = false;
    bool mCreateLock = false;
    bool mMovieLock = false;
    bool mLeftReleased = true;
    bool mRightReleased = true;
    bool mWaitingForGraphics = false;
    bool mFirstList = true;
    bool mIntroPlaying = false;
    bool mIntroFinished = false;
    bool mDeletePending = false;
    int32_t mIntroFrameCount = 0;
    int32_t mHelpBubble = 0;
    std::array<bool, kFigures> mNeedsReaction = {};
    std::array<uint32_t, kFigures> mSadTimes = {};
    std::array<uint32_t, kFigures> mIdleTimes = {};
    uint32_t mHelpTime = 0;
    int32_t mHoveredIndex = kNone;
    int32_t mPlayedIndex = kNone;
    int32_t mCreateIndex = kNone;
    bool mDeleteDialogOpen = false;
    // The character whose delete password last matched: a deletion of any other is refused.
    KYNOBJID mPasswordMatchedID = 0;
    // The command line's choice, played once the intro has finished.
    KYNOBJID mChosenID = 0;
    bool mEnteringGame = false;
};

// The character the player chose to play, for the rest of the program; 0 before any.
KYNOBJID GetSelectedCharacterID();
void SetSelectedCharacterID(KYNOBJID id);

// The command line's choice of character, which the first character list of the process plays by itself
// through the selection screen; taken by that list.
void SetCommandLineCharacterChoice(std::unique_ptr<KYNCharacterChoice> choice);
std::unique_ptr<KYNCharacterChoice> TakeCommandLineCharacterChoice();
