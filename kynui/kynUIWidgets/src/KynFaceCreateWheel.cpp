/*
 * Runs a wheel of face pieces whose designs are the render textures of movie streams, put on a
 * named decal node of each piece. The streams are loaded when a wheel is built; LoadStyleChoices
 * then resets the wheel, works out which design each slot shows and asks for the piece models, and
 * OnPieceLoaded paints and enters each one as it arrives. The eyebrow, eye and mouth wheels supply
 * the movie, model path, node name and design count. When a drag is released, GetSettleDirection
 * stores a target rotation that ShouldSnapNow later tests.
 */
#include "kynUIWidgets/KynFaceCreateWheel.h"

#include "KynPiecePaint.h"
#include "KynWheelDesigns.h"

#include "kynUIGfx/FxPlaybackManager.h"
#include "kyngame/KYNMannikColors.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kFaceRenderPass = 26;
constexpr const char* kEnterSequence = "cp_cc_faces_down";
constexpr const char* kRaiseSequence = "cp_cc_faces_up";
// Less than this part of a slot from the snap target, a release settles there whatever the drag's direction.
constexpr float kSettleNear = 0.1f;

constexpr float kFaceEdgeGains[3] = {5.25e-06f, 5.25e-07f, 5.25e-08f};
constexpr float kFaceSpeedGains[6] = {0.00025f, 0.00029f, 0.0003f, 0.000305f, 0.00031f, 0.00032f};

float WrapTurn(float r)
{
    // Rotations are counted in whole turns, and this folds them back into one turn: 1.2 becomes
    // 0.2 and -0.05 becomes 0.95.
    return r - std::floor(r);
}
} // namespace

KynFaceCreateWheel::KynFaceCreateWheel(int32_t slotCount, KYNInterfaceTable* table,
                                       const KYNMannikColors* colours, FxPlaybackManager* player)
    : KynCreateWheel(slotCount, table), mColours(colours), mPlayer(player)
{
    SequenceNames names;
    // The front piece keeps still when the others rise.
    names.raise = kRaiseSequence;
    SetSequenceNames(names);
}

KynFaceCreateWheel::~KynFaceCreateWheel()
{
    if (mPlayer != nullptr)
    {
        // The streams leave the player before the list is cleared, since the list is what says
        // which ones to remove.
        for (const FxPlayStreamPtr& stream : mPlayStreams)
            mPlayer->RemoveStream(stream);
    }
    mPlayStreams.clear();
}

const KYNMannikColors& KynFaceCreateWheel::Colours() const
{
    // Colours handed to the constructor take precedence; without them the shared instance is used.
    return mColours != nullptr ? *mColours : KYNMannikColors::Instance();
}

void KynFaceCreateWheel::InitializePlayStreams(const char* movie, const char* function,
                                               const char16_t* designTable)
{
    // Replaces the whole list. The index in it is the design number that SetPieceStyle looks up.
    mPlayStreams =
        KynWheelDesigns::LoadDesignStreams(Table(), mPlayer != nullptr, movie, function, designTable, false);
}

void KynFaceCreateWheel::PlayEnterAnimation(int32_t piece)
{
    // mEntering is set only for a piece on the wheel, so a bad index cannot leave the wheel
    // entering with nothing in motion.
    if (piece >= 0 && piece <= mSlotCount - 1)
    {
        mEntering = true;
        PlayPieceSequence(piece, kEnterSequence, true, 1.0f);
    }
}

// The plain face wheel requests no models, so the loading loop in LoadStyleChoices does nothing
// until a derived wheel overrides this.
void KynFaceCreateWheel::LoadWheelChoiceKFM(const std::u16string&, int32_t, int32_t) {}

std::u16string KynFaceCreateWheel::GetWheelChoiceKFMPath()
{
    return {};
}

void KynFaceCreateWheel::RequestFacePiece(const std::u16string& path, int32_t piece, bool resourceManagerHandling)
{
    ResMgrRequestResourceMsg request;
    request.renderPass = kFaceRenderPass;
    request.mainThreadProcessing = resourceManagerHandling;
    SendPieceRequest(request, path, piece, -1);
}

void KynFaceCreateWheel::RotateWheelUnderMouse(float, float movement)
{
    RotateUnderMouse(movement, kFaceEdgeGains, kFaceSpeedGains);
}

// Chooses where a released wheel comes to rest and returns the way to turn. It also stores the
// target for ShouldSnapNow, so it has to run first.
int32_t KynFaceCreateWheel::GetSettleDirection()
{
    const int32_t snap = GetSnapDirection();
    const int32_t drag = ReleaseDragDirection();
    if (snap == 0 || drag == 0)
    {
        // Targets lie within one turn from 0 upwards, so -1 can stand for no target.
        mSettleTarget = -1.0f;
        return 0;
    }
    const float s = SlotAngle();
    const float distance = std::fabs(SnapDistance());
    if (snap == drag || distance / s < kSettleNear)
    {
        mSettleTarget = SnapTarget();
        return snap;
    }
    // The drag ran against the snap direction: settle on the next slot the drag's way.
    const float rest = s - distance;
    if (snap == kTurnPositive)
    {
        mSettleTarget = WrapTurn(mRotation - rest);
        return kTurnNegative;
    }
    mSettleTarget = WrapTurn(mRotation + rest);
    return kTurnPositive;
}

// Tells whether the wheel has reached or crossed the target in the direction it is turning. At
// zero velocity the answer is false.
bool KynFaceCreateWheel::ShouldSnapNow()
{
    if (mSettleTarget < 0.0f)
        return false;
    const float b = mSettleTarget;
    const float r = mRotation;
    // Compares the two along the shorter way round, so that the jump from 1 to 0 does no harm.
    // With a target of 0.95 and a rotation of 0.02 the difference is 0.93, at least half a turn,
    // so the target counts as passed.
    const bool passed = (r >= b && r - b < 0.5f) || (r < b && b - r >= 0.5f);
    return (mVelocity > 0.0f && passed) || (mVelocity < 0.0f && !passed);
}

void KynFaceCreateWheel::SetPieceStyle(int32_t piece, int32_t choice)
{
    const int32_t m = GetChoiceCount();
    if (mSlotCount < 1 || m < 1)
        return;
    // A choice outside the range falls back to the first design instead of leaving the piece
    // unpainted.
    if (choice < 0 || choice >= m)
        choice = 0;
    if (piece < 0 || piece >= mSlotCount)
    {
        GetKynLogger().LogF(4, u"KynFaceCreateWheel: Attempting to SetPieceStyle with invalid index (index %d, "
                               u"choices %d)",
                            piece, mSlotCount);
        return;
    }
    NiNode* node = mPieceNodes[piece];
    if (node == nullptr)
        return;
    NiAVObject* decal = node->GetObjectByName(GetDecalNodeName());
    // A design without a stream leaves the piece's texture as it is.
    if (decal != nullptr && static_cast<size_t>(choice) < mPlayStreams.size())
        ReplaceTexturing(decal, mPlayStreams[static_cast<size_t>(choice)]->GetRenderTexture());
    // In Gamebryo a changed property takes effect on the geometry below a node only after this
    // call.
    node->UpdateProperties();
}

void KynFaceCreateWheel::OnPieceLoaded(int32_t piece, int32_t tag)
{
    if (piece > mSlotCount)
        return;
    // Paints before the entering starts. With a choice index of 5 and 7 choices, piece 3 shows
    // design 1.
    SetPieceStyle(piece, (piece + mChoiceIndex) % GetChoiceCount());
    // Names the base class so that its handling runs without calling this override again.
    KynCreateWheel::OnPieceLoaded(piece, tag);
    PlayEnterAnimation(piece);
}

void KynFaceCreateWheel::InitChoiceCount()
{
    // One choice keeps the modulo in LoadStyleChoices from dividing by zero; the derived wheels
    // put their own count here.
    mChoiceCount = 1;
}

// While the wheel settles or turns by itself the request stays set, so a later call can still drop
// it.
void KynFaceCreateWheel::ContinuePendingExit()
{
    // The face create scene starts the exit itself: only the request is dropped.
    if (mExitRequested && !mSettling && !mAutoRotating)
        mExitRequested = false;
}

float KynFaceCreateWheel::GetSnapBackFraction()
{
    return 0.25f;
}

// Sets a piece's alpha by its place at the open ends of the wheel, so that pieces fade in and out
// as it turns. Slots away from both ends stay opaque.
void KynFaceCreateWheel::FadePiece(int32_t piece)
{
    if (mSlotCount == 0 || !ValidPiece(piece) || mPieceNodes[piece] == nullptr)
        return;
    const FadeSlots slots = GetFadeSlots();
    const int32_t n = mSlotCount;
    const float f = slots.f;
    const int32_t first = slots.first;
    const int32_t second = (first + 1) % n;
    const int32_t last = slots.last;
    const int32_t beforeLast = slots.beforeLast;
    // Steps one slot back round the ring, from slot 0 to slot n - 1.
    const int32_t beforeBeforeLast = beforeLast == 0 ? n - 1 : beforeLast - 1;
    // With f at 0.3 the first slot gets 0.3, the second 0.6, the last 0, the one before it 0.5 and
    // the next one inwards 1. The two ends mirror each other, one using f and the other 1 - f. If
    // two of these slots fall on the same piece in a small wheel, the earlier test wins.
    float alpha = 1.0f;
    if (piece == first)
        alpha = std::min(f, 0.5f);
    else if (piece == last)
        alpha = 0.0f;
    else if (piece == beforeLast)
        alpha = std::min(1.0f - f, 0.5f);
    else if (piece == second)
        alpha = std::clamp(2.0f * f, 0.5f, 1.0f);
    else if (piece == beforeBeforeLast)
        alpha = std::clamp(2.0f * (1.0f - f), 0.5f, 1.0f);
    PostFade(piece, alpha);
}

void KynFaceCreateWheel::LoadColorChoices()
{
    // Face pieces have designs but no separate colours, so both displays are the same.
    LoadStyleChoices();
}

void KynFaceCreateWheel::LoadStyleChoices()
{
    const int32_t n = mSlotCount;
    ResetWheel();
    // Must be set before InitChoiceCount, because the derived wheels refresh their count only
    // while the display is 0.
    mDisplay = 0;
    InitChoiceCount();
    const int32_t m = GetChoiceCount();
    // Chooses slot 0's design so that the middle slot shows the current style. With 12 designs, 5
    // slots and style 1 the index is 11, and slot 2 shows (2 + 11) % 12 = 1. The second modulo is
    // for wheels with few designs: 2 designs, 7 slots and style 0 give -1 first, then 1.
    mChoiceIndex = n > 0 ? ((mStyleIndex + m - n / 2) % m + m) % m : 0;
    const std::u16string path = GetWheelChoiceKFMPath();
    for (int32_t i = 0; i < n; ++i)
        LoadWheelChoiceKFM(path, i, -1);
}

// Only stores the selection and ignores the colour; the pieces change when LoadStyleChoices next
// reads mStyleIndex.
void KynFaceCreateWheel::SetCurrentChoice(int32_t, int32_t styleIndex)
{
    mColourIndex = 0;
    const int32_t streams = static_cast<int32_t>(mPlayStreams.size());
    mStyleIndex = styleIndex > streams ? streams : styleIndex;
}

std::string KynFaceCreateWheel::GetDecalNodeName()
{
    return {};
}

NiTexture* KynFaceCreateWheel::GetDecalTextureSource(int32_t)
{
    return nullptr;
}

// The three face wheels.

namespace
{
int32_t ValidRows(const KYNMannikColors& colours, KYNMannikColors::DecalTable table)
{
    return colours.GetDecalRecord(table).validRows;
}
} // namespace

// The base constructor has stored the table and player by the time the streams are loaded, which
// InitializePlayStreams relies on.
KynEyebrowsCreateWheel::KynEyebrowsCreateWheel(int32_t slotCount, KYNInterfaceTable* table,
                                               const KYNMannikColors* colours, FxPlaybackManager* player)
    : KynFaceCreateWheel(slotCount, table, colours, player)
{
    InitializePlayStreams("textures/mannik/Brows_Animation.swf", "_root.ChangeEyebrowsDynamicLoadCC",
                          u"MannikDecals_EyeBrows");
}

void KynEyebrowsCreateWheel::LoadWheelChoiceKFM(const std::u16string& path, int32_t piece, int32_t)
{
    // The eyebrows leave the resource manager's own handling of the loaded actor on.
    RequestFacePiece(path, piece, true);
}

std::u16string KynEyebrowsCreateWheel::GetWheelChoiceKFMPath()
{
    return u"animations\\character-create\\face\\cc_eyebrows.kfm";
}

void KynEyebrowsCreateWheel::InitChoiceCount()
{
    // On another display the earlier count is kept.
    if (mDisplay == 0)
        mChoiceCount = ValidRows(Colours(), KYNMannikColors::kEyeBrowTable);
}

std::string KynEyebrowsCreateWheel::GetDecalNodeName()
{
    // Has to match a node in the eyebrow model: SetPieceStyle looks it up by this name and leaves
    // the texture alone if it is not found.
    return "eyebrows_ScalePivot";
}

KynEyesCreateWheel::KynEyesCreateWheel(int32_t slotCount, KYNInterfaceTable* table,
                                       const KYNMannikColors* colours, FxPlaybackManager* player)
    : KynFaceCreateWheel(slotCount, table, colours, player)
{
    InitializePlayStreams("textures/mannik/Eyes_Animation", "_root.ChangeEyesDynamicLoadCC", u"MannikDecals_Eyes");
}

void KynEyesCreateWheel::LoadWheelChoiceKFM(const std::u16string& path, int32_t piece, int32_t)
{
    // Passes false for the resource manager's own handling, unlike the eyebrows.
    RequestFacePiece(path, piece, false);
}

std::u16string KynEyesCreateWheel::GetWheelChoiceKFMPath()
{
    return u"animations\\character-create\\face\\cc_eyes.kfm";
}

void KynEyesCreateWheel::InitChoiceCount()
{
    if (mDisplay == 0)
        mChoiceCount = ValidRows(Colours(), KYNMannikColors::kEyeTable);
}

std::string KynEyesCreateWheel::GetDecalNodeName()
{
    // The node in the eye model that receives the stream's texture.
    return "eyes_ScalePivot";
}

KynMouthCreateWheel::KynMouthCreateWheel(int32_t slotCount, KYNInterfaceTable* table,
                                         const KYNMannikColors* colours, FxPlaybackManager* player)
    : KynFaceCreateWheel(slotCount, table, colours, player)
{
    // The movie, the function and the design table belong together: the row order of the table
    // decides which design an index means.
    InitializePlayStreams("textures/mannik/Mouths_Animation", "_root.ChangeMouthDynamicLoadCC",
                          u"MannikDecals_Mouths");
}

void KynMouthCreateWheel::LoadWheelChoiceKFM(const std::u16string& path, int32_t piece, int32_t)
{
    RequestFacePiece(path, piece, false);
}

std::u16string KynMouthCreateWheel::GetWheelChoiceKFMPath()
{
    return u"animations\\character-create\\face\\cc_mouth.kfm";
}

void KynMouthCreateWheel::InitChoiceCount()
{
    // The valid rows of the mouth table bound the choices that SetPieceStyle accepts.
    if (mDisplay == 0)
        mChoiceCount = ValidRows(Colours(), KYNMannikColors::kMouthTable);
}

std::string KynMouthCreateWheel::GetDecalNodeName()
{
    return "mouth_ScalePivot";
}
