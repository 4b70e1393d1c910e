/*
 * Runs the character selection screen as a turntable of four figures, each a character's avatar or
 * a glass placeholder for an empty slot. The server's list fills the figures; Update then drives
 * label, turning, reactions, intro and help once per frame, while HandleInput and HandleCommand
 * bring in keys, mouse and the Flash movie's one-letter commands. Figures keep their index and
 * mPositions says where each stands, with mFrontIndex naming the one at position 0. Most actions
 * only set flags, pending steps or times that a later Update carries out, so the order of calls
 * inside Update matters.
 */
#include "kynUIScenes/CharacterSelectionScene.h"

#include "kynUIScenes/LoginVignettesScene.h"
#include "kynUIScenes/UISceneHelpers.h"

#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"
#include "kynUIWidgets/KynMannik.h"

#include "client/ConfigMsg4008.h"
#include "client/GetCfgDataMsg.h"
#include "client/KYNCharacterChoice.h"
#include "client/LoadConfigFilesMsg.h"
#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/SetRotation.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMannikColors.h"
#include "kyninput/InputMsg6009.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/KynCharacterRecord.h"
#include "kynnetclient/NetworkCharacterLoginMsg.h"
#include "kynnetclient/NetworkDeleteCharacterMsg.h"
#include "kynnetclient/NetworkLogoutMsg.h"
#include "kynnetclient/NetworkMsg8017.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UISendMessage.h"
#include "kynui/UISetNumberOfCharacters.h"
#include "kynui/UIStopProvidingHelp.h"
#include "kynui/UIUnloadScene.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiQuaternion.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr float kFlashPostPriority = 0.1f;
constexpr float kPickerPriority = 0.98f;
constexpr int32_t kAllPickLists = 24;
constexpr int32_t kPickReplyToUI = 2;
constexpr float kTurnPriority = 1.0f;
constexpr float kTurnFrequency = 4.0f;
constexpr uint32_t kIdleMin = 3000;
constexpr uint32_t kIdleSpread = 7000;
// Wheel movement that makes one step of the turntable.
constexpr int32_t kWheelStep = 120;

// Figure index to its dummy.
constexpr const char* kDummies[CharacterSelectionScene::kFigures] = {"cp_cs_dummy_04", "cp_cs_dummy_01",
                                                                     "cp_cs_dummy_02", "cp_cs_dummy_03"};

// One row per slot position (preview animations) or front index (turntable sequences).
struct TurnRow
{
    const char16_t* leftAnimation;
    const char* leftSequence;
    const char16_t* rightAnimation;
    const char* rightSequence;
};
// The numbers in the animation names are positions plus one: a figure at position 0 turning left
// goes to position 3, hence "1-4". The sequences are picked by front figure instead, and going
// down the left column each one starts where the row above ended: 1-4, 4-3, 3-2, 2-1.
constexpr TurnRow kTurns[CharacterSelectionScene::kFigures] = {
    {u"turn_fast_lt_1-4", "cs_lt_1-4", u"turn_fast_rt_1-2", "cs_rt_1-2"},
    {u"turn_fast_lt_2-1", "cs_lt_4-3", u"turn_fast_rt_2-3", "cs_rt_4-1"},
    {u"turn_fast_lt_3-2", "cs_lt_3-2", u"turn_fast_rt_3-4", "cs_rt_3-4"},
    {u"turn_fast_lt_4-3", "cs_lt_2-1", u"turn_fast_rt_4-1", "cs_rt_2-3"},
};

// Owns the one current screen. Being a static inside the function, it is created at first use,
// whatever the order in which other globals are set up.
std::unique_ptr<CharacterSelectionScene>& Instance()
{
    static std::unique_ptr<CharacterSelectionScene> instance;
    return instance;
}

KYNOBJID& SelectedID()
{
    static KYNOBJID id = 0;
    return id;
}

std::unique_ptr<KYNCharacterChoice>& CommandLineChoice()
{
    static std::unique_ptr<KYNCharacterChoice> choice;
    return choice;
}

// A record's fixed text up to its terminator, never past its 33 characters.
std::u16string RecordText(const char16_t (&text)[KynCharacterRecord::kNameChars])
{
    size_t length = 0;
    while (length < KynCharacterRecord::kNameChars && text[length] != 0)
    {
        ++length;
    }
    return std::u16string(text, length);
}

// Exact match only: a null argument, "True" or "1" all count as false.
bool IsTrue(const char* argument)
{
    return argument != nullptr && std::strcmp(argument, "true") == 0;
}

// Query values of a web address: letters, digits and "-_.~" as they stand, every other byte of the UTF-8 as
// %XX.
std::string EncodeQueryValue(const std::u16string& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : WStringToUTF8(value))
    {
        // Unsigned, so that bytes above 127 do not turn negative and index before the start of
        // kHex. A space becomes "%20", and an e with an acute accent, two bytes in UTF-8, becomes
        // "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '.' || byte == '~')
        {
            out += c;
        }
        else
        {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// Passes the stage calls on to a Flash scene and does without one too: with a null scene no node
// is found and no sequence is ever playing, so a turn goes through its steps without waiting.
class FlashSceneStage final : public CharacterSelectionStage
{
public:
    explicit FlashSceneStage(KVUIScaleformScene* scene) : mScene(scene) {}
    NiNode* FindSceneNode(const std::string& name) override
    {
        return mScene != nullptr ? mScene->FindNamedNode(name) : nullptr;
    }
    void PlaySceneSequence(const std::string& name, float frequency) override
    {
        if (mScene != nullptr)
            mScene->PlaySequence(name, frequency);
    }
    bool IsSceneSequencePlaying(const std::string& name) override
    {
        return mScene != nullptr && mScene->IsSequencePlaying(name);
    }
    void SwitchToNewCursor(int32_t cursor) override
    {
        if (mScene != nullptr)
            mScene->SwitchToNewCursor(cursor);
    }
    void OverrideGameCursor(bool held) override
    {
        if (mScene != nullptr)
            mScene->OverrideGameCursor(held ? 1 : 0);
    }
    bool IsCursorOverridden() override { return KVUIScaleformScene::IsCursorOverridden(); }

private:
    // Borrowed, not owned: the stage does not delete the scene, which has to outlive it.
    KVUIScaleformScene* mScene;
};
} // namespace

std::unique_ptr<CharacterSelectionStage> CharacterSelectionStage::OverFlashScene(KVUIScaleformScene* scene)
{
    return std::make_unique<FlashSceneStage>(scene);
}

KYNOBJID GetSelectedCharacterID()
{
    return SelectedID();
}

void SetSelectedCharacterID(KYNOBJID id)
{
    SelectedID() = id;
}

void SetCommandLineCharacterChoice(std::unique_ptr<KYNCharacterChoice> choice)
{
    CommandLineChoice() = std::move(choice);
}

std::unique_ptr<KYNCharacterChoice> TakeCommandLineCharacterChoice()
{
    // The move leaves the stored pointer empty, so a second call returns null and the choice is
    // used once.
    return std::move(CommandLineChoice());
}

// Null while no screen is set; the pointer stays owned here and is gone after the next Set.
CharacterSelectionScene* CharacterSelectionScene::Get()
{
    return Instance().get();
}

void CharacterSelectionScene::Set(std::unique_ptr<CharacterSelectionScene> scene)
{
    // The old screen goes first, with its previews' objects.
    Instance().reset();
    Instance() = std::move(scene);
}

CharacterSelectionScene::CharacterSelectionScene(CharacterSelectionServices services)
    : mServices(std::move(services))
{
    // The missing services are filled in first, because the previews below are built with the
    // table.
    if (mServices.table == nullptr)
    {
        mServices.table = &UISceneTable(mServices.manager);
    }
    if (!mServices.stage)
    {
        mServices.stage = CharacterSelectionStage::OverFlashScene(nullptr);
    }
    for (auto& preview : mPreviews)
    {
        preview = std::make_unique<KynMannik>(true, mServices.table, mServices.colours);
    }
    for (uint32_t& idle : mIdleTimes)
    {
        idle = NewIdleTime();
    }
}

CharacterSelectionScene::~CharacterSelectionScene() = default;

uint32_t CharacterSelectionScene::NewIdleTime() const
{
    // At least 3000 after now plus a random part, so the figures do not all gesture together: at
    // 10000 with a draw of 2500 the result is 15500.
    return Now() + kIdleMin + mServices.nextInt(kIdleSpread);
}

bool CharacterSelectionScene::HasFocus() const
{
    return UISceneHasInputFocus(Table());
}

bool CharacterSelectionScene::IsPlaceholder(int32_t figure) const
{
    // An index out of range, kNone included, counts as a placeholder. The range tests come first
    // and so guard the array access.
    return figure < 0 || figure >= kFigures || mPreviews[static_cast<size_t>(figure)]->IsGlass();
}

// No flag records a running step; the stage is asked about all eight turn sequences. TurnStep
// relies on this to start a step only after the one before has finished.
bool CharacterSelectionScene::IsTurning()
{
    for (const TurnRow& row : kTurns)
    {
        if (mServices.stage->IsSceneSequencePlaying(row.leftSequence) ||
            mServices.stage->IsSceneSequencePlaying(row.rightSequence))
        {
            return true;
        }
    }
    return false;
}

bool CharacterSelectionScene::IsTurningWithAvatars()
{
    if (!IsTurning())
    {
        return false;
    }
    return std::any_of(mPreviews.begin(), mPreviews.end(),
                       [](const auto& preview) { return preview->GetWhetherPlayingRotationAnimation(); });
}

// A posted call is handed over to the queue and handled later, so it needs a message on the heap;
// a sent one uses a message on the stack.
void CharacterSelectionScene::InvokeFlash(const char* function, const std::u16string& argument, bool posted)
{
    if (posted)
    {
        auto invoke = std::make_unique<UIInvokeFlash>();
        invoke->SetFunctionPath(function);
        invoke->SetArgument(argument);
        Table().PostInterfaceMessage(KYN_INTERFACE_UI, kFlashPostPriority, std::move(invoke), KYN_MSG_SITE);
        return;
    }
    UIInvokeFlash invoke;
    invoke.SetFunctionPath(function);
    invoke.SetArgument(argument);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &invoke, KYN_MSG_SITE);
}

// Goes straight to the manager when the scene was given one, otherwise through the interface
// table. Null arguments leave the message's own args as they are.
void CharacterSelectionScene::SendToUIManager(const char* name, const GFxValue* arguments)
{
    UISendMessage send(name);
    if (arguments != nullptr)
    {
        send.args = *arguments;
    }
    if (mServices.manager != nullptr)
    {
        mServices.manager->iSendMessage(&send);
    }
    else
    {
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &send, KYN_MSG_SITE);
    }
}

KYNOBJID CharacterSelectionScene::NewObjectID()
{
    KYNGetNewObjectIDMsg id;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &id, KYN_MSG_SITE);
    return id.newID;
}

// The preview still holds the old ID afterwards, so the caller must give it a new one, as
// MatchCharactersToDatabase and MakePlaceholder do.
void CharacterSelectionScene::DeleteAvatarObject(KynMannik& preview)
{
    preview.SetEquipment({});
    DeleteObjectMsg remove;
    remove.objectID = preview.GetObjectID();
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
}

// Gives an empty slot an object of its own, so it can be placed and turned like a character. The
// ID and the glass look are set before the preview enters the scene.
void CharacterSelectionScene::MakePlaceholder(KynMannik& preview)
{
    preview.SetObjectID(NewObjectID());
    preview.SetGlass(true);
    preview.AddCharacterToScene();
}

// The start and the frame.

void CharacterSelectionScene::Start()
{
    // Held until EnterTheGame gives the cursor back.
    mServices.stage->OverrideGameCursor(true);
    for (auto& preview : mPreviews)
    {
        preview->AddCharacterToScene();
    }
    PushUIFrontEndState();
    InvokeFlash("_root.onEnterCharacterSelectScreen", u"", true);
    // Makes OnCharacterList wait for the avatars' graphics after the first list only.
    mFirstList = true;
    mWaitingForGraphics = false;
}

// The order counts: UpdateMannikPos may finish a turn and schedule the sulks, RunSadReactions then
// starts those that are due, and RunAvatarReactions sees the result. While graphics are awaited,
// only the wheel is read and the previews are polled.
void CharacterSelectionScene::Update()
{
    if (mPlayedIndex == kNone && !mIntroPlaying && !mDeleteDialogOpen)
    {
        CheckForMouseScroll();
    }
    if (mWaitingForGraphics)
    {
        WaitForGraphics();
        return;
    }
    UpdateLabelAndButtons();
    UpdateMannikPos();
    RunSadReactions();
    RunAvatarReactions();
    RunIntro();
    PopUpHelp();
    if (HasFocus())
    {
        auto pick = std::make_unique<RenderRunPickerMsg>();
        pick->pickListType = kAllPickLists;
        pick->replyMode = kPickReplyToUI;
        Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kPickerPriority, std::move(pick), KYN_MSG_SITE);
    }
}

// Each preview is asked even after one has failed, and all must answer in the same frame before
// the movie hears of the login. Only then does Update run its other steps.
void CharacterSelectionScene::WaitForGraphics()
{
    bool all = true;
    for (const auto& preview : mPreviews)
    {
        GameMsgWrapper<AreGfxLoaded> loaded(preview->GetObjectID());
        if (!Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &loaded, KYN_MSG_SITE))
        {
            all = false;
        }
    }
    if (all)
    {
        InvokeFlash("_root.onLoginSuccessful", u"", true);
        mWaitingForGraphics = false;
    }
}

// Turns requests into calls to the movie, once each: a hide request ends in kHidden and a show
// request in kIdle, so nothing is sent in frames without a change. Other methods only set the
// request.
void CharacterSelectionScene::UpdateLabelAndButtons()
{
    if (mNameLabelState == kHideRequested)
    {
        InvokeFlash("_root.setMannikName", u"");
        InvokeFlash("_root.showPlayButton", u"false");
        mNameLabelState = kHidden;
    }
    else if (mNameLabelState == kShowRequested)
    {
        const KynMannik& front = Preview(mFrontIndex);
        if (!front.GetCharacterName().empty())
        {
            std::u16string label = front.GetCharacterName();
            // A character named Rex whose name was rejected, with Max as the rejected name, is
            // shown as "Rex*" and "(Max)" on the line below.
            if (front.IsNameRejected())
            {
                label += u"*";
            }
            if (!front.GetRejectedName().empty())
            {
                label += u"\n(" + front.GetRejectedName() + u")";
            }
            InvokeFlash("_root.setMannikName", label);
        }
        InvokeFlash("_root.showPlayButton", u"true");
        mNameLabelState = kIdle;
    }
    // Pointers to the states, so that the loop can write the new state back into the members.
    const std::pair<int32_t*, const char*> buttons[] = {{&mCreateButtonState, "_root.enableCreateButton"},
                                                        {&mDeleteButtonState, "_root.enableDeleteButton"}};
    for (const auto& [state, function] : buttons)
    {
        if (*state == kHideRequested)
        {
            InvokeFlash(function, u"false");
            *state = kHidden;
        }
        else if (*state == kShowRequested)
        {
            InvokeFlash(function, u"true");
            *state = kIdle;
        }
    }
}

void CharacterSelectionScene::SetButtonStates()
{
    const int32_t state = IsFrontPlaceholder() ? kHideRequested : kShowRequested;
    mNameLabelState = state;
    mCreateButtonState = state;
    mDeleteButtonState = state;
}

// The list.

void CharacterSelectionScene::OnCharacterList(uint8_t count, uint8_t front,
                                              const std::array<KynCharacterRecord, 4>& records)
{
    // Read before mFirstList is cleared. Later lists, such as one after a change of characters,
    // set this to false and do not wait.
    mWaitingForGraphics = mFirstList;
    mFirstList = false;
    // Has to come before the check of front, which compares with the clamped count: with 2
    // characters a front of 3 is refused.
    SetNumberOfLiveCharacters(count);
    // The list can come from anyone: a front index that names no listed character keeps position 0.
    int32_t listFront = front;
    if (front >= kFigures || front >= mLiveCharacters)
    {
        // A front of 0 with an empty list is ordinary and is not logged.
        if (front != 0)
        {
            GetKynLogger().LogF(3, u"Character list names front %d of %d characters; kept the front",
                                static_cast<int32_t>(front), mLiveCharacters);
        }
        // Equal to the present front, so the swap at the end of MatchCharactersToDatabase does
        // nothing.
        listFront = mFrontIndex;
    }
    MatchCharactersToDatabase(records, listFront);
}

void CharacterSelectionScene::SetNumberOfLiveCharacters(int32_t count)
{
    // A count above four would otherwise let loops and indices that rely on mLiveCharacters treat
    // missing records as characters.
    mLiveCharacters = std::clamp(count, 0, kFigures);
    UISetNumberOfCharacters number;
    number.count = mLiveCharacters;
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &number, KYN_MSG_SITE);
}

void CharacterSelectionScene::MatchCharactersToDatabase(const std::array<KynCharacterRecord, 4>& records,
                                                        int32_t listFront)
{
    const KYNMannikColors& colours =
        mServices.colours != nullptr ? *mServices.colours : KYNMannikColors::Instance();
    for (int32_t i = 0; i < kFigures; ++i)
    {
        const KynCharacterRecord& record = records[static_cast<size_t>(i)];
        // Looks for a preview that already shows this record's object and moves it to index i, so
        // the avatar is kept instead of being deleted and built again. Searching only above i
        // leaves the records already matched alone.
        for (int32_t j = i + 1; j < kFigures; ++j)
        {
            if (Preview(j).GetObjectID() == record.objectID)
            {
                // The front stays the figure at position 0: after a turn, naming the figure the preview left
                // as the front would put one character's name on another standing there.
                std::swap(mPreviews[static_cast<size_t>(i)], mPreviews[static_cast<size_t>(j)]);
                break;
            }
        }
        KynMannik& preview = Preview(i);
        if (preview.GetObjectID() != record.objectID && record.objectID != 0)
        {
            // The old object goes before the new ID is set, because DeleteAvatarObject reads the
            // ID from the preview.
            if (preview.GetObjectID() != 0)
            {
                DeleteAvatarObject(preview);
            }
            preview.SetObjectID(record.objectID);
            preview.SetGlass(false);
            preview.AddCharacterToScene();
        }
        preview.SetCharacterName(RecordText(record.name));
        preview.SetRejectedName(RecordText(record.rejectedName));
        preview.SetNameRejected(record.renameRequired != 0);
        if (i < mLiveCharacters)
        {
            preview.SetSkinColor(static_cast<int32_t>(record.skinColor));
            preview.SetTorsoColor(static_cast<int32_t>(record.torsoColor), 0);
            // The record's decal number is looked up in the colour table to get an index; the
            // second argument picks the group: 0 torso, 1 eyebrows, 2 eyes, 3 mouth.
            preview.SetTorsoTexture(colours.GetDecalIndex(static_cast<int32_t>(record.torsoDecal), 0));
            preview.SetLegsColor(static_cast<int32_t>(record.legsColor), 0);
            preview.SetHairStyle(static_cast<int32_t>(record.hairStyle));
            preview.SetHairColor(static_cast<int32_t>(record.hairColor), 0);
            preview.SetEyebrowsStyle(colours.GetDecalIndex(static_cast<int32_t>(record.eyebrows), 1));
            preview.SetEyesStyle(colours.GetDecalIndex(static_cast<int32_t>(record.eyes), 2));
            preview.SetMouthStyle(colours.GetDecalIndex(static_cast<int32_t>(record.mouth), 3));
            preview.SetHeadIndex(static_cast<int32_t>(record.face));
            preview.SetEquipment(record.equipment);
        }
        else if (!(preview.IsGlass() && preview.GetObjectID() != 0))
        {
            // Reached when the slot has no character and is not yet a glass figure with an object.
            // A finished placeholder is left standing, so repeated lists do not rebuild it.
            if (preview.GetObjectID() != 0)
            {
                DeleteAvatarObject(preview);
            }
            MakePlaceholder(preview);
        }
    }
    // Brings the list's front character forward by exchanging previews, without turning: with
    // listFront 2 and mFrontIndex 0, the previews 0 and 2 change places while mPositions stays the
    // same.
    if (listFront != mFrontIndex)
    {
        std::swap(mPreviews[static_cast<size_t>(listFront)], mPreviews[static_cast<size_t>(mFrontIndex)]);
    }
    UpdateMannikPos();
    SetButtonStates();
    for (int32_t figure = 0; figure < kFigures; ++figure)
    {
        if (!IsPlaceholder(figure))
        {
            Preview(figure).PlayIdle();
        }
    }
    // A new list ends an earlier choice to play, which makes turning, the wheel and help available
    // again.
    mPlayedIndex = kNone;
}

// Placing and turning.

void CharacterSelectionScene::UpdateMannikPos()
{
    // First, so that a step begun in this frame is already under way when the avatars are placed.
    TurnStep();
    for (int32_t figure = 0; figure < kFigures; ++figure)
    {
        KynMannik& preview = Preview(figure);
        if (preview.GetObjectID() == 0)
        {
            continue;
        }
        // Chosen by figure, not by position: every figure follows its own dummy as the sequence
        // moves it, so copying the dummy's place and rotation each frame makes the avatars ride
        // the turntable. A missing dummy leaves the avatar where it was.
        NiNode* dummy = mServices.stage->FindSceneNode(kDummies[figure]);
        if (dummy == nullptr)
        {
            continue;
        }
        const NiPoint3& at = dummy->GetWorldTranslate();
        preview.ChangePosition(at.x, at.y, at.z);
        NiQuaternion turn;
        turn.FromRotation(dummy->GetWorldRotate());
        GameMsgWrapper<SetRotation> rotation(preview.GetObjectID());
        rotation.msg.w = turn.m_fW;
        rotation.msg.x = turn.m_fX;
        rotation.msg.y = turn.m_fY;
        rotation.msg.z = turn.m_fZ;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rotation, KYN_MSG_SITE);
    }
}

void CharacterSelectionScene::RotateLeft(int32_t steps)
{
    // Left counts as negative and right as positive, so opposite requests cancel out. At zero,
    // mRotating still makes TurnStep run its end of turn.
    mPendingSteps -= steps;
    mRotating = true;
}

void CharacterSelectionScene::RotateRight(int32_t steps)
{
    mPendingSteps += steps;
    mRotating = true;
}

// Works off the pending steps one at a time, each waiting for the sequence before it. When none is
// left it ends the turn: character creation if asked for, the reactions, and a command line choice
// that was waiting.
void CharacterSelectionScene::TurnStep()
{
    if (!mRotating || IsTurning())
    {
        return;
    }
    if (mPendingSteps == 0)
    {
        if (mCreateIndex != kNone)
        {
            TellFlashToGoToCharacterCreate();
        }
        if (!IsBusy())
        {
            ScheduleSadReactions();
            mNeedsReaction.fill(true);
        }
        // Must be cleared before PlayChosenCharacter, which does nothing while the table rotates.
        mRotating = false;
        // A choice from the command line waits for the turn that brings its character to the front.
        PlayChosenCharacter();
        return;
    }
    const bool left = mPendingSteps < 0;
    // Must run before the positions change, since it picks the animations and the sequence from
    // where the figures stand now.
    StartTurn(left);
    for (int32_t figure = 0; figure < kFigures; ++figure)
    {
        int32_t& position = mPositions[static_cast<size_t>(figure)];
        // Adding 3 modulo 4 is one step back without a negative value: turning left takes position
        // 0 to 3 and 1 to 0; turning right takes 3 to 0.
        position = (position + (left ? kFigures - 1 : 1)) % kFigures;
        if (position == 0)
        {
            mFrontIndex = figure;
        }
    }
    // Moves the count toward zero: -2 becomes -1, and the second step starts once the first
    // sequence has ended.
    mPendingSteps += left ? 1 : -1;
    if (!IsBusy())
    {
        const int32_t state = IsFrontPlaceholder() ? kHideRequested : kShowRequested;
        mNameLabelState = state;
        mDeleteButtonState = state;
    }
}

void CharacterSelectionScene::StartTurn(bool left)
{
    for (int32_t figure = 0; figure < kFigures; ++figure)
    {
        // The avatar's animation depends on where it stands, while the table's sequence below
        // depends on which figure is in front.
        const TurnRow& row = kTurns[mPositions[static_cast<size_t>(figure)]];
        Preview(figure).SetAnimation(left ? row.leftAnimation : row.rightAnimation, kTurnPriority, 0.0f);
    }
    const TurnRow& front = kTurns[mFrontIndex];
    mServices.stage->PlaySceneSequence(left ? front.leftSequence : front.rightSequence, kTurnFrequency);
}

// Turns the shortest way to a figure. Nothing happens when it is already in front, the index is
// out of range or the scene is busy.
void CharacterSelectionScene::RotateToMannik(int32_t figure)
{
    if (IsBusy() || figure < 0 || figure >= kFigures)
    {
        return;
    }
    // Position 1 reaches the front with one step left, position 3 with one step right, and the
    // opposite position 2 with two steps right: 2, 3, 0.
    static constexpr int32_t kStepsByPosition[kFigures] = {0, -1, 2, 1};
    const int32_t steps = kStepsByPosition[mPositions[static_cast<size_t>(figure)]];
    if (steps == 0)
    {
        return;
    }
    // Replaces whatever was still pending. That is right in the middle of a turn too, because
    // TurnStep updates the positions when a step starts, not when it ends.
    mPendingSteps = steps;
    CloseDeleteDialog();
    TellFlashToTurnOffHelp();
    mRotating = true;
}

void CharacterSelectionScene::TurnOneStep(bool left)
{
    CloseDeleteDialog();
    if (left)
    {
        RotateLeft(1);
    }
    else
    {
        RotateRight(1);
    }
    HideHelpBubbles();
}

// A held key repeats its press. Repeats are ignored while the table turns, so holding the key
// gives one step after another, whereas releasing and pressing again adds a step to the running
// turn.
void CharacterSelectionScene::StepLeft()
{
    if (mLeftReleased || !mRotating)
    {
        TurnOneStep(true);
    }
    mLeftReleased = false;
}

void CharacterSelectionScene::StepRight()
{
    if (mRightReleased || !mRotating)
    {
        TurnOneStep(false);
    }
    mRightReleased = false;
}

void CharacterSelectionScene::CheckForMouseScroll()
{
    if (!HasFocus())
    {
        return;
    }
    InputMsg6009 mouse;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &mouse, KYN_MSG_SITE);
    // The division is by whole steps: -240 gives RotateLeft(2), and 360 on the other side gives
    // RotateRight(3).
    if (mouse.wheel < 0)
    {
        HideHelpBubbles();
        // Whole steps toward zero, so a smaller delta turns nothing but still ends a turn.
        RotateLeft(-(mouse.wheel / kWheelStep));
    }
    else if (mouse.wheel > 0)
    {
        HideHelpBubbles();
        RotateRight(mouse.wheel / kWheelStep);
    }
}

// Playing, deleting, creating.

void CharacterSelectionScene::PlayCharacter_Common()
{
    if (mPlayedIndex == kNone)
    {
        return;
    }
    const KynMannik& played = Preview(mPlayedIndex);
    // A rejected name has to be changed first. mPlayedIndex stays set while the dialog is open, so
    // OnRenameResponse knows whose flag to clear. Otherwise the movie is told, and the login
    // itself is done by EnterTheGame.
    if (played.IsNameRejected())
    {
        UISendMessage rename("ShowRenameDialog");
        rename.args.GetOrCreateMember("rejected_name").AssignStringW(played.GetRejectedName().c_str());
        rename.args.GetOrCreateMember("char_id").SetUInt64AsString(played.GetObjectID());
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &rename, KYN_MSG_SITE);
        return;
    }
    InvokeFlash("_root.EnterTheGame", u"");
}

void CharacterSelectionScene::EnterTheGame()
{
    // Falls back to the front figure when nobody was chosen to play.
    const int32_t figure = mPlayedIndex != kNone ? mPlayedIndex : mFrontIndex;
    if (IsPlaceholder(figure))
    {
        // An empty slot has only a client-side object: there is nothing to log in.
        GetKynLogger().LogF(3, u"Character selection: no character to enter the game with");
        return;
    }
    mPlayLock = true;
    mEnteringGame = true;
    const KynMannik& played = Preview(figure);
    LoadConfigFilesMsg settings;
    settings.characterName = played.GetCharacterName();
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &settings, KYN_MSG_SITE);
    // Stored before the scene is unloaded; the login below takes the ID from here and no longer
    // needs the preview.
    SetSelectedCharacterID(played.GetObjectID());
    // The character select is finished: the cursor follows the game again, the screen goes and the
    // character logs in.
    mServices.stage->OverrideGameCursor(false);
    UIUnloadScene unload;
    unload.sceneName = mServices.sceneName;
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &unload, KYN_MSG_SITE);
    NetworkCharacterLoginMsg login;
    login.characterID = GetSelectedCharacterID();
    Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &login, KYN_MSG_SITE);
}

void CharacterSelectionScene::CheckDeletePassword(const std::u16string& typed)
{
    NetworkMsg8017 check;
    check.text = typed;
    Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &check, KYN_MSG_SITE);
    // Overwrites the message's copy of the typed text as soon as the answer is in.
    std::fill(check.text.begin(), check.text.end(), u'\0');
    const bool matches = check.matches && !IsFrontPlaceholder();
    // Remembers the object ID and not just a yes, so the confirmation applies to this character
    // alone: after turning to another, the deletion is refused. A wrong password clears an earlier
    // match.
    mPasswordMatchedID = matches ? Preview(mFrontIndex).GetObjectID() : 0;
    InvokeFlash(matches ? "_root.FinishDelete" : "_root.IncorrectPassword", u"");
}

void CharacterSelectionScene::StartDeletingSelectedCharacter()
{
    if (IsFrontPlaceholder())
    {
        return;
    }
    KynMannik& front = Preview(mFrontIndex);
    if (mPasswordMatchedID == 0 || front.GetObjectID() != mPasswordMatchedID)
    {
        GetKynLogger().LogF(3, u"Character selection: deletion refused, the password was not confirmed for "
                               u"this character");
        return;
    }
    // Used up here, so another deletion needs its password checked again.
    mPasswordMatchedID = 0;
    front.SetAnimation(u"login-delete", 0.0f, 0.0f);
    // Only marks the deletion; RunAvatarReactions calls DeleteSelectedCharacter when the animation
    // is over.
    mDeletePending = true;
    ConfigMsg4008 remove;
    remove.characterName = front.GetCharacterName();
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &remove, KYN_MSG_SITE);
}

void CharacterSelectionScene::DeleteSelectedCharacter()
{
    KynMannik& front = Preview(mFrontIndex);
    NetworkDeleteCharacterMsg remove;
    // Read while the preview still has the character's ID; MakePlaceholder below gives it a new
    // one.
    remove.characterID = front.GetObjectID();
    Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &remove, KYN_MSG_SITE);
    SetNumberOfLiveCharacters(std::max(mLiveCharacters - 1, 0));
    DeleteAvatarObject(front);
    MakePlaceholder(front);
    front.SetAnimation(u"login-new", 0.0f, 0.0f);
    // After MakePlaceholder, because the states depend on whether the front is a placeholder.
    SetButtonStates();
    mDeleteDialogOpen = false;
}

// Does nothing when no dialog is open, so every turn can call it. The flag is cleared at once,
// without waiting for the movie to report the closing.
void CharacterSelectionScene::CloseDeleteDialog()
{
    if (mDeleteDialogOpen)
    {
        InvokeFlash("_root.PressedDeleteButton_No", u"");
        mDeleteDialogOpen = false;
    }
}

void CharacterSelectionScene::ReactToDeleteDialog()
{
    if (mDeleteDialogOpen)
    {
        DisableHelpPopUps();
        if (!IsFrontPlaceholder())
        {
            Preview(mFrontIndex).PlayLoginPanic();
        }
    }
    else if (!IsFrontPlaceholder())
    {
        Preview(mFrontIndex).PlayLoginRelief();
    }
}

void CharacterSelectionScene::TellFlashToGoToCharacterCreate()
{
    // The movie counts slots from 1: front 0 gives "1" and front 3 gives "4". Any other value
    // gives "1" as well.
    const std::u16string slot(
        1, static_cast<char16_t>(u'1' + (mFrontIndex >= 1 && mFrontIndex <= 3 ? mFrontIndex : 0)));
    InvokeFlash("_root.GoToCharacterCreate", slot);
    InvokeFlash("_root.RememberCharacterToCreate", slot);
}

void CharacterSelectionScene::TellFlashToTurnOffHelp()
{
    UIStopProvidingHelp stop;
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &stop, KYN_MSG_SITE);
}

void CharacterSelectionScene::CreateAtFront()
{
    // Remembered so that command C can turn back to this figure.
    mCreateIndex = mFrontIndex;
    TellFlashToGoToCharacterCreate();
}

void CharacterSelectionScene::OnRenameResponse(bool success, const std::u16string& message)
{
    if (success && mPlayedIndex != kNone)
    {
        // With the flag gone, the next PlayCharacter_Common enters the game instead of asking for
        // a name again.
        Preview(mPlayedIndex).SetNameRejected(false);
    }
    GFxValue arguments;
    arguments.GetOrCreateMember("success").SetBoolean(success);
    arguments.GetOrCreateMember("message").AssignStringW(message.c_str());
    SendToUIManager("CharacterRenameResponse", &arguments);
    InvokeFlash("_root.StopProvidingHelp", u"");
}

void CharacterSelectionScene::OpenCommunitySite()
{
    GetCfgDataMsg settings;
    // Both keys are entered with empty values first, and the configuration fills them in; a site
    // that stays empty ends the method below.
    settings.cfgData.SetWString(u"COMMUNITY_SITE_URL", u"");
    settings.cfgData.SetWString(u"COMMUNITY_TARGET_URL", u"");
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &settings, KYN_MSG_SITE);
    const std::u16string site = settings.cfgData.GetWString(u"COMMUNITY_SITE_URL");
    if (site.empty() || !mServices.openURL)
    {
        return;
    }
    std::string url = WStringToUTF8(site);
    // The path added below starts with its own slash, so all slashes at the end of the site are
    // dropped first.
    while (!url.empty() && url.back() == '/')
    {
        url.pop_back();
    }
    url += "/eng/login/default.asp?target_url=" +
           EncodeQueryValue(settings.cfgData.GetWString(u"COMMUNITY_TARGET_URL"));
    if (!mServices.openURL(url))
    {
        GetKynLogger().LogF(3, u"Character selection: the community page could not be opened");
    }
}

// The command line's choice.

void CharacterSelectionScene::ChooseCharacterWhenReady(KYNOBJID id)
{
    // Before the intro has finished the ID is just kept; RunIntro or command K then picks it up.
    mChosenID = id;
    if (mIntroFinished)
    {
        TurnToChosenCharacter();
    }
}

// Looks for the chosen ID among the real characters. One already in front plays at once, one
// elsewhere is turned to, and TurnStep calls PlayChosenCharacter when that turn ends.
void CharacterSelectionScene::TurnToChosenCharacter()
{
    if (mChosenID == 0)
    {
        return;
    }
    int32_t chosen = kNone;
    for (int32_t figure = 0; figure < kFigures; ++figure)
    {
        if (!IsPlaceholder(figure) && Preview(figure).GetObjectID() == mChosenID)
            chosen = figure;
    }
    if (chosen == kNone)
    {
        GetKynLogger().Log(u"Character selection: the chosen character is not on the turntable", 3);
        // Given up, so a later turn does not start this character unexpectedly.
        mChosenID = 0;
    }
    else if (chosen == mFrontIndex)
    {
        PlayChosenCharacter();
    }
    else
    {
        const std::u16string line =
            u"Character selection: the turntable turns to " + Preview(chosen).GetCharacterName();
        GetKynLogger().Log(line.c_str(), 2);
        RotateToMannik(chosen);
    }
}

void CharacterSelectionScene::PlayChosenCharacter()
{
    if (mChosenID == 0 || !mIntroFinished || mRotating || IsBusy())
    {
        return;
    }
    if (!IsFrontPlaceholder() && Preview(mFrontIndex).GetObjectID() == mChosenID)
    {
        // Cleared before the command runs, so the choice starts the game once and later turns do
        // not repeat it.
        mChosenID = 0;
        const std::u16string line = u"Character selection: " + Preview(mFrontIndex).GetCharacterName() +
                                    u" stands in front and plays";
        GetKynLogger().Log(line.c_str(), 2);
        // Takes the same way as the movie's own play command, rename dialog included.
        HandleCommand("S", "");
    }
}

// Commands and input.

void CharacterSelectionScene::HandleCommand(const char* command, const char* argument)
{
    if (command == nullptr)
    {
        return;
    }
    // Shared by the commands that switch something on or off; without an argument they switch it
    // off. Only the first letter of the command is looked at.
    const bool on = IsTrue(argument);
    switch (command[0])
    {
    case 'A':
        if (!mDeleteDialogOpen)
            HideHelpBubbles();
        break;
    case 'B':
    {
        NetworkLogoutMsg logout;
        logout.flag = 0;
        Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &logout, KYN_MSG_SITE);
        break;
    }
    case 'C':
        // Brings the figure remembered for creation to the front, unless it stands there already.
        if (on && !IsBusy() && mCreateIndex != kNone && mCreateIndex != mFrontIndex)
            RotateToMannik(mCreateIndex);
        mCreateLock = on;
        break;
    case 'D':
        StartDeletingSelectedCharacter();
        break;
    case 'E':
        EnterTheGame();
        break;
    case 'G':
        // Ignored until the intro has finished.
        if (mIntroFinished)
            mPlayLock = on;
        break;
    case 'I':
        for (auto& preview : mPreviews)
            preview->SetAnimation(u"login-csintro", kTurnPriority, 0.0f);
        // From here on RunIntro watches the animations and ends the intro.
        mIntroPlaying = true;
        break;
    case 'J':
        // The movie hands the typed text over as UTF-8; it is read as such and not kept.
        CheckDeletePassword(UTF8ToWString(argument != nullptr ? argument : ""));
        break;
    case 'K':
        mIntroFinished = true;
        TurnToChosenCharacter();
        break;
    case 'L':
        mMovieLock = on;
        break;
    case 'M':
        OpenCommunitySite();
        break;
    case 'N':
        if (mServices.manager != nullptr)
            mServices.manager->QueueSceneLoad("CharacterCreation");
        break;
    case 'P':
        // Set first, because ReactToDeleteDialog reads it to choose between panic and relief.
        mDeleteDialogOpen = on;
        ReactToDeleteDialog();
        break;
    case 'R':
        // The arrow buttons wait for what the arrow keys wait for: the intro, the locks and a chosen
        // character.
        if (mIntroFinished && !IsBusy() && mPlayedIndex == kNone && !mIntroPlaying && argument != nullptr &&
            (std::strcmp(argument, "left") == 0 || std::strcmp(argument, "right") == 0))
            TurnOneStep(argument[0] == 'l');
        break;
    case 'S':
        if (!IsFrontPlaceholder())
        {
            mPlayedIndex = mFrontIndex;
            PlayCharacter_Common();
        }
        break;
    case 'X':
        DisableHelpPopUps();
        break;
    case 'Y':
        // The login show's helper avatar, still standing beside the turntable, plays the movie's animation.
        if (argument != nullptr && argument[0] != '\0')
        {
            if (LoginVignettesScene* vignettes = GetLoginVignettesScene())
                vignettes->PlayHelperMannikAnimation(UTF8ToWString(argument), nullptr, 0.0f, 0.0f);
        }
        break;
    case 'Z':
        CreateAtFront();
        break;
    default:
        break;
    }
}

// Returns 1 when the event was used up and 0 otherwise. Until the intro has finished, and while
// the scene is busy, all input is turned away.
int32_t CharacterSelectionScene::HandleInput(int32_t kind, uint8_t key)
{
    constexpr int32_t kPressed = 0;
    constexpr int32_t kReleased = 1;
    constexpr int32_t kButtonReleased = 5;
    constexpr int32_t kDoubleClick = 7;
    constexpr uint8_t kEscape = 1;
    constexpr uint8_t kEnter = 28;
    constexpr uint8_t kPadEnter = 156;
    constexpr uint8_t kDelete = 211;
    constexpr uint8_t kLeft = 203;
    constexpr uint8_t kRight = 205;
    constexpr uint8_t kLeftButton = 223;

    if (IsBusy() || !mIntroFinished)
    {
        return 0;
    }
    if (kind == kPressed)
    {
        // An open dialog takes Escape and both Enter keys for itself; returning for all others
        // keeps the arrows from turning the table behind it.
        if (mDeleteDialogOpen)
        {
            if (key == kEscape)
            {
                InvokeFlash("_root.PressedDeleteButton_No", u"");
                return 1;
            }
            if (key == kEnter || key == kPadEnter)
            {
                InvokeFlash("_root.EnterHitWhileDeleting", u"");
                return 1;
            }
            return 0;
        }
        if (key == kEscape)
        {
            HideHelpBubbles();
            InvokeFlash("_root.ReturnToLogin", u"");
            return 1;
        }
        // Once a character is chosen to play, Enter goes to the UI manager instead of starting the
        // choice again.
        if (mPlayedIndex != kNone)
        {
            if (key == kEnter)
            {
                SendToUIManager("EnterKeyPressed", nullptr);
                return 1;
            }
        }
        else if (key == kEnter)
        {
            HideHelpBubbles();
            if (IsFrontPlaceholder())
            {
                CreateAtFront();
            }
            else
            {
                mPlayedIndex = mFrontIndex;
                PlayCharacter_Common();
            }
            return 1;
        }
        else if (key == kDelete)
        {
            if (!IsFrontPlaceholder())
            {
                HideHelpBubbles();
                InvokeFlash("_root.PressedDeleteButton", u"");
            }
            return 1;
        }
    }
    else if (kind == kReleased)
    {
        // Noted for StepLeft and StepRight, which tell a new press from a repeated one by it.
        if (key == kLeft)
            mLeftReleased = true;
        else if (key == kRight)
            mRightReleased = true;
    }
    if (mPlayedIndex == kNone && !mIntroPlaying)
    {
        if (kind == kPressed && key == kLeft)
        {
            StepLeft();
        }
        else if (kind == kPressed && key == kRight)
        {
            StepRight();
        }
        else if (kind == kButtonReleased && key == kLeftButton)
        {
            // A single click turns the hovered figure to the front; on the front figure it turns
            // nothing but still counts as used.
            if (mHoveredIndex != kNone && mHoveredIndex != mFrontIndex)
                RotateToMannik(mHoveredIndex);
            return 1;
        }
        else if (kind == kDoubleClick && key == kLeftButton && mHoveredIndex != kNone)
        {
            HideHelpBubbles();
            mServices.stage->SwitchToNewCursor(2);
            if (IsPlaceholder(mHoveredIndex))
            {
                mCreateIndex = mHoveredIndex;
                TellFlashToGoToCharacterCreate();
            }
            else
            {
                // A double click plays the hovered character where it stands, without turning it
                // to the front first.
                mPlayedIndex = mHoveredIndex;
                PlayCharacter_Common();
            }
            return 1;
        }
        else if (mHoveredIndex != kNone)
        {
            // Other events just refresh the cursor: 2 over a figure, 0 elsewhere unless the cursor
            // is overridden.
            mServices.stage->SwitchToNewCursor(2);
        }
        else if (!mServices.stage->IsCursorOverridden())
        {
            mServices.stage->SwitchToNewCursor(0);
        }
    }
    return 0;
}
