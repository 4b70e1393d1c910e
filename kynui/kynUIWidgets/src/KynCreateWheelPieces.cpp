// The wheel's pieces: picking and turning a piece to the front, the walks of such a turn, the piece
// animations, entering, leaving and switching the display, loading the actors and the idles.
#include "kynUIWidgets/KynCreateWheel.h"

#include "KynSequenceClock.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynStringConvert.h"

#include <cmath>
#include <memory>

namespace
{
constexpr int32_t kAllPickLists = 24;
constexpr int32_t kPickReplyToUI = 2;

// The unsigned difference read as signed keeps the test right when the millisecond clock wraps.
// With now 0xFFFFFFF0 and deadline 0x10 the difference is -32, so the deadline still lies ahead,
// where a plain now >= deadline would call it passed. It holds while the two times are less than
// 2^31 ms apart.
bool Passed(uint32_t now, uint32_t deadline)
{
    return static_cast<int32_t>(now - deadline) >= 0;
}
} // namespace

// Picking and turning to a piece.

void KynCreateWheel::RunPicker()
{
    if (mSpinning || mExitRequested || mEntering)
        return;
    auto pick = std::make_unique<RenderRunPickerMsg>();
    pick->pickListType = kAllPickLists;
    pick->replyMode = kPickReplyToUI;
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kMotion.pickerPriority, std::move(pick), KYN_MSG_SITE);
}

// Stores a pick for HandleClick to act on. A null node, a pick without a left button event, a pick
// during a spin and a pick of the piece already being turned to leave the stored one as it was.
void KynCreateWheel::SetLastPickedChoice(NiAVObject* node)
{
    // The flag swallows one pick, whatever node it carries, and is spent by doing so. HandleClick
    // sets it when a click has been used to stop a spin.
    if (mIgnoreNextPick)
    {
        mIgnoreNextPick = false;
        return;
    }
    if (node == nullptr || !mLeftButtonEvent || mSpinning || node == mTargetNode)
        return;
    mLastPickedNode = node;
}

void KynCreateWheel::HandleClick()
{
    // A click on a spinning wheel stops it and chooses nothing. The stored pick is dropped and the
    // next one ignored, so that the same click cannot also turn a piece to the front.
    if (mSpinning)
    {
        mVelocity = 0.0f;
        mSpinning = false;
        mLastPickedNode = nullptr;
        mIgnoreNextPick = true;
        SettleWheel();
        ReturnAllPiecesToRest();
        return;
    }
    if (mLastPickedNode != nullptr)
    {
        ProcessLastPickedChoice();
        RefreshSpinning(false);
    }
}

void KynCreateWheel::ProcessLastPickedChoice()
{
    if (mSlotCount <= 0 || mLastPickedNode == nullptr)
        return;
    if (mIdlePlaying)
    {
        ResetIdleTimer();
        mIdlePlaying = false;
    }
    // While the display is being switched the pieces are about to be replaced, so the pick is
    // dropped rather than kept for afterwards.
    if (mSwitching)
    {
        mLastPickedNode = nullptr;
        return;
    }
    const int32_t piece = PieceOfNode(mLastPickedNode);
    if (piece < 0)
        return;
    // A click on the front piece confirms it and starts the exit, provided the play button mode is
    // on. In other cases the piece is turned to the front, which does nothing for one that is
    // already there or already the target.
    if (piece == FrontPiece() && mPlayButtonMode)
    {
        BeginExit();
        InvokeFlash("_root.SetMainButtonToPlay", u"");
    }
    else
    {
        RotatePieceToFront(piece);
    }
    mLastPickedNode = nullptr;
}

// Turns the wheel so that the piece ends in the middle position, mSlotCount / 2. The distance is
// counted in slots from the middle or, if a target already exists, from where that target stands
// now. With 8 slots and no target, a piece at position 6 gives (4 - 6) = -2 slot angles, turning
// backwards, and one at position 1 gives +3, turning forwards.
void KynCreateWheel::RotatePieceToFront(int32_t piece)
{
    NiNode* const oldTarget = mTargetNode;
    mLastPickedNode = nullptr;
    if (mSpinning || mWaitingForAnimations || piece >= mSlotCount || piece < 0)
        return;
    if (oldTarget != nullptr && mPieceNodes[piece].data() == oldTarget)
        return;
    // The target is set before the distance is checked, so a piece that already stands at the
    // reference position becomes the target without any turn being started.
    mTargetNode = mPieceNodes[piece];
    const int32_t position = std::max(PositionOfPiece(piece), 0);
    int32_t reference = mSlotCount / 2;
    if (oldTarget != nullptr)
    {
        const int32_t oldPiece = std::max(PieceOfNode(oldTarget), 0);
        const int32_t oldPosition = PositionOfPiece(oldPiece);
        if (oldPosition >= 0)
            reference = oldPosition;
    }
    if (position == reference)
        return;
    // The direction follows the side of the middle on which the new piece stands, not the sign of
    // the amount. With 8 slots, an old target at 6 and a new piece at 5, the amount is +1 but the
    // turn stays backwards: the remaining -2 becomes -1.
    StartAutoRotate(position >= mSlotCount / 2, static_cast<float>(reference - position) * SlotAngle());
}

// Starts a turn or redirects a running one by adding to the remaining rotation. With 8 slots, a
// target at position 6 leaves -2 slot angles; if position 2 is chosen before the wheel has moved,
// the amount is +4 and the sum +2, which is the way from 2 to the middle.
void KynCreateWheel::StartAutoRotate(bool backwards, float amount)
{
    mAutoRotationDirection = backwards ? kTurnNegative : kTurnPositive;
    // Turning round keeps the whole remaining rotation: it still brings the first target to the middle, and
    // the new amount is counted from where that target stands, so the sum brings the new piece there.
    if ((backwards && mRemainingRotation > 0.0f) || (!backwards && mRemainingRotation < 0.0f))
    {
        if (mAutoRotating && PlaysEndAnimationOnReversal())
        {
            mReversalPending = true;
            // The walk under way is ended first. While mReversalPending is set no start walk
            // begins here; UpdateEndWalkAnimation begins it once the end walk is over.
            BeginEndWalkAnimation(true);
        }
    }
    mRemainingRotation += amount;
    // The speed is proportional to the rotation left, so long and short turns take about the same
    // time, and its sign carries the direction into mVelocity.
    mAutoRotationSpeed = mRemainingRotation / kMotion.autoRotateTime * kMotion.autoRotateGain;
    mVelocity = mAutoRotationSpeed;
    UpdateSpinAnimationSpeed();
    mAutoRotating = true;
    if (!mReversalPending)
        BeginStartWalkAnimation();
}

// A turn has gone too far when the remaining rotation has changed sign by more than the margin.
// For a negative turn, which starts with a negative remainder, that means a remainder above
// +margin; for a positive turn, one below -margin. A remainder of exactly zero does not count as
// passed.
bool KynCreateWheel::HasPassedTarget()
{
    if (mRemainingRotation == 0.0f)
        return false;
    const float margin = GetTargetMargin();
    if (mAutoRotationDirection == kTurnNegative)
        return mRemainingRotation > margin;
    if (mAutoRotationDirection == kTurnPositive)
        return mRemainingRotation < -margin;
    return false;
}

void KynCreateWheel::UpdateAutoRotation(float time, float frameTime)
{
    if (mStartWalkPlaying && mStartWalkState != 0)
        UpdateStartWalkAnimation(time);
    if (mEndWalkPlaying && mEndWalkState != 0)
    {
        UpdateEndWalkAnimation(time);
        // The wheel stands still while the end walk plays, so the rotation is not stepped in this
        // update.
        return;
    }
    mVelocity = mAutoRotationSpeed;
    StepRotation(frameTime);
    UpdateChoicePositions(time);
}

// Drops the whole state of a turn, including the target and a pending reversal. With mTargetNode
// null, the next turn counts its distance from the middle again. mVelocity is left as it is.
void KynCreateWheel::ClearAutoRotation()
{
    mAutoRotating = false;
    mStartWalkState = 0;
    mLoopWalkState = 0;
    mEndWalkState = 0;
    mStartWalkPlaying = false;
    mLoopWalkPlaying = false;
    mEndWalkPlaying = false;
    mTargetNode = nullptr;
    mReversalPending = false;
    mRemainingRotation = 0.0f;
    mAutoRotationSpeed = 0.0f;
}

// Walks.

void KynCreateWheel::BeginStartWalkAnimation()
{
    const auto walking = [](int32_t state) { return state == kTurnNegative || state == kTurnPositive; };
    if (walking(mStartWalkState) || walking(mLoopWalkState))
        return;
    mLoopWalkState = 0;
    mEndWalkState = 0;
    if (HasStartWalkAnimation())
        PlayStartWalkAnimation();
    else
        mStartWalkPlaying = false;
    // mStartWalkPlaying is read after the play call, so the state is set to a direction just when
    // a start walk is really playing.
    mStartWalkState = mStartWalkPlaying ? mAutoRotationDirection : 0;
}

void KynCreateWheel::UpdateStartWalkAnimation(float time)
{
    if (!mStartWalkPlaying)
        return;
    // The loop walk waits for the slowest piece. BeginLoopWalkAnimation leaves mStartWalkState at
    // 0, which keeps UpdateAutoRotation from coming back here.
    if (AreAllPieceAnimationsDone())
    {
        mStartWalkState = 0;
        BeginLoopWalkAnimation();
    }
    UpdatePieceActors(time);
}

void KynCreateWheel::BeginLoopWalkAnimation()
{
    mStartWalkState = 0;
    mEndWalkState = 0;
    if (mLoopWalkState == kTurnNegative || mLoopWalkState == kTurnPositive)
        return;
    if (HasLoopWalkAnimation())
    {
        mLoopWalkPlaying = true;
        PlayLoopWalkAnimation();
    }
    else
    {
        mLoopWalkPlaying = false;
    }
    mLoopWalkState = mLoopWalkPlaying ? mAutoRotationDirection : 0;
}

void KynCreateWheel::BeginEndWalkAnimation(bool reversing)
{
    mStartWalkState = 0;
    mLoopWalkState = 0;
    if (!reversing)
        mEndWalkState = mAutoRotationDirection;
    else if (!mAutoRotating)
        mEndWalkState = 0;
    else
        mEndWalkState = mAutoRotationDirection == kTurnNegative ? kTurnPositive : kTurnNegative;
    if (HasEndWalkAnimation())
    {
        PlayEndWalkAnimation();
        return;
    }
    mEndWalkPlaying = false;
    // A wheel without walks has arrived: an exit asked for on the way starts now rather than being cleared
    // with the rest of the state, which would leave the owner waiting for an exit that never plays.
    const bool exit = mExitRequested && !reversing;
    ResetWheelState();
    if (exit)
        PlayExitAnimation();
}

void KynCreateWheel::UpdateEndWalkAnimation(float time)
{
    if (!mEndWalkPlaying || mEndWalkState == 0)
        return;
    // Piece 0 stands for the whole wheel here. If it has no model or no current animation, the end
    // walk does not count as over.
    const NiActorManager* actor = mPieceModels[0];
    const bool over = actor != nullptr && actor->GetCurrentAnimation() != NiActorManager::INVALID_SEQUENCE_ID &&
                      HasSequenceRunOnce(*actor);
    if (over)
    {
        // A reversal goes before a pending exit: the wheel still has a turn to make, and
        // mExitRequested stays set for the end walk of that turn. BeginStartWalkAnimation clears
        // mEndWalkState, which lets UpdateAutoRotation step the rotation again.
        if (mReversalPending)
        {
            mReversalPending = false;
            mAutoRotating = true;
            BeginStartWalkAnimation();
        }
        else if (mExitRequested)
        {
            ResetWheelState();
            PlayExitAnimation();
        }
        else
        {
            ResetWheelState();
            ReturnAllPiecesToRest();
        }
    }
    UpdatePieceActors(time);
}

// Piece animations.

bool KynCreateWheel::HasSequenceRunOnce(const NiActorManager& actor)
{
    // A sequence asked for but not yet started has not run.
    if (IsSequenceSwitchPending(actor))
        return false;
    const NiControllerSequence* sequence = actor.GetSequence(actor.GetCurrentAnimation());
    // An animation without a sequence has nothing to wait for and counts as run, so it cannot hold
    // up the wheel.
    return sequence == nullptr || HasSequenceRunItsLength(*sequence);
}

// Does nothing if the piece has no model or its model lacks the sequence, so callers may ask for
// sequences that some pieces do not have.
void KynCreateWheel::PlayPieceSequence(int32_t piece, const std::string& name, bool reset, float frequency)
{
    if (!ValidPiece(piece) || mPieceModels[piece] == nullptr)
        return;
    NiActorManager& actor = *mPieceModels[piece];
    const NiActorManager::SequenceID id = actor.FindSequenceID(name);
    if (id == NiActorManager::INVALID_SEQUENCE_ID)
        return;
    if (reset)
        actor.Reset();
    actor.SetTargetAnimation(id);
    if (NiControllerSequence* sequence = actor.GetSequence(id))
        sequence->SetFrequency(frequency);
}

void KynCreateWheel::PlayAllPiecesSequence(const std::string& name, bool reset)
{
    for (int32_t i = 0; i < mSlotCount; ++i)
        PlayPieceSequence(i, name, reset, 1.0f);
}

bool KynCreateWheel::IsPieceAnimationDone(int32_t piece) const
{
    // A slot without a model counts as done. Otherwise one empty slot would block every step that
    // waits for the whole wheel.
    if (piece > mSlotCount || piece < 0 || piece >= kMaxSlots || mPieceModels[piece] == nullptr)
        return true;
    const NiActorManager& actor = *mPieceModels[piece];
    const NiActorManager::SequenceID current = actor.GetCurrentAnimation();
    if (current == NiActorManager::INVALID_SEQUENCE_ID)
    {
        // A model with no current animation has not finished anything yet, so waiting callers keep
        // waiting.
        return false;
    }
    return HasSequenceRunOnce(actor);
}

bool KynCreateWheel::AreAllPieceAnimationsDone() const
{
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        if (!IsPieceAnimationDone(i))
            return false;
    }
    return true;
}

void KynCreateWheel::UpdatePieceActors(float time)
{
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        // The model goes before its node, so that what it changes in its sequences reaches the
        // node's transforms in the same update.
        if (mPieceModels[i] != nullptr)
            mPieceModels[i]->Update(time);
        if (mPieceNodes[i] != nullptr)
            mPieceNodes[i]->Update(time);
    }
}

void KynCreateWheel::ReturnAllPiecesToRest()
{
    for (int32_t i = 0; i < mSlotCount; ++i)
        ReturnPieceToRest(i);
}

// Until the pieces are done, mWaitingForAnimations refuses new turns in RotatePieceToFront and
// keeps idles from starting through CanIdle.
void KynCreateWheel::UpdateWaitForAnimations(float time)
{
    if (mWaitingForAnimations && AreAllPieceAnimationsDone())
    {
        mWaitingForAnimations = false;
        ReturnAllPiecesToRest();
        ResetWheelState();
    }
    UpdatePieceActors(time);
}

// Entering, leaving and switching the display.

void KynCreateWheel::UpdateEnterAnimation(float time)
{
    if (!mEntering || mSlotCount <= 0)
        return;
    UpdatePieceActors(time);
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        // The middle piece is not waited for. LoadColorChoices may have kept it from before, in
        // which case it is not loaded anew with the others.
        if (i != mSlotCount / 2 && !IsPieceAnimationDone(i))
            return;
    }
    mEntering = false;
    ReturnAllPiecesToRest();
    if (mSwitching)
    {
        // mSwitching must be cleared before SwitchDisplay is called, as SwitchDisplay would
        // otherwise just store the display as pending again. A pending display equal to the
        // current one needs no further switch.
        mSwitching = false;
        if (mPendingDisplay != mDisplay)
            SwitchDisplay(mPendingDisplay);
    }
}

// Leaves at once from a wheel at rest. A spinning wheel is settled first and a turning one
// finishes its turn; for both, mExitRequested remembers the exit until ContinuePendingExit or the
// end of the end walk plays it. A second call during an exit does nothing.
void KynCreateWheel::BeginExit()
{
    if (mExiting || mExitRequested)
        return;
    mLastPickedNode = nullptr;
    if (mSpinning)
    {
        mExitRequested = true;
        SettleWheel();
    }
    else if (!mAutoRotating)
    {
        PlayExitAnimation();
    }
    else
    {
        mExitRequested = true;
    }
}

void KynCreateWheel::ContinuePendingExit()
{
    if (mExitRequested && !mSettling && !mAutoRotating)
    {
        mExitRequested = false;
        PlayExitAnimation();
    }
}

void KynCreateWheel::PlayExitAnimation()
{
    if (mSlotCount == 0)
        return;
    StopIdle();
    // The same routine serves leaving the wheel and switching its display. A switch lowers the log
    // and leaves the front piece untouched, while leaving raises log and camera and deselects the
    // front piece.
    if (!mSwitching)
    {
        PlaySceneSequence(GetLogUpSequence());
        PlaySceneSequence(GetCameraUpSequence());
    }
    else
    {
        PlaySceneSequence(GetLogDownSequence());
    }
    const std::string raise = GetRaiseSequence();
    if (raise.empty())
        return;
    mExiting = true;
    // Stands from the start of the exit until UpdateExitAnimation next gets past its first checks,
    // which gives others one chance to see it.
    mChoiceToApply = true;
    const int32_t front = FrontPiece();
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        if (i == front)
        {
            if (!mSwitching)
                PlayPieceSequence(i, GetDeselectSequence(), true, 1.0f);
        }
        else
        {
            PlayPieceSequence(i, raise, true, 1.0f);
        }
    }
}

// Returns true once the wheel has left, or at once for a wheel without slots. The front piece is
// not waited for, since it does not play the raise sequence.
bool KynCreateWheel::UpdateExitAnimation(float time)
{
    if (mExitRequested)
        return false;
    if (mSlotCount == 0)
        return true;
    mChoiceToApply = false;
    if (!mExiting)
        return false;
    UpdatePieceActors(time);
    const int32_t front = FrontPiece();
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        if (i != front && !IsPieceAnimationDone(i))
            return false;
    }
    mExiting = false;
    // After a switch the wheel stays on screen, so the exit is not reported here. UpdateSwitch
    // sees that mExiting has gone and reports it instead.
    return !mSwitching;
}

// Returns true once per switch, when the old pieces are gone and nothing is entering. Clearing
// mSwitching first means the next call returns false.
bool KynCreateWheel::UpdateSwitch(float time)
{
    if (!mSwitching)
        return false;
    UpdatePieceActors(time);
    if (mExitRequested)
    {
        ContinuePendingExit();
        return false;
    }
    if (mExiting || mEntering)
        return false;
    mSwitching = false;
    return true;
}

void KynCreateWheel::SwitchDisplay(int32_t display)
{
    if (mSwitching)
    {
        mPendingDisplay = display;
        return;
    }
    mLastPickedNode = nullptr;
    StopIdle();
    // This must come before BeginExit, because PlayExitAnimation reads mSwitching to choose
    // between the switch and the full exit.
    mSwitching = true;
    BeginExit();
}

// Loading.

void KynCreateWheel::LoadColorChoices()
{
    const int32_t n = mSlotCount;
    if (n == 0)
        return;
    ResetWheel();
    mDisplay = 1;
    // The count is read after mDisplay has been set and InitChoiceCount has run, and it must be
    // above zero for the modulo below.
    InitChoiceCount();
    const int32_t m = GetChoiceCount();
    // Finds the first choice index so that the choice n / 2 steps on is mColourIndex. With n 8, m
    // 10 and colour 2 it is (2 + 10 - 4) % 10 = 8, and 8 + 4 wraps to 2. The second + m covers a
    // negative remainder: n 8, m 3 and colour 0 give -1, which becomes 2.
    mChoiceIndex = ((mColourIndex + m - n / 2) % m + m) % m;
    const bool keepMiddle = mPieceModels[n / 2] != nullptr;
    const std::u16string path = GetWheelChoiceKFMPath();
    for (int32_t i = 0; i < n; ++i)
    {
        if (!(keepMiddle && i == n / 2))
            LoadWheelChoiceKFM(path, i, -1);
    }
}

void KynCreateWheel::LoadWheelChoiceKFM(const std::u16string& path, int32_t piece, int32_t tag)
{
    ResMgrRequestResourceMsg request;
    request.mainThreadProcessing = false;
    SendPieceRequest(request, path, piece, tag);
}

// Fills in and sends the request for one piece, keeping a completion the caller has set. The
// message handler writes the ID back into the request, which is why it is stored after the call.
void KynCreateWheel::SendPieceRequest(ResMgrRequestResourceMsg& request, const std::u16string& path,
                                      int32_t piece, int32_t tag)
{
    if (!ValidPiece(piece))
        return;
    request.fileName = WStringToString(path);
    if (request.completion == nullptr)
        request.completion = &KynCreateWheel::OnWheelResourceLoaded;
    request.completionContext = this;
    request.callerValue = tag;
    // If no ID is written back, the slot is left with -1, which FindPieceOfRequest does not match
    // to any reply.
    request.requestID = -1;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    mPendingRequests[piece] = request.requestID;
}

int32_t KynCreateWheel::FindPieceOfRequest(int32_t requestID) const
{
    if (requestID < 0)
        return -1;
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        if (mPendingRequests[i] == requestID)
            return i;
    }
    return -1;
}

// Replies are matched to pieces by request ID. If piece 2 asked with ID 7 and then again with ID
// 9, slot 2 holds 9, so the late reply 7 finds no piece and is ignored. The context is a plain
// pointer to the wheel, which must still exist when the reply comes.
void KynCreateWheel::OnWheelResourceLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->completionContext == nullptr)
        return;
    auto* wheel = static_cast<KynCreateWheel*>(request->completionContext);
    const int32_t piece = wheel->FindPieceOfRequest(request->requestID);
    if (piece < 0)
        return;
    wheel->TakePieceModel(piece, request->actorManager,
                          request->renderPass == -1 ? kMotion.defaultRenderPass : request->renderPass);
    wheel->OnPieceLoaded(piece, -1);
}

// Takes a null actor too: the slot then ends up without model and node.
void KynCreateWheel::TakePieceModel(int32_t piece, NiActorManager* actor, int32_t renderPass)
{
    mPendingRequests[piece] = -1;
    // A piece loaded anew leaves the pipe with its old node.
    if (mPieceNodes[piece] != nullptr &&
        (actor == nullptr || mPieceNodes[piece].data() != actor->GetNIFRoot()))
    {
        auto remove = std::make_unique<RenderRemoveObjectMsg>();
        remove->node = mPieceNodes[piece];
        Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kMotion.pipePriority, std::move(remove), KYN_MSG_SITE);
        mPieceNodes[piece] = nullptr;
    }
    mPieceModels[piece] = actor;
    if (actor != nullptr && actor->GetNIFRoot() != nullptr)
        AddPieceNodeToRenderer(piece, renderPass);
}

void KynCreateWheel::AddPieceNodeToRenderer(int32_t piece, int32_t renderPass)
{
    if (!ValidPiece(piece) || mPieceModels[piece] == nullptr || mPieceModels[piece]->GetNIFRoot() == nullptr)
        return;
    // The cast gives null if the root is not an NiNode. The slot then keeps its model but has no
    // node, and nothing is sent to the renderer.
    mPieceNodes[piece] = NiDynamicCast<NiNode>(mPieceModels[piece]->GetNIFRoot());
    NiNode* node = mPieceNodes[piece];
    if (node == nullptr)
        return;
    // The node is placed in its slot before the message is posted, so it does not appear elsewhere
    // first.
    node->SetTranslate(mSlotPositions[piece]);
    node->SetRotate(mSlotRotations[piece]);
    auto add = std::make_unique<RenderAddObjectMsg>();
    add->node = node;
    add->shaderType = renderPass;
    add->mode = kMotion.pieceRenderMode;
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kMotion.pipePriority, std::move(add), KYN_MSG_SITE);
}

void KynCreateWheel::DeletePieceFromCircle(int32_t piece)
{
    if (!ValidPiece(piece))
        return;
    mPieceModels[piece] = nullptr;
    if (mPieceNodes[piece] != nullptr)
    {
        // Nothing may keep pointing at a node the wheel lets go of.
        if (mLastPickedNode == mPieceNodes[piece].data())
            mLastPickedNode = nullptr;
        if (mTargetNode == mPieceNodes[piece].data())
            mTargetNode = nullptr;
        auto remove = std::make_unique<RenderRemoveObjectMsg>();
        remove->node = mPieceNodes[piece];
        Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kMotion.pipePriority, std::move(remove), KYN_MSG_SITE);
        mPieceNodes[piece] = nullptr;
    }
}

// Empties the wheel, if asked with the front piece kept and moved to the middle slot. With 8 slots
// and front piece 6, the other seven are deleted and piece 6 moves to slot 4, where
// LoadColorChoices expects a kept piece.
void KynCreateWheel::DeletePieces(bool keepFront)
{
    const int32_t n = mSlotCount;
    if (n <= 0)
        return;
    const int32_t front = FrontPiece();
    for (int32_t i = 0; i < n; ++i)
    {
        if (!(keepFront && i == front))
            DeletePieceFromCircle(i);
    }
    if (keepFront && front != n / 2)
    {
        mPieceModels[n / 2] = mPieceModels[front];
        mPieceNodes[n / 2] = mPieceNodes[front];
        // Slot 6 in that case is cleared by hand and not through DeletePieceFromCircle, which
        // would take the moved node out of the renderer.
        mPieceModels[front] = nullptr;
        mPieceNodes[front] = nullptr;
    }
}

// Idles of the whole wheel.

void KynCreateWheel::ResetIdleTimer()
{
    if (mIdleEnabled)
    {
        mIdleDeadline = GetKynFrameTimer().GetTimeMs() + kMotion.idleAfterMs;
        mIdleDue = false;
    }
}

bool KynCreateWheel::CanIdle() const
{
    return !mSpinning && !mAutoRotating && !mExiting && !mEntering && !mWaitingForAnimations && !mSwitching;
}

// Starts the wheel's idle in two steps. Passing the deadline just sets mIdleDue, which stops
// UpdatePieceIdles from starting new single idles; StartIdle follows in a later update, once those
// still playing have ended.
void KynCreateWheel::UpdateIdle(float)
{
    if (!mIdleEnabled || !HasIdleAnimations() || !CanIdle())
        return;
    if (mLeftButtonEvent)
    {
        ResetIdleTimer();
        mIdlePlaying = false;
    }
    else if (mIdlePlaying)
    {
        ContinueIdle();
    }
    else if (mIdleDue)
    {
        bool pieceIdle = false;
        for (int32_t i = 0; i < mSlotCount; ++i)
            pieceIdle = pieceIdle || mPieceIdlePlaying[i];
        if (!pieceIdle)
        {
            mIdleDue = false;
            StartIdle();
        }
    }
    else if (Passed(GetKynFrameTimer().GetTimeMs(), mIdleDeadline))
    {
        mIdleDue = true;
    }
}

void KynCreateWheel::StartIdle()
{
    if (!mIdleEnabled || !HasIdleAnimations())
        return;
    if (!CanIdle())
    {
        ClearPieceIdleFlags();
        ResetIdleTimer();
        return;
    }
    mIdlePlaying = true;
    mIdleDue = false;
    ResetIdleTimer();
    ChooseIdleVariant();
    switch (mIdleMode)
    {
    case 0:
        SetIdleLoopTarget();
        for (int32_t i = 0; i < mSlotCount; ++i)
            PlayIdleOnPiece(i);
        break;
    case 1:
        PlayAllPiecesSequence(GetWheelIdleSequence(), true);
        break;
    case 2:
    case 3:
        for (int32_t p = 0; p < mSlotCount; ++p)
        {
            const std::string sequence = GetPositionIdleSequence(p);
            // The sequence belongs to the position, so the piece now standing there has to be
            // looked up. An empty name leaves that piece out of the idle.
            if (!sequence.empty())
                PlayPieceSequence(PieceAtPosition(p), sequence, true, 1.0f);
        }
        break;
    default:
        // An unknown mode undoes the mIdlePlaying set above, so the wheel does not stay in an idle
        // that plays nothing.
        StopIdle();
        break;
    }
}

void KynCreateWheel::PlayIdleOnPiece(int32_t piece)
{
    if (mIdleVariant < 0 || !mIdlePlaying)
        return;
    const std::string sequence = GetWheelIdleSequence();
    if (!sequence.empty())
        PlayPieceSequence(piece, sequence, true, 1.0f);
}

// In mode 0 the pieces loop on their own until every one has reached mIdleLoopTarget. With a
// target of 2, a piece with a short sequence may run a third or fourth time while a slower one
// finishes its second.
void KynCreateWheel::ContinueIdle()
{
    switch (mIdleMode)
    {
    case 0:
    {
        if (mSlotCount >= 8)
            break;
        for (int32_t i = 0; i < mSlotCount; ++i)
        {
            if (IsPieceAnimationDone(i))
                ++mIdleLoopCounts[i];
        }
        if (mAllLoopsDone)
        {
            if (AreAllPieceAnimationsDone())
            {
                StopIdle();
                ReturnAllPiecesToRest();
            }
            else
            {
                // No loops are started any more; pieces that finish early go to rest while the
                // others play out.
                for (int32_t i = 0; i < mSlotCount; ++i)
                {
                    if (IsPieceAnimationDone(i))
                        ReturnPieceToRest(i);
                }
            }
            break;
        }
        bool allReached = true;
        for (int32_t i = 0; i < mSlotCount; ++i)
            allReached = allReached && mIdleLoopCounts[i] >= mIdleLoopTarget;
        if (allReached)
        {
            // Leaving before the replay below keeps the pieces that have just finished from
            // starting another loop.
            mAllLoopsDone = true;
            break;
        }
        for (int32_t i = 0; i < mSlotCount; ++i)
        {
            if (IsPieceAnimationDone(i))
                PlayIdleOnPiece(i);
        }
        break;
    }
    case 1:
        // Restarting when the last piece is done keeps the pieces in step. This mode has no end of
        // its own and runs until something else stops the idle.
        if (AreAllPieceAnimationsDone())
            PlayAllPiecesSequence(GetWheelIdleSequence(), true);
        break;
    case 2:
        if (AreAllPieceAnimationsDone())
        {
            StopIdle();
            ReturnAllPiecesToRest();
        }
        break;
    default:
        break;
    }
}

void KynCreateWheel::StopIdle()
{
    mIdlePlaying = false;
    ClearPieceIdleFlags();
    SchedulePieceIdles();
    ResetIdleTimer();
    // ResetIdleTimer clears this flag just when idles are enabled, so it is cleared here for the
    // other case.
    mIdleDue = false;
    mIdleLoopTarget = 0;
    mIdleLoopCounts.fill(0);
    mIdleVariant = -1;
    mAllLoopsDone = false;
    mIdleMode = -1;
}

// Idles of single pieces.

void KynCreateWheel::SchedulePieceIdle(int32_t piece)
{
    if (piece < 0 || piece >= kMaxSlots)
        return;
    float time = 0.0f;
    for (int32_t draw = 0; draw < kMotion.pieceIdleDraws; ++draw)
    {
        time = static_cast<float>(GetKynFrameTimer().GetTimeMs()) + static_cast<float>(kMotion.pieceIdleBaseMs) +
               static_cast<float>(KynRandom::Get().RandInt(kMotion.pieceIdleSpreadMs));
        bool apart = true;
        for (int32_t other = 0; other < mSlotCount; ++other)
        {
            if (other != piece &&
                std::fabs(time - mPieceIdleTimes[other]) < static_cast<float>(kMotion.pieceIdleGapMs))
                apart = false;
        }
        if (apart)
            break;
    }
    mPieceIdleTimes[piece] = time;
}

void KynCreateWheel::SchedulePieceIdles()
{
    // Old times are wiped first, so that they do not push the new draws away from moments that no
    // longer matter.
    mPieceIdleTimes.fill(0.0f);
    for (int32_t i = 0; i < mSlotCount; ++i)
        SchedulePieceIdle(i);
}

void KynCreateWheel::ClearPieceIdleFlags()
{
    mPieceIdlePlaying.fill(false);
}

void KynCreateWheel::UpdatePieceIdles(float time)
{
    UpdatePieceActors(time);
    if (!HasPieceIdleAnimations())
        return;
    if (mIdlePlaying)
    {
        ClearPieceIdleFlags();
        return;
    }
    if (mLeftButtonEvent)
    {
        ClearPieceIdleFlags();
        SchedulePieceIdles();
        return;
    }
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        if (mPieceIdlePlaying[i] && IsPieceAnimationDone(i))
        {
            // The next time is drawn again from the end of the idle, replacing the one
            // StartPieceIdle drew at its start.
            mPieceIdlePlaying[i] = false;
            SchedulePieceIdle(i);
            ReturnPieceToRest(i);
        }
    }
    // Checked after the loop above, so that idles already playing can still end. UpdateIdle waits
    // for that before it starts the wheel's idle.
    if (mIdleDue)
        return;
    const float now = static_cast<float>(GetKynFrameTimer().GetTimeMs());
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        if (now >= mPieceIdleTimes[i])
            StartPieceIdle(i);
    }
}

void KynCreateWheel::StartPieceIdle(int32_t piece)
{
    if (CanIdle())
    {
        mPieceIdlePlaying[piece] = true;
        // The next time is moved ahead at once, or the following update would find the old one
        // still passed and start the idle again.
        SchedulePieceIdle(piece);
        PlayPieceIdle(piece);
    }
    else
    {
        ClearPieceIdleFlags();
        // A busy wheel puts the piece's idle off to a new time rather than trying again in the
        // next update.
        SchedulePieceIdle(piece);
    }
}
