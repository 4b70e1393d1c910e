/*
 * Runs the legs wheel, where each slot shows the same model in another colour. The constructor
 * gives the base wheel the sequence names and a walking set, from which the shared walk code
 * builds the names for spins, stops and walks. Each loaded piece is painted and then entered, and
 * the style display is the same as the colour display. Idle motions are drawn at random from small
 * fixed lists.
 */
#include "kynUIWidgets/KynLegsCreateWheel.h"

#include "KynPiecePaint.h"
#include "KynWheelDesigns.h"

#include "kyngame/KYNMannikColors.h"
#include "kynutil/KynRandom.h"

#include <algorithm>

namespace
{
const KynCreateWheel::WalkingSet& LegsWalks()
{
    // Static because the constructor hands its address to the base wheel, which needs it to
    // outlive this call.
    static const KynCreateWheel::WalkingSet set = {
        "legs_",
        false,
        "cc_legs_idle_01",
        "cc_legs_flop",
        {"cc_legs_walk_lt_start", "cc_legs_walk_rt_start"},
        {{"cc_legs_walk_lt_01_loop", "cc_legs_walk_lt_02_loop"}, {"cc_legs_walk_rt_01_loop", "cc_legs_walk_rt_02_loop"}},
        {"cc_legs_walk_lt_end", "cc_legs_walk_rt_end"},
    };
    // In the paired entries the left sequence stands first and the right second, the order that
    // the walk code's side index expects.
    return set;
}
} // namespace

const std::array<const char*, 6>& KynLegsCreateWheel::IdleDances()
{
    static const std::array<const char*, 6> dances = {"cc_legs_dance_01", "cc_legs_dance_02", "cc_legs_dance_03",
                                                      "cc_legs_dance_04", "cc_legs_dance_05", "cc_legs_dance_06"};
    return dances;
}

KynLegsCreateWheel::KynLegsCreateWheel(int32_t slotCount, KYNInterfaceTable* table, const KYNMannikColors* colours)
    : KynCreateWheel(slotCount, table), mIdleDances(IdleDances()), mColours(colours)
{
    SequenceNames names;
    names.raise = "cc_legs_raise";
    names.deselect = "cc_legs_deselect";
    names.cameraUp = "cam_legs_up";
    names.logUp = "log_modes_legs_up";
    names.rest = "cc_legs_idle_01";
    SetSequenceNames(names);
    // Without this the base wheel would not know the legs' walk names; the set is shared by all
    // legs wheels.
    SetWalkingSet(&LegsWalks());
}

const KYNMannikColors& KynLegsCreateWheel::Colours() const
{
    return mColours != nullptr ? *mColours : KYNMannikColors::Instance();
}

void KynLegsCreateWheel::PlayEnterAnimation(int32_t piece)
{
    // The middle piece plays the select, the others one of the two drops.
    PlaySelectOrDrop(piece, "cc_legs_select", "cc_legs_drop", true, true);
}

void KynLegsCreateWheel::ChooseIdleVariant()
{
    mIdleVariant = static_cast<int32_t>(KynRandom::Get().RandInt(0));
    mIdleMode = 1;
}

void KynLegsCreateWheel::SetIdleLoopTarget()
{
    mIdleLoopTarget = 0;
}

std::string KynLegsCreateWheel::GetWheelIdleSequence()
{
    // Six dances, so the highest index asked for is 5; the list and this number have to change
    // together.
    return mIdleDances[KynRandom::Get().RandInt(5)];
}

std::u16string KynLegsCreateWheel::GetWheelChoiceKFMPath()
{
    return u"animations\\character-create\\legs\\cc_legs.kfm";
}

// Paints the legs and their knobs in one colour. The style argument is ignored because there is
// only one model.
void KynLegsCreateWheel::ApplyChoiceToPiece(int32_t piece, int32_t colourChoice, int32_t)
{
    if (!ValidPiece(piece) || mPieceNodes[piece] == nullptr)
        return;
    const KYNMannikColors& colours = Colours();
    const KYNMannikColors::Colour rgb = colours.GetColorByID(
        KynWheelDesigns::ColourIDAt(colours, KynWheelDesigns::kLegsPart, colourChoice));
    const NiColor colour(rgb.red, rgb.green, rgb.blue);
    NiNode* node = mPieceNodes[piece];
    NiAVObject* legs = node->GetObjectByName("cc_legs");
    for (NiAVObject* part : {legs, node->GetObjectByName("cc_legs_knobs")})
    {
        // A model without one of the two parts still gets the other one painted.
        if (part != nullptr)
        {
            RemoveTexturing(part);
            SetMaterialColour(part, colour);
        }
    }
    if (legs != nullptr)
        node->UpdateProperties();
}

void KynLegsCreateWheel::PlayPieceIdle(int32_t piece)
{
    // Picks one of two idles for a single piece. The first idle is left out because it serves as
    // the rest pose.
    PlayPieceSequence(piece, KynRandom::Get().RandInt(1) != 0 ? "cc_legs_idle_03" : "cc_legs_idle_02", true, 1.0f);
}

void KynLegsCreateWheel::OnPieceLoaded(int32_t piece, int32_t tag)
{
    PaintThenEnter(piece, tag);
}

void KynLegsCreateWheel::InitChoiceCount()
{
    // The number of choices is the number of leg colours, whichever display is asked for.
    mChoiceCount = KynWheelDesigns::ColourCount(Colours(), KynWheelDesigns::kLegsPart);
}

void KynLegsCreateWheel::LoadColorChoices()
{
    // Cleared before the base loads: done afterwards, it could wipe out a true stored while the
    // pieces were coming in.
    mMiddlePieceLoaded = false;
    KynCreateWheel::LoadColorChoices();
}

void KynLegsCreateWheel::LoadStyleChoices()
{
    LoadColorChoices();
}

void KynLegsCreateWheel::SetCurrentChoice(int32_t colourIndex, int32_t)
{
    mColourIndex = std::min(colourIndex, KynWheelDesigns::ColourCount(Colours(), KynWheelDesigns::kLegsPart));
    // With one model there is one style, so the requested style is not used.
    mStyleIndex = 0;
}
