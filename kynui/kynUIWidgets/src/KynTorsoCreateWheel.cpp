/*
 * Runs a wheel of torso pieces on top of KynCreateWheel, each piece textured with a design movie
 * rendered by its stream. The constructor loads the streams and gives the base its sequence names.
 * LoadStyleChoices and LoadColorChoices first redraw the streams, with one design per stream or
 * one colour per stream, and then load the pieces; ApplyChoiceToPiece puts the texture of the
 * stream at the choice's index on a piece. The streams are shared by both displays, so they have
 * to be redrawn whenever the wheel changes from one to the other.
 */
#include "kynUIWidgets/KynTorsoCreateWheel.h"

#include "KynPiecePaint.h"
#include "KynWheelDesigns.h"

#include "kynUIGfx/FxPlaybackManager.h"
#include "kynUIWidgets/KynMannik.h"
#include "kyngame/KYNMannikColors.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr const char16_t* kDesignTable = u"MannikDecals_Torsos";
constexpr const char* kTorsoActor = "animations\\character-create\\torsos\\cc_torso.kfm";
// The skin colour the streams are drawn with.
constexpr int32_t kSkinColourID = 2;

// Static because the wheel is given its address, which has to outlive every wheel. Paired entries
// hold the left walk first, then the right.
const KynCreateWheel::WalkingSet& TorsoWalks()
{
    static const KynCreateWheel::WalkingSet set = {
        "torso_",
        true,
        "cc_torso_idle_02",
        "cc_torso_flop",
        {"cc_torso_walk_lt_start", "cc_torso_walk_rt_start"},
        {{"cc_torso_walk_lt_01_loop", "cc_torso_walk_lt_01_loop"},
         {"cc_torso_walk_rt_01_loop", "cc_torso_walk_rt_01_loop"}},
        {"cc_torso_walk_lt_end", "cc_torso_walk_rt_end"},
    };
    return set;
}
} // namespace

KynTorsoCreateWheel::KynTorsoCreateWheel(int32_t slotCount, KYNInterfaceTable* table,
                                         const KYNMannikColors* colours, FxPlaybackManager* player)
    : KynCreateWheel(slotCount, table), mColours(colours), mPlayer(player)
{
    // Without a player no streams are loaded, and the pieces keep their own texturing.
    mPlayStreams = KynWheelDesigns::LoadDesignStreams(Table(), mPlayer != nullptr, "textures/mannik/torsos",
                                                      "_root.ChangeTorsoDynamicLoad", kDesignTable, true);
    // Empty until ChooseRestSequences fills them; ReturnPieceToRest does nothing for an empty
    // name.
    mRestSequences.fill(std::string());
    SequenceNames names;
    names.raise = "cc_torso_raise";
    names.deselect = "cc_torso_deselect";
    names.cameraUp = "cam_torsos_up";
    names.logUp = "log_modes_torsos_up";
    names.logDown = "log_torso_modes_down";
    SetSequenceNames(names);
    SetWalkingSet(&TorsoWalks());
}

KynTorsoCreateWheel::~KynTorsoCreateWheel()
{
    // The streams are taken off the player before the wheel lets go of its own references to them.
    if (mPlayer != nullptr)
    {
        for (const FxPlayStreamPtr& stream : mPlayStreams)
            mPlayer->RemoveStream(stream);
    }
    mPlayStreams.clear();
}

// Falls back to the shared colours when the wheel was given none.
const KYNMannikColors& KynTorsoCreateWheel::Colours() const
{
    return mColours != nullptr ? *mColours : KYNMannikColors::Instance();
}

void KynTorsoCreateWheel::PlayEnterAnimation(int32_t piece)
{
    PlaySelectOrDrop(piece, "cc_torso_select", "cc_torso_drop", !mSwitching, true);
}

void KynTorsoCreateWheel::ChooseIdleVariant()
{
    mIdleVariant = static_cast<int32_t>(KynRandom::Get().RandInt(0));
    mIdleMode = 2;
}

void KynTorsoCreateWheel::ReturnPieceToRest(int32_t piece)
{
    if (ValidPiece(piece) && !mRestSequences[piece].empty())
        PlayPieceSequence(piece, mRestSequences[piece], false, 1.0f);
}

std::u16string KynTorsoCreateWheel::GetWheelChoiceKFMPath()
{
    return StringToWString(kTorsoActor);
}

std::string KynTorsoCreateWheel::GetPositionIdleSequence(int32_t position)
{
    if (position < 0 || position >= kMaxSlots)
        return {};
    char name[32];
    // Sequence names count from 1, so position 0 gives cc_torso_dance_01.
    std::snprintf(name, sizeof(name), "cc_torso_dance_%02d", position + 1);
    return name;
}

void KynTorsoCreateWheel::ApplyChoiceToPiece(int32_t piece, int32_t choice, int32_t)
{
    if (!ValidPiece(piece) || mPieceNodes[piece] == nullptr)
        return;
    NiNode* node = mPieceNodes[piece];
    NiAVObject* torso = node->GetObjectByName("cc_torso");
    // A choice with no stream of its own leaves the piece's texturing as it is.
    if (torso != nullptr && choice >= 0 && static_cast<size_t>(choice) < mPlayStreams.size())
    {
        FxPlayStream* stream = mPlayStreams[static_cast<size_t>(choice)];
        ReplaceTexturing(torso, stream->GetRenderTexture());
        // DrawStream gives the movies one fixed skin colour; here the movie is told the skin
        // colour of the secondary choice instead.
        KynWheelDesigns::InvokeText(
            stream, "_root.ReplaceSkinColor",
            KynMannik::PackedColorText(KynMannik::GetPackedColorForKind(mSecondaryChoice, 0, &Colours())));
    }
    // A newly attached property reaches the geometry only through this update, so it has to follow
    // the texture change.
    node->UpdateProperties();
}

void KynTorsoCreateWheel::SetPieceStyle(int32_t piece, int32_t choice)
{
    ApplyChoiceToPiece(piece, choice, -1);
}

void KynTorsoCreateWheel::PlayPieceIdle(int32_t piece)
{
    PlayPieceSequence(piece, "cc_torso_idle_03", true, 1.0f);
}

void KynTorsoCreateWheel::OnPieceLoaded(int32_t piece, int32_t tag)
{
    PaintThenEnter(piece, tag);
}

// The count depends on mDisplay: 1 counts colours, 0 counts design streams, and other values leave
// it unchanged.
void KynTorsoCreateWheel::InitChoiceCount()
{
    if (mDisplay == 1)
        mChoiceCount = KynMannik::GetTorsoColorCount(&Colours());
    else if (mDisplay == 0)
        mChoiceCount = static_cast<int32_t>(mPlayStreams.size());
}

void KynTorsoCreateWheel::ChooseRestSequences()
{
    for (std::string& rest : mRestSequences)
        rest = ChooseRestSequence();
}

std::string KynTorsoCreateWheel::ChooseRestSequence()
{
    // The draw is 0 or 1, made separately for each slot, so neighbouring pieces can rest
    // differently.
    return KynRandom::Get().RandInt(1) == 1 ? "cc_torso_idle_01" : "cc_torso_idle_02";
}

// Reads the whole design table again on each call, and DrawStream calls it once per stream. An id
// with no row, or only rows without a path, gives an empty path.
std::u16string KynTorsoCreateWheel::GetDecalPathFromID(int32_t id)
{
    for (const KynWheelDesigns::DesignRow& row : KynWheelDesigns::ReadDesignRows(Table(), kDesignTable))
    {
        if (row.id == id && !row.path.empty())
            return row.path;
    }
    return {};
}

void KynTorsoCreateWheel::DrawStream(FxPlayStream& stream, int32_t shirtColourID, int32_t designID)
{
    const KYNMannikColors& colours = Colours();
    KynWheelDesigns::InvokeText(&stream, "_root.ReplaceSkinColor",
                                KynMannik::PackedColorText(KynMannik::GetPackedColorByID(kSkinColourID, &colours)));
    KynWheelDesigns::InvokeText(&stream, "_root.ReplaceShirtColor",
                                KynMannik::PackedColorText(KynMannik::GetPackedColorByID(shirtColourID, &colours)));
    KynWheelDesigns::InvokeText(&stream, "_root.UpdateTorso", WStringToString(GetDecalPathFromID(designID)));
    // Advancing by no time lets the movie take in the new colours and design without moving on;
    // only then is it rendered into its texture.
    stream.AdvanceMovie(0.0f);
    stream.Render(false, true);
}

namespace
{
int32_t DesignAt(const KYNMannikColors& colours, int32_t index)
{
    const std::vector<int32_t>& ids = colours.GetDecalRecord(KYNMannikColors::kTorsoTable).ids;
    return index >= 0 && static_cast<size_t>(index) < ids.size() ? ids[static_cast<size_t>(index)] : -1;
}
} // namespace

void KynTorsoCreateWheel::UpdatePlayStreamsForStyles()
{
    const int32_t shirt = KynWheelDesigns::ColourIDAt(Colours(), KynWheelDesigns::kTorsoPart, mColourIndex);
    // Stream k is redrawn with the k-th design id of the colour data, whatever design it was
    // loaded with.
    for (size_t k = 0; k < mPlayStreams.size(); ++k)
        DrawStream(*mPlayStreams[k], shirt, DesignAt(Colours(), static_cast<int32_t>(k)));
}

void KynTorsoCreateWheel::UpdatePlayStreamsForColors()
{
    // With no colours at all the entry stays -1, which ColourIDAt turns into kUnknownColour; this
    // also keeps the remainder from dividing by zero.
    const int32_t colourCount = KynWheelDesigns::ColourCount(Colours(), KynWheelDesigns::kTorsoPart);
    const int32_t design = DesignAt(Colours(), mStyleIndex);
    for (size_t k = 0; k < mPlayStreams.size(); ++k)
    {
        // More streams than colours: the colours repeat.
        const int32_t entry = colourCount > 0 ? static_cast<int32_t>(k) % colourCount : -1;
        DrawStream(*mPlayStreams[k], KynWheelDesigns::ColourIDAt(Colours(), KynWheelDesigns::kTorsoPart, entry),
                   design);
    }
}

void KynTorsoCreateWheel::LoadStyleChoices()
{
    const int32_t n = mSlotCount;
    if (n == 0)
        return;
    if (mPieceModels[n / 2] == nullptr)
        mMiddlePieceLoaded = false;
    ChooseRestSequences();
    ResetWheel();
    // Has to be set before InitChoiceCount, which picks the count by it.
    mDisplay = 0;
    InitChoiceCount();
    const int32_t m = GetChoiceCount();
    // Turns the wheel so that the current style lands in the middle slot, slot i showing choice (i
    // + mChoiceIndex) % m. With 5 slots, 8 designs and style 1 this gives (1 + 8 - 2) % 8 = 7, and
    // slot 2 shows (2 + 7) % 8 = 1. The second + m brings a negative remainder back into range
    // when the slots far outnumber the designs.
    mChoiceIndex = ((mStyleIndex + m - n / 2) % m + m) % m;
    UpdatePlayStreamsForStyles();
    mRotation = 0.0f;
    mVelocity = 0.0f;
    // A middle piece that is already there is not loaded again, only repainted below, where its
    // choice works out to the current style.
    const bool keepMiddle = mPieceModels[n / 2] != nullptr;
    for (int32_t i = 0; i < n; ++i)
    {
        if (!(keepMiddle && i == n / 2))
            LoadWheelChoiceKFM(StringToWString(kTorsoActor), i, -1);
    }
    if (keepMiddle)
        ApplyChoiceToPiece(n / 2, (n / 2 + mChoiceIndex) % m, -1);
}

void KynTorsoCreateWheel::LoadColorChoices()
{
    const int32_t n = mSlotCount;
    if (n == 0)
        return;
    if (mPieceModels[n / 2] == nullptr)
        mMiddlePieceLoaded = false;
    // Before the base loads the pieces, so that they are painted from streams already showing
    // colours and not designs.
    UpdatePlayStreamsForColors();
    ChooseRestSequences();
    KynCreateWheel::LoadColorChoices();
    // A middle piece that is present is painted with the current colour directly, the colour's
    // index serving as the stream's.
    if (mPieceModels[n / 2] != nullptr)
        ApplyChoiceToPiece(n / 2, mColourIndex, -1);
}

void KynTorsoCreateWheel::SetCurrentChoice(int32_t colourIndex, int32_t styleIndex)
{
    mColourIndex = std::min(colourIndex, KynMannik::GetTorsoColorCount(&Colours()));
    mStyleIndex = styleIndex;
}

void KynTorsoCreateWheel::SetSecondaryChoice(int32_t index)
{
    // Keeps the index from going above the default colour group; negative values pass through.
    mSecondaryChoice = std::min(index, KynMannik::GetDefaultColorGroup());
}
