/*
 * Runs the hair wheel, which shows either the hair styles or the colours of one style. The
 * constructor asks for an actor for every style and keeps them as a cache, and LoadStyleChoices
 * fills the slots from that cache without reading files. Pieces requested one at a time come back
 * through the same completion callback, where the request handle tells a cached style from a
 * piece. Both routes end in ApplyChoiceToPiece for the colour and PlayEnterAnimation for the
 * motion.
 */
#include "kynUIWidgets/KynHairCreateWheel.h"

#include "KynPiecePaint.h"
#include "KynWheelDesigns.h"

#include "kynUIWidgets/KynMannik.h"
#include "kyngame/KYNMannikColors.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr const char* kDeselect = "cc_hair_deselect";
// The colour choice the bald style is shown in.
constexpr int32_t kBaldColourChoice = 2;

std::string HairNodeName(int32_t style)
{
    char name[16];
    // Pads to two digits, so style 3 gives "Hair_03", the name ApplyChoiceToPiece looks for in the
    // model.
    std::snprintf(name, sizeof(name), "Hair_%02d", style);
    return name;
}
} // namespace

KynHairCreateWheel::KynHairCreateWheel(int32_t slotCount, KYNInterfaceTable* table, const KYNMannikColors* colours)
    : KynCreateWheel(slotCount, table), mColours(colours)
{
    SequenceNames names;
    names.raise = "cc_hair_raise";
    names.deselect = kDeselect;
    names.cameraUp = "cam_hair_up";
    names.logUp = "log_modes_hair_up";
    names.logDown = "log_hair_modes_down";
    SetSequenceNames(names);
    // -1 marks an entry with no request under way. It has to be filled in before the preload loop
    // stores real handles.
    mStyleRequests.fill(-1);
    // Until every style has answered, the cache is filling.
    mPreloading = true;
    for (int32_t style = 0; style < kStyles; ++style)
    {
        if (mStyleActors[style] == nullptr)
            PreloadWheelChoiceKFM(StringToWString(KynMannik::GetHairActorPath(style)), style, 0);
    }
}

KynHairCreateWheel::~KynHairCreateWheel()
{
    for (NiActorManagerPtr& actor : mStyleActors)
        actor = nullptr;
}

const KYNMannikColors& KynHairCreateWheel::Colours() const
{
    return mColours != nullptr ? *mColours : KYNMannikColors::Instance();
}

NiActorManager* KynHairCreateWheel::GetStyleActor(int32_t style) const
{
    // A style outside the cache gives null instead of reading past the array.
    return style >= 0 && style < kStyles ? mStyleActors[style].data() : nullptr;
}

// Puts an actor back to a still starting pose, so that a cached actor can be shown again without
// traces of its last motion.
void KynHairCreateWheel::Freeze(NiActorManager* actor)
{
    if (actor == nullptr)
        return;
    // Reset comes first, so that the deselect is targeted from a clean state and not blended from
    // the previous sequence.
    actor->Reset();
    const NiActorManager::SequenceID id = actor->FindSequenceID(kDeselect);
    actor->SetTargetAnimation(id);
    // Frequency 0 holds the deselect at its first pose rather than playing it through.
    if (NiControllerSequence* sequence = actor->GetSequence(id))
        sequence->SetFrequency(0.0f);
}

void KynHairCreateWheel::PreloadWheelChoiceKFM(const std::u16string& path, int32_t style, int32_t tag)
{
    if (style < 0 || style >= kStyles)
        return;
    ResMgrRequestResourceMsg request;
    request.fileName = WStringToString(path);
    request.completion = &KynHairCreateWheel::OnHairResourceLoaded;
    request.completionContext = this;
    request.callerValue = tag;
    request.mainThreadProcessing = false;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    // The handle is kept so that HairResourceLoaded can tell which style an answer belongs to.
    mStyleRequests[style] = request.requestID;
}

void KynHairCreateWheel::LoadWheelChoiceKFM(const std::u16string& path, int32_t piece, int32_t tag)
{
    ResMgrRequestResourceMsg request;
    request.completion = &KynHairCreateWheel::OnHairResourceLoaded;
    request.mainThreadProcessing = false;
    SendPieceRequest(request, path, piece, tag);
}

// A plain function for the resource manager to call: it turns the context pointer back into the
// wheel. Answers without a context are ignored.
void KynHairCreateWheel::OnHairResourceLoaded(ResMgrRequestResourceMsg* request)
{
    if (request != nullptr && request->completionContext != nullptr)
        static_cast<KynHairCreateWheel*>(request->completionContext)->HairResourceLoaded(*request);
}

void KynHairCreateWheel::HairResourceLoaded(const ResMgrRequestResourceMsg& request)
{
    // Each completion is routed by its handle: a style of the cache, else a piece.
    const auto style = std::find(mStyleRequests.begin(), mStyleRequests.end(), request.requestID);
    // The sign test is needed because answered entries hold -1: a request with that handle would
    // otherwise match one of them.
    if (request.requestID >= 0 && style != mStyleRequests.end())
    {
        const size_t index = static_cast<size_t>(style - mStyleRequests.begin());
        *style = -1;
        // A style that failed to load counts as answered, without an actor.
        mStyleActors[index] = request.actorManager;
        mStyleAnswered[index] = true;
        Freeze(mStyleActors[index]);
        // Runs after each answer, but only the last outstanding style ends the preloading, in
        // whatever order the answers arrive.
        if (std::all_of(mStyleAnswered.begin(), mStyleAnswered.end(), [](bool answered) { return answered; }))
        {
            mMiddlePieceLoaded = true;
            mPreloading = false;
        }
        return;
    }
    const int32_t piece = FindPieceOfRequest(request.requestID);
    // A handle that belongs to neither a style nor a piece is dropped.
    if (piece < 0)
        return;
    // The model must be in place before OnHairPieceLoaded, because painting needs the piece's
    // node.
    TakePieceModel(piece, request.actorManager, kMotion.defaultRenderPass);
    OnHairPieceLoaded(piece, request.callerValue);
}

void KynHairCreateWheel::OnHairPieceLoaded(int32_t piece, int32_t tag)
{
    const int32_t m = GetChoiceCount();
    if (piece > mSlotCount || m < 1)
        return;
    // The colour display gives each slot its own colour on the current style. Otherwise all pieces
    // share mColourIndex, and the tag says which style the model is.
    if (mDisplay == 1)
        ApplyChoiceToPiece(piece, (piece + mChoiceIndex) % m, -1);
    else
        ApplyChoiceToPiece(piece, mColourIndex, tag);
    // Goes to the base handling by name; the painting is already done, so the style tag is not
    // passed on.
    KynCreateWheel::OnPieceLoaded(piece, -1);
    PlayEnterAnimation(piece);
}

void KynHairCreateWheel::PlayEnterAnimation(int32_t piece)
{
    // The middle piece plays the select, and during a switch it does so without the reset.
    if (mSlotCount >= 1)
        PlaySelectOrDrop(piece, "cc_hair_select", "cc_hair_drop", true, !mSwitching);
}

std::u16string KynHairCreateWheel::GetWheelChoiceKFMPath()
{
    // Follows the selected style, so pieces loaded by this path all have the same hair and can
    // differ only in colour.
    return StringToWString(KynMannik::GetHairActorPath(mStyleIndex));
}

// Colours the hair node of one piece. A style of -1 means the current one; other values outside
// the range leave the piece as it is.
void KynHairCreateWheel::ApplyChoiceToPiece(int32_t piece, int32_t colourChoice, int32_t style)
{
    if (!ValidPiece(piece) || mPieceNodes[piece] == nullptr)
        return;
    std::string name;
    if (style == -1)
        name = HairNodeName(mStyleIndex);
    else if (style >= 0 && style < kStyles)
        name = HairNodeName(style);
    else
        return;
    const KYNMannikColors& colours = Colours();
    const KYNMannikColors::Colour rgb = colours.GetColorByID(
        KynWheelDesigns::ColourIDAt(colours, KynWheelDesigns::kHairPart, colourChoice));
    NiNode* node = mPieceNodes[piece];
    if (NiAVObject* hair = node->GetObjectByName(name))
    {
        // The texture goes first so that the plain material colour is what shows.
        RemoveTexturing(hair);
        SetMaterialColour(hair, NiColor(rgb.red, rgb.green, rgb.blue));
        node->UpdateProperties();
    }
}

void KynHairCreateWheel::SetPieceStyle(int32_t piece, int32_t style)
{
    if (!ValidPiece(piece))
        return;
    // The old piece leaves the circle before the cached actor takes its slot.
    DeletePieceFromCircle(piece);
    TakePieceModel(piece, GetStyleActor(style), kMotion.defaultRenderPass);
    // Style 0 is the bald one and takes its fixed colour choice whatever hair colour is selected.
    ApplyChoiceToPiece(piece, style == 0 ? kBaldColourChoice : mColourIndex, style);
}

void KynHairCreateWheel::InitChoiceCount()
{
    mChoiceCount = mDisplay == 0 ? kStyles : KynWheelDesigns::ColourCount(Colours(), KynWheelDesigns::kHairPart);
}

void KynHairCreateWheel::ResetWheel()
{
    // The cached actors are used again from one display to the next, so all of them go back to the
    // still pose, not just those on the wheel.
    for (const NiActorManagerPtr& actor : mStyleActors)
        Freeze(actor);
    KynCreateWheel::ResetWheel();
}

void KynHairCreateWheel::LoadStyleChoices()
{
    const int32_t n = mSlotCount;
    ResetWheel();
    mDisplay = 0;
    // Needs mDisplay at 0 already, or it would count colours instead of styles.
    InitChoiceCount();
    const int32_t m = GetChoiceCount();
    if (n <= 0)
        return;
    // The style for slot 0, chosen so that the current one lands in the middle. With 11 styles, 5
    // slots and style 1 it is 10, and the slots show 10, 0, 1, 2 and 3.
    mChoiceIndex = ((mStyleIndex + m - n / 2) % m + m) % m;
    // Asked after the reset, so it is true only if the middle model is still there. That piece is
    // frozen where it stands, neither replaced nor entered again.
    const bool keepMiddle = mPieceModels[n / 2] != nullptr;
    int32_t style = mChoiceIndex;
    for (int32_t j = 0; j < n; ++j)
    {
        if (keepMiddle && j == n / 2)
        {
            Freeze(mPieceModels[j]);
        }
        else
        {
            // The cached actor itself: no file load.
            TakePieceModel(j, GetStyleActor(style), kMotion.defaultRenderPass);
            ApplyChoiceToPiece(j, style != 0 ? mColourIndex : kBaldColourChoice, style);
            PlayEnterAnimation(j);
        }
        // Advances for a kept middle piece too, or the slots after it would show the wrong styles.
        style = (style + 1) % kStyles;
    }
}

void KynHairCreateWheel::SetCurrentChoice(int32_t colourIndex, int32_t styleIndex)
{
    mColourIndex = std::min(colourIndex, KynWheelDesigns::ColourCount(Colours(), KynWheelDesigns::kHairPart));
    // Styles count from 0, so the highest one is kStyles - 1.
    mStyleIndex = std::min(styleIndex, kStyles - 1);
}

bool KynHairCreateWheel::HasFrontPiece()
{
    return GetPieceModel(FrontPiece()) != nullptr;
}

void KynHairCreateWheel::SetReportBaldState(bool report)
{
    mReportBaldState = report;
}
