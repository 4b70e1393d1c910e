/*
 * Turns a ring of piece models and keeps the choices they show in step with the rotation, which is
 * measured in turns from 0 to 1. Drags, throws, the mouse wheel and keys feed the rotation or its
 * velocity; SceneUpdate then advances the wheel, brakes it to a crawl, snaps it to a slot, and
 * lays out and fades the pieces. When the front slot changes, the choice index moves by one and a
 * single piece is repainted. Animations and repainting go through hooks, whose base versions stand
 * near the top.
 */
#include "kynUIWidgets/KynCreateWheel.h"

#include "kynUISystem/KVUIScaleformScene.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynutil/KynFrameTimer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr int32_t kFadeEffect = 1;

// x mod n into [0, n).
int32_t Wrap(int32_t x, int32_t n)
{
    // The remainder takes the sign of x, so -1 with n = 7 gives -1 here and 6 after the
    // correction. n must not be zero.
    const int32_t r = x % n;
    return r < 0 ? r + n : r;
}

// Brings a rotation back into one turn: 1.25 becomes 0.25 and -0.25 becomes 0.75. It loops, so a
// step of several turns is handled too.
float WrapTurn(float r)
{
    while (r >= 1.0f)
        r -= 1.0f;
    while (r < 0.0f)
        r += 1.0f;
    return r;
}

// The base gains of a drag step: by the pointer's distance from the middle of the screen, and by the
// frame's mouse movement.
constexpr float kEdgeGains[3] = {0.000225f, 5.25e-05f, 5.25e-06f};
constexpr float kSpeedGains[6] = {0.0003f, 0.00035f, 0.0004f, 0.00045f, 0.0009f, 0.0015f};
} // namespace

KynCreateWheel::KynCreateWheel(int32_t slotCount, KYNInterfaceTable* table)
    : mSlotCount(std::clamp(slotCount, 0, kMaxSlots)), mTable(table)
{
    // -1 stands for no request, which is also what GetPendingRequest answers for a piece out of
    // range.
    mPendingRequests.fill(-1);
    mSlotPositions.fill(NiPoint3(0.0f, 0.0f, 0.0f));
    mSlotRotations.fill(NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
    ResetIdleTimer();
    SchedulePieceIdles();
    ClearPieceIdleFlags();
    mIdleLoopCounts.fill(0);
}

KynCreateWheel::~KynCreateWheel()
{
    // The wheel is every request's requester: none of its completions may run once it is gone, whether the
    // request is queued, loading or finished and waiting for the main thread.
    ResMgrCancelRequestMsg cancel;
    cancel.requester = this;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
    mPendingRequests.fill(-1);
    DeletePieces(false);
    for (int32_t i = 0; i < kMaxSlots; ++i)
    {
        mPieceNodes[i] = nullptr;
        mPieceModels[i] = nullptr;
    }
}

// Falls back to the global table when the constructor was given none, so a caller can put its own
// table in place.
KYNInterfaceTable& KynCreateWheel::Table() const
{
    return mTable != nullptr ? *mTable : GetKYNInterfaceTable();
}

// Base behaviour of the hooks.

void KynCreateWheel::PlayEnterAnimation(int32_t) {}
void KynCreateWheel::UpdateSpinAnimationSpeed()
{
    if (mWalks != nullptr)
        UpdateWalkingSpinSpeed(*mWalks);
}
void KynCreateWheel::ChooseIdleVariant() {}
void KynCreateWheel::SetIdleLoopTarget()
{
    mIdleLoopTarget = 0;
}
std::string KynCreateWheel::GetWheelIdleSequence()
{
    return {};
}
// Pieces beyond the slot count and wheels without a rest sequence are left as they are.
void KynCreateWheel::ReturnPieceToRest(int32_t piece)
{
    if (piece < mSlotCount)
    {
        const std::string rest = GetRestSequence();
        if (!rest.empty())
        {
            PlayPieceSequence(piece, rest, false, 1.0f);
        }
    }
}
std::u16string KynCreateWheel::GetWheelChoiceKFMPath()
{
    return {};
}
bool KynCreateWheel::HasIdleAnimations()
{
    return false;
}
bool KynCreateWheel::HasPieceIdleAnimations()
{
    return false;
}
std::string KynCreateWheel::GetPositionIdleSequence(int32_t)
{
    return {};
}
bool KynCreateWheel::PlaysEndAnimationOnReversal()
{
    return mWalks != nullptr;
}
void KynCreateWheel::RotateWheelUnderMouse(float, float movement)
{
    RotateUnderMouse(movement, kEdgeGains, kSpeedGains);
}
float KynCreateWheel::GetTargetMargin()
{
    return 0.0f;
}
float KynCreateWheel::GetSnapTolerance()
{
    return kMotion.snapTolerance;
}
bool KynCreateWheel::ShouldSnapNow()
{
    return false;
}
int32_t KynCreateWheel::GetSettleDirection()
{
    return GetSnapDirection();
}
void KynCreateWheel::ApplyChoiceToPiece(int32_t, int32_t, int32_t) {}
void KynCreateWheel::PlaySpinAnimation()
{
    if (mWalks != nullptr)
        PlayWalkingSpin(*mWalks);
}
// Without walks there is no stopping animation to wait for, so the spin state is cleared at once.
void KynCreateWheel::PlayStopAnimation()
{
    if (mWalks != nullptr)
        PlayWalkingStop(*mWalks);
    else
        ClearSpinState();
}
void KynCreateWheel::SetPieceStyle(int32_t, int32_t) {}
bool KynCreateWheel::HasEndWalkAnimation()
{
    return mWalks != nullptr;
}
void KynCreateWheel::PlayEndWalkAnimation()
{
    if (mWalks != nullptr)
        PlayWalkEnd(*mWalks);
}
bool KynCreateWheel::HasStartWalkAnimation()
{
    return mWalks != nullptr;
}
void KynCreateWheel::PlayStartWalkAnimation()
{
    if (mWalks != nullptr)
        PlayWalkStart(*mWalks);
}
bool KynCreateWheel::HasLoopWalkAnimation()
{
    return mWalks != nullptr;
}
void KynCreateWheel::PlayLoopWalkAnimation()
{
    if (mWalks != nullptr)
        PlayWalkLoop(*mWalks);
}
std::string KynCreateWheel::GetRaiseSequence()
{
    return mSequenceNames.raise;
}
std::string KynCreateWheel::GetDeselectSequence()
{
    return mSequenceNames.deselect;
}
std::string KynCreateWheel::GetCameraUpSequence()
{
    return mSequenceNames.cameraUp;
}
std::string KynCreateWheel::GetLogUpSequence()
{
    return mSequenceNames.logUp;
}
std::string KynCreateWheel::GetLogDownSequence()
{
    return mSequenceNames.logDown;
}
std::string KynCreateWheel::GetRestSequence()
{
    return mSequenceNames.rest;
}
void KynCreateWheel::PlayPieceIdle(int32_t) {}
void KynCreateWheel::OnPieceLoaded(int32_t piece, int32_t)
{
    // The middle piece is found by integer division: with seven slots it is piece 3.
    if (mSlotCount > 0 && piece == mSlotCount / 2)
    {
        mMiddlePieceLoaded = true;
    }
}
void KynCreateWheel::InitChoiceCount()
{
    mChoiceCount = 1;
}
float KynCreateWheel::GetSnapBackFraction()
{
    return 0.5f;
}
void KynCreateWheel::LoadStyleChoices()
{
    ResetWheel();
    mDisplay = 0;
}
void KynCreateWheel::SetCurrentChoice(int32_t colourIndex, int32_t styleIndex)
{
    mColourIndex = colourIndex;
    mStyleIndex = styleIndex;
}
void KynCreateWheel::SetSecondaryChoice(int32_t) {}
void KynCreateWheel::SetLeftButtonEvent(bool event)
{
    mLeftButtonEvent = event;
}
bool KynCreateWheel::HasFrontPiece()
{
    return false;
}
// The argument is ignored: the base wheel keeps the report in UpdateChoicePositions switched off,
// and an override has to turn it on.
void KynCreateWheel::SetReportBaldState(bool)
{
    mReportBaldState = false;
}

// Set-up and state.

void KynCreateWheel::SetSlotPoses(const NiPoint3 (&positions)[kMaxSlots],
                                  const NiQuaternion (&rotations)[kMaxSlots])
{
    std::copy(std::begin(positions), std::end(positions), mSlotPositions.begin());
    std::copy(std::begin(rotations), std::end(rotations), mSlotRotations.begin());
}

void KynCreateWheel::LoadChoices()
{
    // The pending display takes effect before loading, because RepaintPiece picks its hook by
    // mDisplay.
    mDisplay = mPendingDisplay;
    if (mDisplay != 0)
        LoadColorChoices();
    else
        LoadStyleChoices();
}

void KynCreateWheel::ResetWheel()
{
    mRotation = 0.0f;
    mVelocity = 0.0f;
    ClearAutoRotation();
    SetLeftButtonEvent(false);
    // Besides the held flag this forgets the last cursor position, so the next drag does not jump
    // by the distance the cursor moved in between.
    RememberLeftButtonHeld(false);
    mLastPickedNode = nullptr;
}

// Clears the flags of a running interaction but, unlike ResetWheel, leaves rotation and velocity
// alone.
void KynCreateWheel::ResetWheelState()
{
    ClearAutoRotation();
    mLastPickedNode = nullptr;
    mIgnoreNextPick = false;
    StopIdle();
    mExiting = false;
    mEntering = false;
    mWaitingForAnimations = false;
    ResetDrag();
    mSettling = false;
    mExitRequested = false;
    mChoiceToApply = false;
}

bool KynCreateWheel::ArePiecesLoaded() const
{
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        if (mPieceModels[i] == nullptr)
            return false;
    }
    return true;
}

int32_t KynCreateWheel::GetSelectedChoice() const
{
    if (mSlotCount <= 0)
        return 0;
    // mChoiceIndex belongs to the start of the row, and the selected choice lies half the slots
    // further on. With seven slots, ten choices and index 8 that is 8 + 3 = 11, wrapped to 1.
    return Wrap(mChoiceIndex + mSlotCount / 2, GetChoiceCount());
}

void KynCreateWheel::SetChoiceIndex(int32_t index)
{
    mChoiceIndex = static_cast<int32_t>(static_cast<uint32_t>(index) % static_cast<uint32_t>(GetChoiceCount()));
}

NiNode* KynCreateWheel::GetPieceNode(int32_t piece) const
{
    return piece >= 0 && piece < kMaxSlots ? mPieceNodes[piece].data() : nullptr;
}

NiActorManager* KynCreateWheel::GetPieceModel(int32_t piece) const
{
    return piece >= 0 && piece < kMaxSlots ? mPieceModels[piece].data() : nullptr;
}

int32_t KynCreateWheel::GetPendingRequest(int32_t piece) const
{
    return piece >= 0 && piece < kMaxSlots ? mPendingRequests[piece] : -1;
}

float KynCreateWheel::GetPieceIdleTime(int32_t piece) const
{
    return piece >= 0 && piece < kMaxSlots ? mPieceIdleTimes[piece] : 0.0f;
}

bool KynCreateWheel::IsPieceIdlePlaying(int32_t piece) const
{
    return piece >= 0 && piece < kMaxSlots && mPieceIdlePlaying[piece];
}

float KynCreateWheel::GetThrowMovement(int32_t sample) const
{
    // Wrapping lets a caller count backwards past the start of the ring: sample -1 is the last
    // entry.
    return mThrowSamples[Wrap(sample, kThrowSamples)].movement;
}

// The layout's terms.

void KynCreateWheel::SplitRotation(int32_t& k, float& f) const
{
    // Splits the rotation into k whole slots and the fraction f of the way to the next. Seven
    // slots at rotation 0.5 give 3.5, so k = 3 and f = 0.5.
    const float turns = static_cast<float>(mSlotCount) * mRotation;
    const float whole = std::floor(turns);
    f = turns - whole;
    k = mSlotCount > 0 ? Wrap(static_cast<int32_t>(whole), mSlotCount) : 0;
}

int32_t KynCreateWheel::FrontSlotOf(float rotation) const
{
    // Adding half a slot before the floor rounds to the nearest slot. The result is not wrapped:
    // seven slots at 0.95 give 7 rather than 0, which lets callers tell a step forward over the
    // seam from a jump back.
    return static_cast<int32_t>(std::floor(static_cast<float>(mSlotCount) * (rotation + SlotAngle() / 2.0f)));
}

int32_t KynCreateWheel::SlotOfPiece(int32_t piece) const
{
    int32_t k = 0;
    float f = 0.0f;
    SplitRotation(k, f);
    // Pieces move to higher slots as the rotation grows. The wheel must have at least one slot, or
    // Wrap would divide by zero.
    return Wrap(k + piece, mSlotCount);
}

int32_t KynCreateWheel::NearestPiece(float angle) const
{
    if (mSlotCount <= 0)
        return 0;
    const float s = SlotAngle();
    // The sign and the whole turns of the angle are dropped, so -0.3 and 1.3 both look up 0.3.
    const float a = std::fabs(angle) - std::floor(std::fabs(angle));
    int32_t best = 0;
    float bestDistance = 0.0f;
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        float g = mRotation + static_cast<float>(i) * s;
        if (g >= 1.0f)
            g -= 1.0f;
        // The angle is compared with the middle of each piece's slot, not its start. With seven
        // slots at rotation 0 the middles are about 0.071, 0.214 and 0.357, so an angle of 0.3
        // finds piece 2.
        g += s / 2.0f;
        if (g >= 1.0f)
            g -= 1.0f;
        const float distance = std::fabs(a - g);
        if (i == 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int32_t KynCreateWheel::PieceAtPosition(int32_t position) const
{
    if (mSlotCount <= 0)
        return 0;
    return Wrap(BackPiece() + position, mSlotCount);
}

// The inverse of PieceAtPosition, found by trying each position; -1 means that the piece is not on
// the wheel.
int32_t KynCreateWheel::PositionOfPiece(int32_t piece) const
{
    for (int32_t p = 0; p < mSlotCount; ++p)
    {
        if (PieceAtPosition(p) == piece)
            return p;
    }
    return -1;
}

int32_t KynCreateWheel::PieceOfNode(const NiAVObject* node) const
{
    if (node == nullptr)
        return -1;
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        if (mPieceNodes[i] != nullptr && mPieceNodes[i].data() == node)
            return i;
    }
    return -1;
}

// Layout and fading.

void KynCreateWheel::UpdateChoicePositions(float time)
{
    if (mSlotCount <= 0)
        return;
    int32_t k = 0;
    float f = 0.0f;
    SplitRotation(k, f);
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        // The model is updated even when its node is missing; placing needs the node.
        if (mPieceModels[i] != nullptr)
            mPieceModels[i]->Update(time);
        if (NiNode* node = mPieceNodes[i])
        {
            // The piece is drawn between slot j and slot j + 1, with f as the weight of the
            // latter.
            const int32_t j = Wrap(k + i, mSlotCount);
            NiPoint3 position = mSlotPositions[j];
            NiQuaternion rotation = mSlotRotations[j];
            // The last slot never interpolates: a piece on it stands still.
            if (j + 1 < mSlotCount)
            {
                position = mSlotPositions[j + 1] * f + mSlotPositions[j] * (1.0f - f);
                rotation = NiQuaternion::Slerp(f, mSlotRotations[j], mSlotRotations[j + 1]);
            }
            node->SetTranslate(position);
            node->SetRotate(rotation);
            node->Update(time);
        }
        FadePiece(i);
    }
    // Flash is called only when the rotation differs from the last one reported, so a wheel at
    // rest sends nothing.
    if (mReportBaldState && mRotation != mLastReportedRotation)
    {
        mLastReportedRotation = mRotation;
        const int32_t m = GetChoiceCount();
        int32_t c = mChoiceIndex;
        // Half-way through a move the next slot's choice counts.
        if (f >= 0.5f)
            c = Wrap(c - 1, m);
        // c now names the choice on the middle slot. With seven slots, ten choices, index 8 and f
        // = 0.6, it drops to 7 and then becomes 3 + 7 = 10, wrapped to 0, which reports "true".
        c = Wrap(mSlotCount / 2 + c, m);
        InvokeFlash("_root.SetBaldState", c == 0 ? u"true" : u"false");
    }
}

// Finds the pieces on slot 0, on the last slot and on the one before it by solving slot = k +
// piece. With seven slots and k = 2 they are pieces 5, 4 and 3. The slot count must not be zero,
// which FadePiece checks first.
KynCreateWheel::FadeSlots KynCreateWheel::GetFadeSlots() const
{
    int32_t k = 0;
    FadeSlots slots{};
    SplitRotation(k, slots.f);
    const int32_t n = mSlotCount;
    slots.first = Wrap(n - k, n);
    slots.last = n - 1 - k;
    slots.beforeLast = slots.last == 0 ? n - 1 : slots.last - 1;
    return slots;
}

void KynCreateWheel::FadePiece(int32_t piece)
{
    if (mSlotCount == 0 || !ValidPiece(piece) || mPieceNodes[piece] == nullptr)
        return;
    // A piece moving towards the last slot fades out, stays invisible on it, and fades in again as
    // it leaves slot 0. The jump from the end of the row to its start therefore happens unseen. On
    // wheels of one or two slots these roles fall on the same piece, and the first test wins.
    const FadeSlots slots = GetFadeSlots();
    float alpha = 1.0f;
    if (piece == slots.first)
        alpha = slots.f;
    else if (piece == slots.beforeLast)
        alpha = 1.0f - slots.f;
    else if (piece == slots.last)
        alpha = 0.0f;
    PostFade(piece, alpha);
}

void KynCreateWheel::PostFade(int32_t piece, float alpha)
{
    auto effect = std::make_unique<RenderNodeEffectMsg>();
    effect->effectType = kFadeEffect;
    // No duration and equal start and end values make this a fixed opacity rather than a visible
    // fade.
    effect->effectTime = 0.0f;
    effect->fadeStart = alpha;
    effect->fadeEnd = alpha;
    effect->node = mPieceNodes[piece];
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kMotion.fadePriority, std::move(effect), KYN_MSG_SITE);
}

void KynCreateWheel::InvokeFlash(const char* function, const std::u16string& argument)
{
    UIInvokeFlash invoke;
    invoke.SetFunctionPath(function);
    invoke.SetArgument(argument);
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &invoke, KYN_MSG_SITE);
}

void KynCreateWheel::PlaySceneSequence(const std::string& name)
{
    // An empty name plays nothing, so a hook can skip its sequence by returning an empty string.
    if (mOwnerScene != nullptr && !name.empty())
        mOwnerScene->PlaySequence(name, 1.0f);
}

// Choices travelling round.

void KynCreateWheel::ShiftChoicesPassed(int32_t before, int32_t advanced, int32_t after)
{
    const int32_t n = mSlotCount;
    if (n <= 0)
        return;
    // A long frame carries a fast wheel past several slots at once, and each of them moves the choices on;
    // a snap may take the last ones back, and it leaves the rotation wrapped, so its front slot counts
    // modulo the slots.
    const int32_t went = advanced - before;
    // Slots the snap took back are subtracted from those the step went over. Going from 2 to 4
    // with a snap to 3 gives 2 - 1 = 1. Going from 6 to 8 with seven slots and a wrapped front of
    // 1 gives 2 - Wrap(7, 7) = 2.
    const int32_t passed = went >= 0 ? went - Wrap(advanced - after, n) : went + Wrap(after - advanced, n);
    // When passed is zero the way is -1, but the loop below then has nothing to count.
    const int32_t way = passed > 0 ? 1 : -1;
    for (int32_t i = 1; i <= passed * way; ++i)
        ShiftChoices(passed > 0, before + i * way);
}

// Moves the choices on by one slot and repaints the one piece whose choice changed. The front slot
// changes half-way between two slots, when that piece is on the invisible last slot unless a long
// frame has already carried it on.
void KynCreateWheel::ShiftChoices(bool forward, int32_t frontAfter)
{
    const int32_t n = mSlotCount;
    const int32_t m = GetChoiceCount();
    if (n <= 0)
        return;
    const int32_t front = Wrap(frontAfter, n);
    if (forward)
    {
        mChoiceIndex = Wrap(mChoiceIndex - 1, m);
        // With seven slots, ten choices and index 3, a step forward to front slot 1 makes the
        // index 2 and paints choice 2 on piece 6, which comes in at slot 0 next.
        RepaintPiece(Wrap(n - front, n), mChoiceIndex);
    }
    else
    {
        mChoiceIndex = Wrap(mChoiceIndex + 1, m);
        // Stepping back, the piece on the last slot needs the choice at the far end of the row.
        // Going from front slot 1 to 0 with index 2 makes the index 3 and paints choice 3 + 6 = 9
        // on piece 6.
        RepaintPiece(n - 1 - front, Wrap(mChoiceIndex + n - 1, m));
    }
}

// Display 0 repaints styles and display 1 goes through ApplyChoiceToPiece; other values repaint
// nothing.
void KynCreateWheel::RepaintPiece(int32_t piece, int32_t choice)
{
    if (mDisplay == 0)
        SetPieceStyle(piece, choice);
    else if (mDisplay == 1)
        ApplyChoiceToPiece(piece, choice, -1);
}

// The motion.

void KynCreateWheel::SceneUpdate(float time, float frameTime)
{
    // An automatic rotation, and after it a wait for animations, takes over the whole frame; the
    // steps below are then not run from here.
    if (mAutoRotating)
    {
        UpdateAutoRotation(time, frameTime);
        return;
    }
    if (mWaitingForAnimations)
    {
        UpdateWaitForAnimations(time);
        return;
    }
    StepRotation(frameTime);
    UpdateChoicePositions(time);
    UpdatePieceIdles(time);
    UpdateIdle(time);
    // Set last, after a possible snap, and read by ApplyFriction in the next frame.
    mSpinning = mVelocity != 0.0f;
}

// The order matters: the front slot is noted before and after the advance, while the rotation is
// still unwrapped, then the snap is tried, and only a wheel that did not snap is braked. Wrapping
// earlier would hide a pass over the seam from both TrySnap and ShiftChoicesPassed.
void KynCreateWheel::StepRotation(float frameTime)
{
    if (mSlotCount < 1)
        return;
    const int32_t before = FrontSlot();
    const float from = mRotation;
    AdvanceRotation(frameTime, kMotion.maxStep);
    const int32_t advanced = FrontSlot();
    if (!TrySnap(from))
    {
        ApplyFriction(frameTime, kMotion.slowdown);
        UpdateSpinAnimationSpeed();
    }
    mRotation = WrapTurn(mRotation);
    ShiftChoicesPassed(before, advanced, FrontSlot());
    if (mAutoRotating && HasPassedTarget())
    {
        // Back by what the last step went past the target, so that a long frame cannot leave the wheel
        // nearer the next slot than the one it was turning to.
        const float overshoot = mRemainingRotation;
        mAutoRotating = false;
        // The remainder changes sign when the target is passed: 0.10 less a step of 0.12 leaves
        // -0.02, and adding that turns the wheel back. RotateBy also takes back a choice shift if
        // the front slot changes again.
        RotateBy(overshoot);
        mAutoRotating = true;
        SnapToNearestSlot();
        BeginEndWalkAnimation(false);
        ClearSpinState();
    }
    if (mExitRequested)
        ContinuePendingExit();
}

void KynCreateWheel::AdvanceRotation(float frameTime, float maxStep)
{
    // The limit applies to the speed before it is multiplied by the frame time, so a long frame
    // still turns the wheel further. mVelocity itself keeps its full value.
    const float step = std::clamp(mVelocity, -maxStep, maxStep) * frameTime;
    if (step != 0.0f)
    {
        mRotation += step;
        if (mAutoRotating)
            mRemainingRotation -= step;
    }
}

void KynCreateWheel::ApplyFriction(float frameTime, float factor)
{
    if (!mSpinning)
        return;
    const float k = mSlowSpin ? factor : factor * kMotion.fastSlowdownScale;
    // The loss is proportional to the speed, so a fast wheel slows more per frame than a slow one.
    const float next = mVelocity - mVelocity * k * frameTime;
    // Friction stops at the crawl speed instead of going on to zero. The wheel keeps creeping
    // until TrySnap brings it to rest on a slot; without this floor it could stall between two.
    if (mVelocity > 0.0f && next <= kMotion.crawl)
        mVelocity = kMotion.crawl;
    else if (mVelocity < 0.0f && next >= -kMotion.crawl)
        mVelocity = -kMotion.crawl;
    else
        mVelocity = next;
}

float KynCreateWheel::SnapTarget() const
{
    const float s = SlotAngle();
    const float n = static_cast<float>(mSlotCount);
    // Beyond the last half slot the nearest target is the full turn, which is slot 0 again. With
    // seven slots this starts just above 6.5 / 7, about 0.929.
    if (mRotation > (n - 0.5f) * s)
        return 0.0f;
    float best = 0.0f;
    float bestDistance = 0.0f;
    for (int32_t j = 0; j < mSlotCount; ++j)
    {
        const float target = static_cast<float>(j) * s;
        const float distance = std::fabs(mRotation - target);
        if (j == 0 || distance < bestDistance)
        {
            best = target;
            bestDistance = distance;
        }
    }
    return best;
}

// The signed way to the nearest slot, corrected over the seam. At 0.95 with seven slots the target
// is 0 and the raw difference -0.95, which becomes 0.05: a short way forward.
float KynCreateWheel::SnapDistance() const
{
    const float s = SlotAngle();
    float d = SnapTarget() - mRotation;
    if (d >= s)
        d -= 1.0f;
    if (d <= -s)
        d += 1.0f;
    return d;
}

int32_t KynCreateWheel::GetSnapDirection() const
{
    if (mSlotCount <= 0)
        return 0;
    const float d = SnapDistance();
    return d > 0.0f ? kTurnPositive : d < 0.0f ? kTurnNegative : 0;
}

bool KynCreateWheel::IsNearSnapPoint()
{
    if (mSlotCount <= 0)
        return true;
    // The tolerance is a fraction of a slot, so it does not depend on how many slots there are.
    return std::fabs(SnapDistance()) / SlotAngle() < GetSnapTolerance();
}

// Tells whether the wheel reached a slot since rotation from, and writes the first one in the
// direction of travel. With seven slots, 0.13 to 0.15 is 0.91 to 1.05 in slots, so slot 1 was
// reached. The slot it started on does not count, so a wheel can leave it. On false, slot is left
// unwritten.
bool KynCreateWheel::SlotReachedSince(float from, float& slot) const
{
    if (mSlotCount <= 0)
        return false;
    const float n = static_cast<float>(mSlotCount);
    const float a = from * n;
    const float b = mRotation * n;
    const float next = b > a ? std::floor(a) + 1.0f : std::ceil(a) - 1.0f;
    if (b > a ? b < next : b > next)
        return false;
    slot = next / n;
    return true;
}

bool KynCreateWheel::TrySnap(float from)
{
    // Only a wheel moving no faster than the crawl may stop on a slot. ApplyFriction brings it to
    // exactly that speed, which still passes this test.
    if (mVelocity > kMotion.crawl || mVelocity < -kMotion.crawl || mVelocity == 0.0f)
        return false;
    // A rotation with distance left must not be caught by a slot on the way.
    if (mRemainingRotation != 0.0f)
        return false;
    // A long frame carries a crawl over the whole snap window of a slot; the wheel stops on the first slot
    // it reached all the same, not wherever a frame happens to end near one.
    float reached = 0.0f;
    if (SlotReachedSince(from, reached))
        mRotation = reached;
    else if (!IsNearSnapPoint() && !ShouldSnapNow())
        return false;
    // Settling is a small correction and not a spin, so it ends with the pieces at rest and no
    // stop animation.
    if (mSettling)
    {
        mSettling = false;
        mSpinning = false;
        ReturnAllPiecesToRest();
        ClearSpinState();
    }
    else
    {
        PlayStopAnimation();
    }
    SnapToNearestSlot();
    return true;
}

void KynCreateWheel::SnapToNearestSlot()
{
    if (mSlotCount > 0)
    {
        // The pieces get the exact slot poses here, without waiting for the next
        // UpdateChoicePositions. Even a wheel without slots has its motion and drag cleared below.
        mRotation = WrapTurn(SnapTarget());
        const float now = GetKynFrameTimer().GetTimeSeconds();
        for (int32_t i = 0; i < mSlotCount; ++i)
        {
            if (NiNode* node = mPieceNodes[i])
            {
                const int32_t j = SlotOfPiece(i);
                node->SetTranslate(mSlotPositions[j]);
                node->SetRotate(mSlotRotations[j]);
                node->Update(now);
            }
        }
    }
    ResetDrag();
    mRemainingRotation = 0.0f;
    mTargetNode = nullptr;
    mVelocity = 0.0f;
}

void KynCreateWheel::SnapAndStop()
{
    SnapToNearestSlot();
    ResetDrag();
    mSpinning = false;
    ReturnAllPiecesToRest();
}

void KynCreateWheel::ResetDrag()
{
    mDragStarted = false;
    mDragStartDeadline = 0;
    mButtonHeld = false;
}

void KynCreateWheel::ClearSpinState()
{
    ResetIdleTimer();
    mIdlePlaying = false;
    // A wheel turning by itself does not count as spinning, whatever its velocity.
    mSpinning = mAutoRotating ? false : mVelocity != 0.0f;
}

void KynCreateWheel::RefreshSpinning(bool held)
{
    mSpinning = held || (!mAutoRotating && mVelocity != 0.0f);
}

// Brings a released wheel to a slot. If it is already close it is placed at once; otherwise it
// gets the crawl speed towards GetSettleDirection, and TrySnap finishes the move in later frames.
void KynCreateWheel::SettleWheel()
{
    ClearAutoRotation();
    if (mExiting)
        return;
    const int32_t direction = GetSettleDirection();
    if (direction == 0)
    {
        mSpinning = false;
        SnapAndStop();
        return;
    }
    mSpinning = true;
    // Exactly the crawl speed is used because TrySnap refuses anything faster.
    mVelocity = direction == kTurnPositive ? kMotion.crawl : -kMotion.crawl;
    if (IsNearSnapPoint())
    {
        mSpinning = false;
        SnapAndStop();
        return;
    }
    mSettling = true;
    mDragStarted = false;
    mDragStartDeadline = 0;
    mButtonHeld = false;
}

// The change adds to the current velocity, so repeated pushes build up and an opposite one slows
// the wheel first.
void KynCreateWheel::AddVelocity(float delta)
{
    mVelocity += delta;
    PlaySpinAnimation();
}

// Dragging and throwing.

void KynCreateWheel::RememberLeftButtonHeld(bool held)
{
    // During a switch a held button is treated as released, so dragging has no effect then.
    if (held && !mSwitching)
    {
        InputMsg6009 moved;
        Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &moved, KYN_MSG_SITE);
        RotateWheelUnderMouse(0.0003f, static_cast<float>(moved.dx));
        mButtonHeld = true;
    }
    else
    {
        mLastCursorX = kNoCursor;
        mButtonHeld = false;
    }
}

void KynCreateWheel::RotateUnderMouse(float movement, const float (&edgeGains)[3], const float (&speedGains)[6])
{
    if (mSlotCount <= 0)
        return;
    InputMsg6010 cursor;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &cursor, KYN_MSG_SITE);
    // The first call of a drag has no earlier cursor position to compare with and so turns
    // nothing.
    const float dx = mLastCursorX == kNoCursor ? 0.0f : static_cast<float>(cursor.x - mLastCursorX);
    mLastCursorX = cursor.x;

    float u = 0.0f;
    float v = 0.0f;
    if (mOwnerScene != nullptr)
    {
        mOwnerScene->GetMousePositionRelativeToResolution(u, v);
    }
    else
    {
        // Without a scene the wheel reads the screen itself, as the scene would.
        InputMsg6010 position;
        Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &position, KYN_MSG_SITE);
        RenderGetScreenSizeMsg size;
        Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE);
        u = size.width != 0 ? static_cast<float>(position.x) / static_cast<float>(size.width) : 0.0f;
    }

    float rotation = 0.0f;
    // Dragging is laid out for the seven-slot wheel only.
    if (mSlotCount == kMaxSlots)
    {
        // The gain grows in steps towards the screen edges, and the middle fifth adds nothing.
        // With the base gains, u = 0.25 and a movement of 30 give 0.0000525 + 0.0004, so a cursor
        // step of 10 turns the wheel by 0.004525.
        float edge = 0.0f;
        if (u < 0.2f || u > 0.8f)
            edge = edgeGains[0];
        else if (u < 0.3f || u > 0.7f)
            edge = edgeGains[1];
        else if (u < 0.4f || u > 0.6f)
            edge = edgeGains[2];
        const float a = std::fabs(movement);
        float speed = speedGains[5];
        if (a < 10.0f)
            speed = speedGains[0];
        else if (a < 25.0f)
            speed = speedGains[1];
        else if (a < 50.0f)
            speed = speedGains[2];
        else if (a <= 100.0f)
            speed = speedGains[3];
        else if (a <= 200.0f)
            speed = speedGains[4];
        rotation = dx * (edge + speed);
    }
    // A rotation of zero is passed on as well, because RotateBy clears the velocity: holding the
    // button stops a wheel that was spinning.
    RotateBy(std::clamp(rotation, -kMotion.maxDragStep, kMotion.maxDragStep));
}

void KynCreateWheel::SpinRandomly(const std::function<uint32_t(uint32_t)>& nextInt)
{
    // nextInt must be able to return its own argument. The speeds then run from 0.20 to 1.00, and
    // nextInt(1) can pick the reverse direction.
    float speed = static_cast<float>(20 + nextInt(80)) / 100.0f;
    if (nextInt(1) != 0)
        speed = -speed;
    mVelocity = speed;
}

// Turns the wheel directly and stops its motion. It shifts the choices once at most, so delta must
// not carry the front past more than one slot.
void KynCreateWheel::RotateBy(float delta)
{
    if (mSlotCount <= 0)
        return;
    const int32_t before = FrontSlot();
    mVelocity = 0.0f;
    const float rotation = mRotation + delta;
    // Taken before wrapping: with seven slots, 0.92 to 0.94 moves the front from 6 to 7, which
    // reads as forward, where a wrapped 0 would read as backward.
    const int32_t after = FrontSlotOf(rotation);
    mRotation = WrapTurn(rotation);
    if (after != before)
        ShiftChoices(after > before, after);
}

void KynCreateWheel::UpdatePointer(float frameTime, float time)
{
    // Until the enter animation is over, neither picking nor dragging runs.
    if (mEntering)
    {
        UpdateEnterAnimation(time);
        return;
    }
    RunPicker();
    if (mButtonHeld)
    {
        if (mOwnerScene != nullptr)
            mOwnerScene->SwitchToNewCursor(5);
        UpdateDragStart();
        SceneUpdate_WhileScrolling_MousePressed_SpinWheel(frameTime);
        RefreshSpinning(false);
    }
}

// The first held frame sets a deadline, and the drag counts as started once it has passed. Zero
// means that no deadline is set. The signed difference survives the millisecond counter running
// over: a deadline of 5 seen at 4294967290 gives -11, not yet due.
void KynCreateWheel::UpdateDragStart()
{
    const uint32_t now = GetKynFrameTimer().GetTimeMs();
    if (!mDragStarted && mDragStartDeadline == 0)
    {
        mDragStartDeadline = now + kMotion.dragStartMs;
    }
    else if (!mDragStarted && static_cast<int32_t>(now - mDragStartDeadline) >= 0)
    {
        mDragStarted = true;
        mDragStartDeadline = 0;
    }
}

void KynCreateWheel::SceneUpdate_WhileScrolling_MousePressed_SpinWheel(float frameTime)
{
    if (mAutoRotating)
    {
        mLastPickedNode = nullptr;
        return;
    }
    ReturnAllPiecesToRest();
    RefreshSpinning(false);
    mLastPickedNode = nullptr;
    InputMsg6009 moved;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &moved, KYN_MSG_SITE);
    const float dx = static_cast<float>(moved.dx);
    // A drag that turns round starts a new throw.
    if (mThrowWrite > 0)
    {
        const float previous = mThrowSamples[mThrowWrite - 1].movement;
        // A pause counts as turning round as well. After a movement of 4, both -2 and 0 empty the
        // ring, and the new value becomes its first sample.
        if ((previous < 0.0f && dx >= 0.0f) || (previous > 0.0f && dx <= 0.0f))
        {
            mThrowSamples.fill(ThrowSample{});
            mThrowWrite = 0;
        }
    }
    mThrowSamples[mThrowWrite] = ThrowSample{dx, frameTime};
    // The samples form a ring, so a long drag overwrites its oldest ones and the throw reflects
    // recent movement.
    mThrowWrite = (mThrowWrite + 1) % kThrowSamples;
}

float KynCreateWheel::SumOfReleaseSamples() const
{
    float sum = 0.0f;
    for (int32_t back = 0; back < 3; ++back)
        sum += mThrowSamples[Wrap(mThrowWrite - back, kThrowSamples)].movement;
    return sum;
}

int32_t KynCreateWheel::ReleaseDragDirection() const
{
    const float sum = SumOfReleaseSamples();
    return sum > 0.0f ? kTurnPositive : sum < 0.0f ? kTurnNegative : 0;
}

void KynCreateWheel::SceneUpdate_WhileScrolling_MouseReleased()
{
    if (mVelocity == 0.0f)
        RefreshSpinning(false);
    ClearPieceIdleFlags();
    SchedulePieceIdles();
    mLastPickedNode = nullptr;
    if (mAutoRotating || (mSwitching && !mExitRequested))
        return;
    // Too little movement at the moment of release is no throw, and the wheel just settles on a
    // slot.
    if (std::fabs(SumOfReleaseSamples()) <= kMotion.throwThreshold)
    {
        SettleWheel();
        return;
    }
    float movement = 0.0f;
    float time = 0.0f;
    // The whole ring is summed; entries not filled yet are zero and change neither total.
    for (const ThrowSample& sample : mThrowSamples)
    {
        movement += sample.movement;
        time += sample.frameTime;
    }
    // Emptied before the test for zero time, so that no sample leaks into the next throw.
    mThrowSamples.fill(ThrowSample{});
    mThrowWrite = 0;
    if (time == 0.0f)
        return;
    ResetDrag();
    // The throw speed is the average over the samples, not the last one. A movement of 60 over a
    // summed frame time of 0.1 gives 60 / 100 = 0.6 before the gain.
    AddVelocity(movement / (time * 1000.0f) * kMotion.throwGain);
}

void KynCreateWheel::CheckForMouseScroll()
{
    if (mAutoRotating || mEntering)
        return;
    InputMsg6006 focus;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &focus, KYN_MSG_SITE);
    // Scrolling waits for the focus and for all pieces, so a half-loaded wheel is not spun.
    if (!focus.hasFocus || !ArePiecesLoaded())
        return;
    InputMsg6009 moved;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &moved, KYN_MSG_SITE);
    // Without this return AddVelocity would call PlaySpinAnimation in frames where the mouse wheel
    // did not move.
    if (moved.wheel == 0)
        return;
    // The size is kept between wheelMin and wheelMax and the sign is preserved, so one small notch
    // still moves the wheel and a hard scroll cannot fling it.
    float a = static_cast<float>(moved.wheel) * kMotion.wheelGain;
    if (a > 0.0f && a < kMotion.wheelMin)
        a = kMotion.wheelMin;
    else if (a < 0.0f && a > -kMotion.wheelMin)
        a = -kMotion.wheelMin;
    else if (a > kMotion.wheelMax)
        a = kMotion.wheelMax;
    else if (a < -kMotion.wheelMax)
        a = -kMotion.wheelMax;
    AddVelocity(a);
}

void KynCreateWheel::SpinByKey(bool negative, bool released)
{
    // Handled before the checks below, so a key let go during a switch or exit still clears the
    // slow spin. The velocity stays, and ApplyFriction uses its other rate from then on.
    if (released)
    {
        mSlowSpin = false;
        return;
    }
    if (mSwitching || mExitRequested || mExiting)
        return;
    mSlowSpin = true;
    ResetIdleTimer();
    mIdlePlaying = false;
    // A wheel at the limit or above, in either direction, ignores the key until friction has
    // slowed it.
    if (std::fabs(mVelocity) < kMotion.keyLimit)
    {
        if (negative)
        {
            // Motion the other way is dropped first, so the key turns the wheel round at once
            // instead of merely slowing it.
            if (mVelocity > 0.0f)
                mVelocity = 0.0f;
            AddVelocity(-kMotion.keySpeed);
        }
        else
        {
            if (mVelocity < 0.0f)
                mVelocity = 0.0f;
            AddVelocity(kMotion.keySpeed);
        }
    }
}
