// The spins, stops, walks and entering of the part wheels that have them, by their sequence names.
#include "kynUIWidgets/KynCreateWheel.h"

#include "kynutil/KynRandom.h"

#include <cmath>

namespace
{
// Applied to the walk loops alone; the start and end sequences are played without it.
constexpr float kWalkLoopFrequency = 0.6f;
constexpr float kStrafeSpeedUnit = 0.4f;
constexpr float kFlopSpeed = 0.8f;
constexpr float kStrafeSpeed = 0.3f;

// 0 for the left (direction 1), 1 for the right (direction 2), -1 for neither.
int32_t Side(int32_t direction)
{
    // The result indexes the two-entry side arrays of a walking set, so callers test for -1 before
    // they use it.
    return direction == KynCreateWheel::kTurnNegative ? 0 : direction == KynCreateWheel::kTurnPositive ? 1 : -1;
}
} // namespace

// Builds one sequence name from prefix, motion and side and plays it on all slots. With the prefix
// "legs_" and unswapped sides, a velocity of 0.5 gives "legs_strafe_02_rt" and -1.0 gives
// "legs_flop_loop_lt". A speed of exactly 0.8 still strafes.
void KynCreateWheel::PlayWalkingSpin(const WalkingSet& set)
{
    const float v = mVelocity;
    if (v == 0.0f)
    {
        mSpinAnimationState = kSpinNone;
        return;
    }
    std::string name = set.spinPrefix;
    const float speed = std::fabs(v);
    if (speed > kFlopSpeed)
    {
        name += "flop_loop_";
        mSpinAnimationState = kSpinFlop;
    }
    else if (speed >= kStrafeSpeed)
    {
        name += "strafe_02_";
        mSpinAnimationState = kSpinStrafe;
    }
    const bool strafing = mSpinAnimationState == kSpinStrafe;
    // Swapping turns round the strafes alone: for a velocity above 0 a swapped strafe goes left,
    // while a swapped flop still goes right.
    const bool left = set.strafeSidesSwapped ? (v > 0.0f) == strafing : v < 0.0f;
    name += left ? "lt" : "rt";
    for (int32_t i = 0; i < mSlotCount; ++i)
        PlayPieceSequence(i, name, false, 1.0f);
}

void KynCreateWheel::UpdateWalkingSpinSpeed(const WalkingSet& set)
{
    static const char* const kFamilies[] = {"strafe_01_", "strafe_02_", "strafe_03_", nullptr, "strafe_04_"};
    const float v = mVelocity;
    // The range test must come before the table lookup. The null entry at 3 stands for a state
    // that has no strafe to adjust.
    if (v == 0.0f || mSpinAnimationState < 0 || mSpinAnimationState > 4 || kFamilies[mSpinAnimationState] == nullptr)
        return;
    const std::string name = std::string(set.spinPrefix) + kFamilies[mSpinAnimationState] + (v > 0.0f ? "rt" : "lt");
    for (int32_t i = 0; i < mSlotCount; ++i)
    {
        NiActorManager* actor = mPieceModels[i];
        if (actor == nullptr)
            continue;
        // Changes the tempo without starting the sequence again: a velocity of 0.6 gives frequency
        // 1.5, and -0.2 gives 0.5.
        if (NiControllerSequence* sequence = actor->GetSequence(actor->FindSequenceID(name)))
            sequence->SetFrequency(std::fabs(v) / kStrafeSpeedUnit);
    }
}

void KynCreateWheel::PlayWalkingStop(const WalkingSet& set)
{
    ClearSpinState();
    if (mSpinAnimationState == kSpinStrafe)
    {
        for (int32_t i = 0; i < mSlotCount; ++i)
        {
            if (NiActorManager* actor = mPieceModels[i])
                actor->SetTargetAnimation(actor->FindSequenceID(set.strafeRest));
        }
        mSpinAnimationState = kSpinNone;
    }
    else if (mSpinAnimationState == kSpinFlop)
    {
        mSpinAnimationState = kSpinNone;
        // The wheel waits for the flop's end before anything else runs.
        PlayAllPiecesSequence(std::string(set.flop) + (mVelocity < 0.0f ? "_lt_end" : "_rt_end"), true);
        mWaitingForAnimations = true;
    }
    else
    {
        mSpinAnimationState = kSpinNone;
    }
}

void KynCreateWheel::PlayWalkStart(const WalkingSet& set)
{
    const int32_t side = Side(mAutoRotationDirection);
    // True only when a start sequence is really played, so no direction means there is no start to
    // wait for.
    mStartWalkPlaying = side >= 0;
    if (side >= 0)
        PlayAllPiecesSequence(set.walkStart[side], true);
}

void KynCreateWheel::PlayWalkLoop(const WalkingSet& set)
{
    mLoopWalkPlaying = true;
    const int32_t side = Side(mAutoRotationDirection);
    if (side < 0)
        return;
    // The variant is drawn anew for each slot, so neighbouring pieces can walk differently.
    for (int32_t i = 0; i < mSlotCount; ++i)
        PlayPieceSequence(i, set.walkLoops[side][KynRandom::Get().RandInt(1)], true, kWalkLoopFrequency);
}

void KynCreateWheel::PlayWalkEnd(const WalkingSet& set)
{
    // The side comes from mEndWalkState here, not from mAutoRotationDirection as in the start and
    // the loop.
    const int32_t side = Side(mEndWalkState);
    mEndWalkPlaying = side >= 0;
    if (side >= 0)
        PlayAllPiecesSequence(set.walkEnd[side], true);
}

void KynCreateWheel::PlaySelectOrDrop(int32_t piece, const std::string& select, const std::string& drop,
                                      bool selectMiddle, bool resetMiddle)
{
    const int32_t middle = mSlotCount / 2;
    mEntering = true;
    if (piece == middle && selectMiddle)
    {
        PlayPieceSequence(piece, select, resetMiddle, 1.0f);
        return;
    }
    // With 7 slots the middle is 3: pieces 2 to 4 count as beside it and drop with "-middle", the
    // others with "-outer". Piece 3 gets here only when selectMiddle is false.
    const bool beside = piece == middle - 1 || piece == middle + 1 || piece == middle;
    PlayPieceSequence(piece, drop + (beside ? "-middle" : "-outer"), true, 1.0f);
}

void KynCreateWheel::PaintThenEnter(int32_t piece, int32_t tag)
{
    const int32_t m = GetChoiceCount();
    if (piece > mSlotCount || m < 1)
        return;
    // Painted before it enters, so the piece does not appear in the wrong colour. With a choice
    // index of 5 and 6 choices, piece 2 gets choice 1.
    ApplyChoiceToPiece(piece, (piece + mChoiceIndex) % m, -1);
    // The class name in the call matters: the legs wheel's own OnPieceLoaded calls this method, so
    // a call that reached that version would never end.
    KynCreateWheel::OnPieceLoaded(piece, tag);
    PlayEnterAnimation(piece);
}
