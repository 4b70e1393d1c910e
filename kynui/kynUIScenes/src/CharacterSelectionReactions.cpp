// The selection screen's avatars reacting: hover and roll-off, the sulks after a turn, pride, beckoning,
// the intro and the help bubbles.
#include "kynUIScenes/CharacterSelectionScene.h"

#include "kynUIWidgets/KynMannik.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "platform/engine/NiAVObject.h"

#include <algorithm>
#include <cmath>

namespace
{
// Squared so that no square root is needed: 0.001 allows a gap of about 0.03 units between the
// picked node and an avatar.
constexpr float kHoverDistanceSquared = 0.001f;
constexpr float kHeadHeight = 2.0f;
// tan 60 degrees: nearer the vertical through the head point than that is "up" or "down".
constexpr float kSteepRatio = 1.7320508f;
// Stands in for an endless ratio when the mouse is exactly level with the head point; being far
// above kSteepRatio, it selects the plain sideways animation and spares a division by zero.
constexpr float kLevelRatio = 999999.875f;
constexpr uint32_t kSulkSpread = 500;
constexpr uint32_t kHelpDelay = 20000;
constexpr int32_t kIntroFrames = 5;
} // namespace

// Takes the node under the mouse and works out which figure it belongs to by comparing world
// positions, then starts the rollover on the new figure and the roll-off on the one left. While a
// sulk is still scheduled, the intro plays or the delete dialog is open, the stored hover stays as
// it was.
void CharacterSelectionScene::UpdateLastPickedObject(NiAVObject* node)
{
    const bool sulking = std::any_of(mSadTimes.begin(), mSadTimes.end(), [](uint32_t t) { return t != 0; });
    if (!HasFocus() || mIntroPlaying || sulking || mDeleteDialogOpen)
    {
        return;
    }
    int32_t hovered = kNone;
    if (node != nullptr)
    {
        // The same node again changes nothing; without this the rollover would start afresh at
        // every pick.
        if (node == mLastPickedNode)
        {
            return;
        }
        mServices.stage->SwitchToNewCursor(2);
        const NiPoint3& at = node->GetWorldTranslate();
        for (int32_t figure = 0; figure < kFigures && hovered == kNone; ++figure)
        {
            KynMannik& preview = Preview(figure);
            if (preview.GetObjectID() == 0)
            {
                continue;
            }
            GameMsgWrapper<::GetPosition> position(preview.GetObjectID());
            Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
            const NiPoint3 d = position.msg.pos - at;
            if (d.x * d.x + d.y * d.y + d.z * d.z < kHoverDistanceSquared)
            {
                hovered = figure;
            }
        }
        // The front figure, and one whose reaction to the last turn is still owed, get no
        // rollover. The hover is still stored below, so clicks on them find their figure.
        if (hovered != kNone && !mRotating && hovered != mFrontIndex &&
            !mNeedsReaction[static_cast<size_t>(hovered)] && !mDeleteDialogOpen && !IsTurningWithAvatars())
        {
            HideHelpBubbles();
            Preview(hovered).PlayLoginRollover();
        }
    }
    else if (!mServices.stage->IsCursorOverridden())
    {
        mServices.stage->SwitchToNewCursor(0);
    }
    if (mHoveredIndex != hovered && mHoveredIndex != kNone)
    {
        bool projected = true;
        RollOff(mHoveredIndex, projected);
        // With no screen position there is no direction to roll off in. Leaving both stored values
        // untouched lets the next pick try again.
        if (!projected)
        {
            return;
        }
    }
    mHoveredIndex = hovered;
    mLastPickedNode = node;
}

// Chooses one of six animations from where the mouse lies relative to the figure's head on the
// screen. projected is cleared only when the camera gives no answer; the early return leaves it
// true, so the caller forgets the hover without an animation.
void CharacterSelectionScene::RollOff(int32_t figure, bool& projected)
{
    if (figure == mFrontIndex || mNeedsReaction[static_cast<size_t>(figure)] || mRotating ||
        mDeleteDialogOpen)
    {
        return;
    }
    KynMannik& preview = Preview(figure);
    GameMsgWrapper<::GetPosition> position(preview.GetObjectID());
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
    CameraWorldToScreenMsg screen;
    screen.cameraIndex = BaseCameraMessage::kActiveCamera;
    screen.point = position.msg.pos + NiPoint3(0.0f, kHeadHeight, 0.0f);
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &screen, KYN_MSG_SITE))
    {
        projected = false;
        return;
    }
    RenderGetScreenSizeMsg size;
    Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE);
    // The camera answers fractions with y from the bottom; the mouse is in pixels from the top.
    const float fx = screen.x * static_cast<float>(size.width);
    const float fy = (1.0f - screen.y) * static_cast<float>(size.height);
    InputMsg6010 mouse;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &mouse, KYN_MSG_SITE);
    const float mx = static_cast<float>(mouse.x);
    const float my = static_cast<float>(mouse.y);
    const float dy = std::fabs(my - fy);
    // With the head at (400, 300), a mouse at (450, 250) gives 50 / 50 = 1, which is steep and
    // above, so "rolloff-right-up". At (500, 250) the ratio is 2, so plain "rolloff-right".
    const float ratio = dy == 0.0f ? kLevelRatio : std::fabs(mx - fx) / dy;
    const bool steep = ratio < kSteepRatio;
    if (mx < fx)
    {
        HideHelpBubbles();
        preview.SetAnimation(steep ? (my < fy ? u"rolloff-left-up" : u"rolloff-left-dn") : u"rolloff-left",
                             0.0f, 0.0f);
    }
    else
    {
        preview.SetAnimation(steep ? (my < fy ? u"rolloff-right-up" : u"rolloff-right-dn") : u"rolloff-right",
                             0.0f, 0.0f);
    }
}

// Called by TurnStep when a turn has ended. The times add up along a shuffled order, so the
// figures sulk one after another: from 10000, draws of 120 and 300 give 10120 and 10420.
void CharacterSelectionScene::ScheduleSadReactions()
{
    mSadTimes.fill(0);
    // Each figure at a random free place of four.
    std::array<int32_t, kFigures> order;
    order.fill(kNone);
    for (int32_t figure = 0; figure < kFigures; ++figure)
    {
        int32_t place = 0;
        // Draws again until the place is free, which ends because there are as many places as
        // figures. The cast to unsigned keeps a negative random number from giving a negative
        // index.
        do
        {
            place = static_cast<int32_t>(static_cast<unsigned>(mServices.rand()) % kFigures);
        } while (order[static_cast<size_t>(place)] != kNone);
        order[static_cast<size_t>(place)] = figure;
    }
    uint32_t time = Now();
    for (const int32_t figure : order)
    {
        // These keep the time 0, which means no sulk is scheduled.
        if (figure == mFrontIndex || IsPlaceholder(figure))
        {
            continue;
        }
        time += mServices.nextInt(kSulkSpread);
        mSadTimes[static_cast<size_t>(figure)] = time;
        mIdleTimes[static_cast<size_t>(figure)] = 0;
    }
}

// Times that pass while the scene is busy or turning are kept, so several overdue sulks can start
// in the same frame afterwards.
void CharacterSelectionScene::RunSadReactions()
{
    if (IsBusy() || mRotating)
    {
        return;
    }
    const uint32_t now = Now();
    for (int32_t figure = 0; figure < kFigures; ++figure)
    {
        uint32_t& sad = mSadTimes[static_cast<size_t>(figure)];
        if (sad == 0)
        {
            continue;
        }
        mIdleTimes[static_cast<size_t>(figure)] = 0;
        if (IsDue(sad, now))
        {
            Preview(figure).PlayLoginSad();
            // The sulk counts as the figure's reaction to the turn, so RunAvatarReactions no
            // longer holds it back and it can be rolled over again.
            mNeedsReaction[static_cast<size_t>(figure)] = false;
            // Writes through the reference into mSadTimes. Hovering and RunAvatarReactions resume
            // once the last entry is back to 0.
            sad = 0;
        }
    }
}

// Takes each figure through a fixed order: reaction to the turn, idle gesture, pending deletion,
// and last the fall back to the idle animation. occupied records that an earlier step has claimed
// the figure, so a later one does not cut its animation short.
void CharacterSelectionScene::RunAvatarReactions()
{
    const bool sulking = std::any_of(mSadTimes.begin(), mSadTimes.end(), [](uint32_t t) { return t != 0; });
    if (mRotating || mIntroPlaying || sulking || IsTurningWithAvatars())
    {
        return;
    }
    const uint32_t now = Now();
    for (int32_t figure = 0; figure < kFigures; ++figure)
    {
        KynMannik& preview = Preview(figure);
        if (preview.GetObjectID() == 0)
        {
            continue;
        }
        const size_t f = static_cast<size_t>(figure);
        const bool character = !IsPlaceholder(figure);
        bool occupied = preview.IsPlayingLoginSad() ||
                        (!preview.GetWhetherPlayingDefaultAnimation() && !preview.AnimationHasEnded());
        if (!occupied && mNeedsReaction[f] && character)
        {
            if (figure == mFrontIndex)
            {
                preview.PlayLoginProud();
                mNeedsReaction[f] = false;
            }
            // A character behind the front is held here as well while its flag is set;
            // RunSadReactions is what clears it.
            occupied = true;
        }
        if (!occupied && IsDue(mIdleTimes[f], now))
        {
            // Cleared whichever gesture follows, so it plays once; the next time is drawn below
            // when the figure goes back to idling.
            mIdleTimes[f] = 0;
            if (figure == mFrontIndex)
            {
                if (!mDeleteDialogOpen)
                {
                    preview.PlayPoint();
                    occupied = true;
                }
            }
            else if (character)
            {
                preview.PlayLoginPickMe();
                occupied = true;
            }
        }
        if (!occupied && !character)
        {
            mNeedsReaction[f] = false;
        }
        // StartDeletingSelectedCharacter only marks the deletion. The request goes out here, once
        // the front figure is on its default animation, so "login-delete" is not cut off.
        if (figure == mFrontIndex && mDeletePending && preview.GetWhetherPlayingDefaultAnimation())
        {
            DeleteSelectedCharacter();
            mDeletePending = false;
            HideHelpBubbles();
        }
        if (!occupied && preview.AnimationHasEnded())
        {
            preview.PlayIdle();
            // Asked anew instead of using character, because the deletion above may just have
            // turned this figure into a placeholder.
            if (!IsPlaceholder(figure))
            {
                mIdleTimes[f] = NewIdleTime();
            }
        }
    }
}

// Waits for the last intro animation to end, then counts frames: the first puts the characters
// into their idle animation, the fifth ends the intro and opens the screen to input through
// mIntroFinished.
void CharacterSelectionScene::RunIntro()
{
    if (!mIntroPlaying)
    {
        return;
    }
    for (auto& preview : mPreviews)
    {
        if (preview->IsPlayingLoginCsIntro() && !preview->AnimationHasEnded())
        {
            return;
        }
    }
    ++mIntroFrameCount;
    if (mIntroFrameCount == 1)
    {
        for (int32_t figure = 0; figure < kFigures; ++figure)
        {
            if (!IsPlaceholder(figure))
                Preview(figure).PlayIdle();
        }
    }
    if (mIntroFrameCount < kIntroFrames)
    {
        return;
    }
    mIntroPlaying = false;
    mIntroFinished = true;
    mIntroFrameCount = 0;
    if (mLiveCharacters > 0)
    {
        HideHelpBubbles();
        for (int32_t figure = 0; figure < kFigures; ++figure)
        {
            if (!IsPlaceholder(figure))
                mIdleTimes[static_cast<size_t>(figure)] = NewIdleTime();
        }
        // The intro is over, whether or not the movie says so too: the command line's character goes on.
        TurnToChosenCharacter();
    }
    else
    {
        CreateAtFront();
    }
}

// Also restarts the countdown to the next bubble when none is open, so any action that calls this
// postpones the help. mHelpBubble is 0 for none, 1 for the create bubble and 2 for the play
// bubble.
void CharacterSelectionScene::HideHelpBubbles()
{
    mHelpTime = Now() + kHelpDelay;
    if (mHelpBubble == 1)
    {
        mServices.stage->PlaySceneSequence("bub_create_help_close", 1.0f);
    }
    else if (mHelpBubble == 2)
    {
        mServices.stage->PlaySceneSequence("bub_play_game_help_close", 1.0f);
    }
    mHelpBubble = 0;
}

void CharacterSelectionScene::DisableHelpPopUps()
{
    HideHelpBubbles();
    // Must follow HideHelpBubbles, which has just set a new time. The next call of HideHelpBubbles
    // starts the countdown again.
    mHelpTime = 0;
}

void CharacterSelectionScene::PopUpHelp()
{
    if (!IsDue(mHelpTime, Now()) || mPlayedIndex != kNone || !HasFocus())
    {
        return;
    }
    // Has to run before the new bubble is opened, since it resets mHelpBubble to 0; it also clears
    // the due time so that the bubble is not opened again in the next frame.
    DisableHelpPopUps();
    if (IsFrontPlaceholder())
    {
        mServices.stage->PlaySceneSequence("bub_create_help_open", 1.0f);
        mHelpBubble = 1;
    }
    else
    {
        mServices.stage->PlaySceneSequence("bub_play_game_help_open", 1.0f);
        mHelpBubble = 2;
    }
}
