/*
 * Drives the avatar through game messages and its separate head, torso, legs and hair actors
 * directly: selection, grayscale, resting sequences, placement on scene dummies and random looks.
 * A selection change goes through ApplySelectionGrayscale, which posts render effects for the
 * pieces concerned and then sends the pieces back to rest. DeselectPiece marks the piece
 * animations as pending, and PollPendingPieceAnimations clears that mark once no piece is busy,
 * running a requested Randomize at that moment. Nothing here waits for a sequence, so the poll has
 * to be called repeatedly.
 */
#include "KynMannikMessages.h"
#include "KynSequenceClock.h"

#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/GetCurrentAnimation.h"
#include "gamemessages/ResetPrimaryAnimation.h"
#include "kynUISystem/KVUIScaleformScene.h"
#include "kyngame/KYNMannikColors.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynutil/KynRandom.h"

#include <algorithm>

namespace
{
constexpr float kGrayscalePriority = 0.65f;
constexpr int32_t kGrayscaleEffect = 3;
constexpr const char* kRestSequence = "idle_01";

struct PieceSequences
{
    const char* select;
    const char* deselect;
    // Name of the scene node whose world transform the piece takes in SnapPiecesToDummies.
    const char* dummy;
};
// By piece: head, torso, legs, hair.
constexpr PieceSequences kPieces[] = {
    {"cc_head_select", "cc_head_deselect", "cp_cc_dummy_head_04b"},
    {"cc_torso_select", "cc_torso_deselect", "cp_cc_dummy_torso_04b"},
    {"cc_legs_select", "cc_legs_deselect", "cp_cc_dummy_legs_04b"},
    {"cc_hair_select", "cc_hair_deselect", "cp_cc_dummy_hair_04b"},
};

// Also guards the index into kPieces, so the table's order has to follow the piece constants.
bool IsPiece(int32_t piece)
{
    return piece >= KynMannik::kHead && piece <= KynMannik::kHair;
}

// Busy: blending towards another sequence, or playing one that loops or has not yet run its length.
bool IsBusy(const NiActorManager* actor)
{
    // A missing actor counts as done, so it never holds up the pending animations.
    if (actor == nullptr)
    {
        return false;
    }
    // Asked before the current sequence is looked at: that one may have run out while the
    // requested one has not begun, and the piece would wrongly read as done.
    if (IsSequenceSwitchPending(*actor))
    {
        return true;
    }
    const NiActorManager::SequenceID current = actor->GetCurrentAnimation();
    const NiControllerSequence* sequence =
        current != NiActorManager::INVALID_SEQUENCE_ID ? actor->GetSequence(current) : nullptr;
    if (sequence == nullptr || sequence->GetState() == NiControllerSequence::INACTIVE)
    {
        return false;
    }
    // A non-looping sequence of length 2 that started at 10 is busy until its last update reaches
    // 12. A looping one is busy for as long as it stays active.
    return sequence->GetCycleType() == NiControllerSequence::LOOP || !HasSequenceRunItsLength(*sequence);
}
} // namespace

void KynMannik::SetAnimation(const std::u16string& animationID, float priority, float blendTime)
{
    GameMsgWrapper<BlendPrimaryAnimation> blend(mObjectID);
    blend.msg.animationID = animationID;
    blend.msg.fPriority = priority;
    blend.msg.fBlendTime = blendTime;
    blend.msg.fScale = 0.0f;
    SendToAvatar(blend);
}

void KynMannik::ResetAndPlayAnimation(const std::u16string& animationID)
{
    // The reset goes first; sent after the blend, it would arrive with the new animation already
    // requested.
    GameMsgWrapper<ResetPrimaryAnimation> reset(mObjectID);
    SendToAvatar(reset);
    SetAnimation(animationID, 0.0f, 0.0f);
}

bool KynMannik::GetWhetherPlayingGivenAnimation(const std::u16string& animationID)
{
    // The answer comes back inside the message: both IDs are read from it as soon as the send
    // returns.
    GameMsgWrapper<GetCurrentAnimation> current(mObjectID);
    SendToAvatar(current);
    return current.msg.primaryAnimationID == animationID || current.msg.secondaryAnimationID == animationID;
}

bool KynMannik::GetWhetherPlayingDefaultAnimation()
{
    // Only the primary animation counts here, unlike in GetWhetherPlayingGivenAnimation.
    GameMsgWrapper<GetCurrentAnimation> current(mObjectID);
    SendToAvatar(current);
    return current.msg.primaryAnimationID == u"login-default" || current.msg.primaryAnimationID == u"idle";
}

bool KynMannik::AnimationHasEnded()
{
    // Without an object the IDs could stay empty and read as an ended animation, so id 0 is
    // answered up front.
    if (mObjectID == 0)
    {
        return false;
    }
    GameMsgWrapper<GetCurrentAnimation> current(mObjectID);
    SendToAvatar(current);
    return current.msg.primaryAnimationID.empty() && current.msg.secondaryAnimationID.empty();
}

// Fast and slow variants alternate: four right turns going up from 1-2 round to 4-1, then four
// left turns going down from 1-4 to 4-3.
const std::array<const char16_t*, 16>& KynMannik::RotationAnimations()
{
    static const std::array<const char16_t*, 16> names = {
        u"turn_fast_rt_1-2", u"turn_slow_rt_1-2", u"turn_fast_rt_2-3", u"turn_slow_rt_2-3",
        u"turn_fast_rt_3-4", u"turn_slow_rt_3-4", u"turn_fast_rt_4-1", u"turn_slow_rt_4-1",
        u"turn_fast_lt_1-4", u"turn_slow_lt_1-4", u"turn_fast_lt_2-1", u"turn_slow_lt_2-1",
        u"turn_fast_lt_3-2", u"turn_slow_lt_3-2", u"turn_fast_lt_4-3", u"turn_slow_lt_4-3",
    };
    return names;
}

bool KynMannik::GetWhetherPlayingRotationAnimation()
{
    if (mObjectID == 0)
    {
        return false;
    }
    GameMsgWrapper<GetCurrentAnimation> current(mObjectID);
    SendToAvatar(current);
    for (const char16_t* name : RotationAnimations())
    {
        if (current.msg.primaryAnimationID == name || current.msg.secondaryAnimationID == name)
        {
            return true;
        }
    }
    return false;
}

// Naming no old piece repaints all four pieces, whatever state they were in, instead of only the
// two that a change between neighbours touches.
void KynMannik::SelectPiece(int32_t piece)
{
    mSelectedPiece = piece;
    ApplySelectionGrayscale(piece, kNoPiece);
}

// The pieces neighbour one another as hair, head, torso, legs. A step between neighbours repaints
// just those two; another change, such as head to legs, turns all four back to colour. If the
// current selection is none of the four, nothing changes and false is returned, so a first
// selection has to come through SelectPiece.
bool KynMannik::ChangeSelectedPiece(int32_t piece)
{
    if (piece == mSelectedPiece)
    {
        return false;
    }
    switch (mSelectedPiece)
    {
    case kHead:
        if (piece == kTorso || piece == kHair)
            ApplySelectionGrayscale(piece, kHead);
        else
            ApplySelectionGrayscale(kNoPiece, kNoPiece);
        break;
    case kTorso:
        if (piece == kLegs || piece == kHead)
            ApplySelectionGrayscale(piece, kTorso);
        else
            ApplySelectionGrayscale(kNoPiece, kNoPiece);
        break;
    case kLegs:
        if (piece == kTorso)
            ApplySelectionGrayscale(kTorso, kLegs);
        else
            ApplySelectionGrayscale(kNoPiece, kNoPiece);
        break;
    case kHair:
        if (piece == kHead)
            ApplySelectionGrayscale(kHead, kHair);
        else
            ApplySelectionGrayscale(kNoPiece, kNoPiece);
        break;
    default:
        return false;
    }
    mSelectedPiece = piece != kNoPiece ? piece : kNoPiece;
    return true;
}

void KynMannik::PlayOnPieces(const std::string& name)
{
    // Only the hair style in use plays, and style 0 plays none; PlayIdleOnPieces goes through the
    // actors of all the styles instead.
    if (mHairStyle != 0)
    {
        PlayPieceSequence(HairActor(mHairStyle), name);
    }
    PlayPieceSequence(mHeadActor, name);
    PlayPieceSequence(mTorsoActor, name);
    PlayPieceSequence(mLegsActor, name);
}

void KynMannik::PlaySelectAnimation()
{
    if (IsPiece(mSelectedPiece))
    {
        PlayOnPieces(kPieces[mSelectedPiece].select);
    }
}

// Leaves the selection and the pending mark as they are, unlike DeselectPiece.
void KynMannik::PlayDeselectAnimation()
{
    if (IsPiece(mSelectedPiece))
    {
        PlayOnPieces(kPieces[mSelectedPiece].deselect);
    }
}

// Animated, all the pieces play the old piece's deselect sequence and no grayscale effect is
// posted here. Otherwise colour returns at once and the actors are reset.
void KynMannik::DeselectPiece(bool animate)
{
    if (mSelectedPiece == kNoPiece)
    {
        return;
    }
    // Kept because the selection is cleared before the sequence name is looked up.
    const int32_t was = mSelectedPiece;
    mSelectedPiece = kNoPiece;
    if (animate)
    {
        if (IsPiece(was))
        {
            PlayOnPieces(kPieces[was].deselect);
        }
    }
    else
    {
        ApplySelectionGrayscale(kNoPiece, kNoPiece);
        ResetPieceActors();
    }
    // Set on both paths, but not when nothing was selected, since that case has already returned.
    mPieceAnimationsPending = true;
}

void KynMannik::SetPieceGrayscale(int32_t piece, bool on)
{
    switch (piece)
    {
    case kHead:
        AttachGrayscaleEffect(mHeadNode, on);
        break;
    case kTorso:
        AttachGrayscaleEffect(mTorsoNode, on);
        break;
    case kLegs:
        AttachGrayscaleEffect(mLegsNode, on);
        break;
    case kHair:
        AttachGrayscaleEffect(GetHairNode(), on);
        break;
    // A piece outside the four clears the grayscale everywhere, whatever the flag says.
    default:
        SetAllGrayscale(false);
        break;
    }
}

void KynMannik::SetAllGrayscale(bool on)
{
    for (NiNode* node : {GetHairNode(), mHeadNode.data(), mTorsoNode.data(), mLegsNode.data()})
    {
        AttachGrayscaleEffect(node, on);
    }
}

// With no old piece, selecting the torso greys hair, head and legs and colours the torso. Going
// from head to torso greys only the head and colours the torso; hair and legs keep the grey they
// got from the earlier selection.
void KynMannik::ApplySelectionGrayscale(int32_t newPiece, int32_t oldPiece)
{
    if (oldPiece == kNoPiece)
    {
        if (IsPiece(newPiece))
        {
            for (int32_t piece : {kHair, kHead, kTorso, kLegs})
            {
                SetPieceGrayscale(piece, piece != newPiece);
            }
        }
        else
        {
            SetAllGrayscale(false);
        }
    }
    else
    {
        // An old piece outside the four, like a new one, turns every piece back to colour.
        SetPieceGrayscale(oldPiece, IsPiece(oldPiece));
        // Has to come second: for a new piece outside the four it clears everything, including the
        // grey just given to the old piece.
        SetPieceGrayscale(newPiece, false);
    }
    PlayIdleOnPieces();
}

void KynMannik::PlayIdleOnPieces()
{
    // Hair styles not in use are sent to rest too, so one switched to later does not carry on with
    // an old sequence.
    for (const NiActorManagerPtr& hair : mHairActors)
    {
        PlayPieceSequence(hair, kRestSequence);
    }
    PlayPieceSequence(mHeadActor, kRestSequence);
    PlayPieceSequence(mTorsoActor, kRestSequence);
    PlayPieceSequence(mLegsActor, kRestSequence);
}

void KynMannik::AttachGrayscaleEffect(NiNode* node, bool on)
{
    if (node == nullptr)
    {
        return;
    }
    // Posted rather than sent, so the message is made on the heap and its ownership passes on with
    // the post.
    auto effect = std::make_unique<RenderNodeEffectMsg>();
    effect->node = node;
    effect->effectType = kGrayscaleEffect;
    // Turning grey fades from 0 to 1 over 0.25; turning back to colour goes from 1 to 0 with no
    // fade time.
    effect->effectTime = on ? 0.25f : 0.0f;
    effect->fadeStart = on ? 0.0f : 1.0f;
    effect->fadeEnd = on ? 1.0f : 0.0f;
    // The grayscale takes its lightness in the alpha field.
    effect->alpha = on ? 0.4f : 0.0f;
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kGrayscalePriority, std::move(effect), KYN_MSG_SITE);
}

void KynMannik::PlayPieceSequence(NiActorManager* actor, const std::string& name)
{
    if (actor == nullptr)
    {
        return;
    }
    // PlayOnPieces gives one name to all the pieces, so an actor without that sequence simply goes
    // on with what it plays. SetTargetAnimation only asks for the switch, which IsBusy sees as
    // pending until it begins.
    const NiActorManager::SequenceID id = actor->FindSequenceID(name);
    if (id != NiActorManager::INVALID_SEQUENCE_ID)
    {
        actor->SetTargetAnimation(id);
    }
}

void KynMannik::ShowAvatar()
{
    ToggleMannikVisibility(true);
    PlayIdle();
}

void KynMannik::ShowPieces()
{
    SetAnimation(u"tam_is_king", 0.0f, 0.0f);
    ToggleMannikVisibility(false);
}

// The pair holds the dummy first and the piece's node second, the reverse of the name. Either can
// be null, so callers test both.
std::pair<NiNode*, NiNode*> KynMannik::GetPieceAndDummy(KVUIScaleformScene* scene, int32_t piece) const
{
    if (mGameObjectOnly || !IsPiece(piece) || scene == nullptr)
    {
        return {nullptr, nullptr};
    }
    // Indexed by piece like kPieces, so the order must stay head, torso, legs, hair.
    NiNode* const nodes[] = {mHeadNode, mTorsoNode, mLegsNode, GetHairNode()};
    return {scene->FindNamedNode(kPieces[piece].dummy), nodes[piece]};
}

void KynMannik::SnapPiecesToDummies(KVUIScaleformScene* scene)
{
    if (mGameObjectOnly)
    {
        return;
    }
    for (int32_t piece : {kHead, kTorso, kLegs, kHair})
    {
        const auto [dummy, node] = GetPieceAndDummy(scene, piece);
        if (dummy != nullptr && node != nullptr)
        {
            // The dummy's world transform becomes the node's local one, so the two coincide only
            // while the node's parent adds no transform of its own.
            node->SetTranslate(dummy->GetWorldTranslate());
            node->SetRotate(dummy->GetWorldRotate());
        }
    }
}

bool KynMannik::ArePieceAnimationsPlaying() const
{
    if (mGameObjectOnly)
    {
        return false;
    }
    return IsBusy(HairActor(mHairStyle)) || IsBusy(mHeadActor) || IsBusy(mTorsoActor) || IsBusy(mLegsActor);
}

// Drops a requested Randomize without running it.
void KynMannik::ClearPendingPieceAnimations()
{
    mPieceAnimationsPending = false;
    mRandomizeRequested = false;
}

void KynMannik::PollPendingPieceAnimations()
{
    if (!mPieceAnimationsPending || ArePieceAnimationsPlaying())
    {
        return;
    }
    // Both marks are cleared before Randomize runs: it calls DeselectPiece, which may set the
    // pending mark again, and clearing afterwards would lose that.
    mPieceAnimationsPending = false;
    if (mRandomizeRequested)
    {
        mRandomizeRequested = false;
        Randomize();
    }
}

void KynMannik::ResetPieceActors()
{
    for (NiActorManager* actor : {mHeadActor.data(), mTorsoActor.data(), mLegsActor.data()})
    {
        if (actor != nullptr)
        {
            actor->Reset();
        }
    }
    // Starts at 1 because style 0 has no hair to play, as in PlayOnPieces.
    for (int32_t style = 1; style < kHairStyles; ++style)
    {
        if (NiActorManager* hair = HairActor(style))
        {
            hair->Reset();
        }
    }
}

int32_t KynMannik::PickRandomChoice(int32_t kind, int32_t group) const
{
    const std::vector<int32_t>& choices = Colours().GetChoiceList(kind, group);
    // Tested before the draw, since size() - 1 on an empty list would wrap round to a huge bound.
    // The 0 returned is then applied like a drawn choice.
    if (choices.empty())
    {
        return 0;
    }
    // RandInt includes its bound: a list of 5 draws an index from 0 to 4.
    return choices[KynRandom::Get().RandInt(static_cast<uint32_t>(choices.size() - 1))];
}

void KynMannik::ApplyRandomLooks()
{
    // Maps the draw to a group: 0 gives 1, 1 gives 2 and 2 gives 0. All the looks below come from
    // this one group.
    static constexpr int32_t kGroupOfDraw[] = {1, 2, 0};
    const int32_t group = kGroupOfDraw[KynRandom::Get().RandInt(2)];
    const KYNMannikColors& colours = Colours();
    constexpr int32_t kHairPart = 3;
    constexpr int32_t kLegsPart = 2;
    constexpr int32_t kTorsoPart = 1;
    // One choice per kind, drawn in the order the looks are applied.
    const int32_t hairStyle = PickRandomChoice(2, group);
    SetHairStyle(hairStyle);
    const int32_t hairColour = PickRandomChoice(3, group);
    SetHairColor(hairColour, colours.GetColorIndex(hairColour, kHairPart));
    // The torso texture and face styles pass -1 where the colours pass an index looked up from the
    // drawn id.
    SetTorsoTexture(PickRandomChoice(0, group), -1);
    const int32_t torsoColour = PickRandomChoice(1, group);
    SetTorsoColor(torsoColour, colours.GetColorIndex(torsoColour, kTorsoPart));
    const int32_t legsColour = PickRandomChoice(4, group);
    SetLegsColor(legsColour, colours.GetColorIndex(legsColour, kLegsPart));
    SetEyebrowsStyle(PickRandomChoice(5, group), -1);
    SetEyesStyle(PickRandomChoice(6, group), -1);
    SetMouthStyle(PickRandomChoice(7, group), -1);
    // Once, after eyebrows, eyes and mouth are all set.
    RefreshFaceDecals();
}

void KynMannik::Randomize()
{
    if (mGlass)
    {
        return;
    }
    DeselectPiece(false);
    // DeselectPiece returns early when nothing is selected, so the actors are reset here in either
    // case.
    ResetPieceActors();
    ToggleMannikVisibility(false);
    SetHeadColor(0);
    ApplyRandomLooks();
    ToggleMannikVisibility(true);
}
