// Character creation's pointer in the overview and over the open wheel, the wheel's phases and the idle
// showcase.
#include "kynUIScenes/CharacterCreationScene.h"

#include "kynUIWidgets/KynCreateWheel.h"
#include "kynUIWidgets/KynMannik.h"

#include "kyngame/KYNMannikColors.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"

namespace
{
// Edges are fractions of the window, with y growing downwards: the hair's area starts at 0 and the
// legs' ends near 0.86.
struct Rect
{
    float left;
    float top;
    float right;
    float bottom;
};

// The overview's hit areas by body part (head, torso, legs, hair); the table's other five entries are empty.
constexpr int32_t kPieceRects = 9;
constexpr Rect kPieces[kPieceRects] = {
    {0.42201f, 0.16278f, 0.5688f, 0.32558f},
    {0.33027f, 0.32559f, 0.66055f, 0.56976f},
    {0.36697f, 0.56977f, 0.62385f, 0.86046f},
    {0.34862f, 0.0f, 0.62385f, 0.16279f},
};

struct Band
{
    float top;
    float bottom;
};

// The open wheel's vertical extent for the cursor and for a release, by body part.
Band CursorBand(int32_t piece)
{
    // Hair takes the default branch, so its band reaches from the top of the window to 0.37209.
    switch (piece)
    {
    case KynMannik::kTorso:
        return {0.30232f, 0.67441f};
    case KynMannik::kLegs:
        return {0.53488f, 0.88372f};
    default:
        return {0.0f, 0.37209f};
    }
}

// Hair alone differs between the two bands. At y = 0.1 the pointer still gets the hair wheel's
// cursor, but a release there lies above 0.18 and closes a wheel that is not spinning.
Band ReleaseBand(int32_t piece)
{
    return piece == KynMannik::kHair ? Band{0.18f, 0.37209f} : CursorBand(piece);
}

// The other parts' areas while a wheel is open: one x range, y by part.
constexpr float kOtherLeft = 0.3119f;
constexpr float kOtherRight = 0.6788f;
constexpr Band kOtherParts[4] = {{0.0f, 0.37f}, {0.4f, 0.58f}, {0.55f, 0.75f}, {0.18f, 0.52f}};

// The movie's colour and style switch beside the torso and hair wheels, laid out for 1280 pixels.
constexpr Rect kTorsoSwitch = {0.18f, 0.65965f, 0.37779f, 0.80862f};
constexpr Rect kHairSwitch = {0.2f, 0.42977f, 0.39532f, 0.57873f};
constexpr float kLayoutWidth = 1280.0f;

bool InBand(const Band& band, float y)
{
    return band.top <= y && y <= band.bottom;
}

// The overview's test takes the top edge to the part above; the test of a pointer leaving its part both.
int32_t PieceAt(float x, float y, bool topInside)
{
    // The lowest index wins where areas touch. At x = 0.5, y = 0 the hair is missed when the top
    // edge is outside and found when it is inside. With the top edge inside, the empty entries
    // match the point (0, 0) and give 4, so callers must accept 0 to 3 only.
    for (int32_t piece = 0; piece < kPieceRects; ++piece)
    {
        const Rect& r = kPieces[piece];
        const bool top = topInside ? r.top <= y : r.top < y;
        if (r.left <= x && x <= r.right && top && y <= r.bottom)
            return piece;
    }
    return KynMannik::kNoPiece;
}

int32_t PieceOfMode(int32_t mode)
{
    switch (mode)
    {
    case CharacterCreationScene::kTorsoMode:
        return KynMannik::kTorso;
    case CharacterCreationScene::kLegsMode:
        return KynMannik::kLegs;
    case CharacterCreationScene::kHairMode:
        return KynMannik::kHair;
    default:
        return KynMannik::kNoPiece;
    }
}

// Turns a position in a part's colour list into its colour ID. A position outside the list gives
// 10: with eight colours, 8 and -1 both do.
int32_t ColourIDAt(const KYNMannikColors& colours, int32_t part, int32_t index)
{
    constexpr int32_t kColourGroup = 1;
    constexpr int32_t kBeyondTheList = 10;
    const std::vector<int32_t>& ids = colours.GetColourSet(kColourGroup, part).colourIDs;
    return index >= 0 && static_cast<size_t>(index) < ids.size() ? ids[static_cast<size_t>(index)]
                                                                 : kBeyondTheList;
}

// The part on which the current press began. Being static, it is shared by all instances of the
// scene and outlives each of them, so whoever ends a press has to reset it.
int32_t& PressedPiece()
{
    static int32_t piece = KynMannik::kNoPiece;
    return piece;
}
} // namespace

int32_t CharacterCreationScene::GetPressedPiece()
{
    return PressedPiece();
}

void CharacterCreationScene::ShowBaldState()
{
    // Hair style 0 stands for no hair; without a character the movie is told "false".
    const std::u16string bald = Mannik() != nullptr && Mannik()->GetHairStyle() == 0 ? u"true" : u"false";
    InvokeFlash("_root.ToggleNoHairIcon", bald);
    InvokeFlash("_root.SetBaldState", bald);
}

// Handles one situation per call and returns: nothing selected, a wheel open, or the pointer over
// or off the selected part. The order matters, since the later blocks rely on a selection being
// there and on no wheel being open.
void CharacterCreationScene::SceneUpdate(float time, float frameTime)
{
    KynMannik* mannik = Mannik();
    if (mannik == nullptr)
        return;
    // Runs before the first-run check because the first run is itself driven by the showcase; the
    // pointer is ignored until it is over.
    UpdateShowcase();
    if (InFirstRun())
        return;
    // State 0 means the bubble has not been opened yet; moving to 1 keeps the sequence from
    // restarting at every update.
    if (mannik->GetClickBubbleState() == 0)
    {
        PlaySequence("bub_click_open");
        mannik->SetClickBubbleState(1);
    }
    float x = 0.0f;
    float y = 0.0f;
    Stage().GetMousePosition(x, y);
    const int32_t selected = mannik->GetSelectedPiece();
    if (selected == KynMannik::kNoPiece)
    {
        if (!mannik->ArePieceAnimationsPlaying())
            SceneUpdate_SelectPiece(x, y);
        return;
    }
    if (KynCreateWheel* open = OpenWheel())
    {
        open->UpdatePointer(frameTime, time);
        // Only the update that sees a release decides between closing the wheel and clicking on
        // it. The others just set the cursor.
        if (mLeftButtonState != kReleased)
        {
            ApplyCursorRule(x, y);
            return;
        }
        Stage().SwitchToNewCursor(InBand(CursorBand(PieceOfMode(mMode)), y) ? 5 : 0);
        const int32_t part =
            selected == KynMannik::kTorso || selected == KynMannik::kLegs || selected == KynMannik::kHair
                ? selected
                : PieceOfMode(mMode);
        const Band release = ReleaseBand(part);
        // A spinning wheel is not closed by a release beside it: the release goes to the wheel as
        // a click.
        if (!open->IsSpinning() && (y < release.top || y > release.bottom))
            SceneUpdate_WhileScrolling_MousePressed_OutsideWheel(x, y);
        else
            open->HandleClick();
        // The release is used up here; left standing, it would be handled again at the next
        // update.
        mLeftButtonState = kIdle;
        return;
    }
    // Guards the table access below and keeps its empty entries out.
    if (selected < 0 || selected >= 4)
        return;
    const Rect& r = kPieces[selected];
    if (!(r.left <= x && x <= r.right && r.top < y && y <= r.bottom))
    {
        SceneUpdate_ChangeSelectedPiece(x, y);
        return;
    }
    // The head reacts to the press itself, unlike the other parts, which wait for a whole click.
    // The back button is disabled before the camera starts to move.
    if (selected == KynMannik::kHead && r.left < x && x < r.right && mLeftButtonState == kPressed)
    {
        InvokeFlash("_root.DisableBackButton", u"");
        TransitionCameraToFaceCreate();
        return;
    }
    if (mLeftButtonState == kPressed)
    {
        // The first part pressed is kept while the button stays down. Press on the torso and
        // release there, and the torso wheel opens; slide to the legs first, and the press is
        // forgotten without opening either.
        if (PressedPiece() == KynMannik::kNoPiece)
            PressedPiece() = selected;
        return;
    }
    // A wheel opens on a whole click over one part: a press still held waits, one let go elsewhere is
    // forgotten.
    if (mLeftButtonDown && PressedPiece() == selected)
        return;
    const bool clicked = PressedPiece() == selected;
    PressedPiece() = KynMannik::kNoPiece;
    if (clicked && selected != KynMannik::kHead)
    {
        ActivateMode(selected == KynMannik::kTorso  ? kTorsoMode
                     : selected == KynMannik::kLegs ? kLegsMode
                                                    : kHairMode,
                     false);
        mannik->SnapPiecesToDummies(Stage().Scene());
    }
}

void CharacterCreationScene::SceneUpdate_SelectPiece(float x, float y)
{
    KynMannik* mannik = Mannik();
    if (mannik == nullptr || InFirstRun() || mRightButtonState == kHeld ||
        mannik->ArePieceAnimationsPending())
        return;
    // This call only brings the avatar up. Choosing a part waits for a later update, when it is
    // shown.
    if (!mannik->IsAvatarShown())
    {
        mannik->ShowAvatar();
        return;
    }
    const int32_t piece = PieceAt(x, y, false);
    if (piece >= 0 && piece < 4)
    {
        Stage().SwitchToNewCursor(2);
        mannik->ShowPieces();
        ShowBaldState();
        // The showcase has to stop before the part is selected, because stopping it can randomise
        // the character and puts the idle animation on.
        StopShowcase();
        switch (piece)
        {
        case KynMannik::kHead:
            mannik->SelectHead();
            break;
        case KynMannik::kTorso:
            mannik->SelectTorso();
            break;
        case KynMannik::kLegs:
            mannik->SelectLegs();
            break;
        default:
            mannik->SelectHair();
            break;
        }
    }
    if (mannik->AnimationHasEnded())
        mannik->PlayIdle();
}

void CharacterCreationScene::SceneUpdate_ChangeSelectedPiece(float x, float y)
{
    KynMannik* mannik = Mannik();
    if (mannik == nullptr || IsFaceCreateActive() || mRightButtonState == kHeld)
        return;
    mannik->ResetRotation();
    const int32_t piece = PieceAt(x, y, true);
    if (mannik->IsAvatarShown())
        mannik->ShowPieces();
    if (piece < 0 || piece >= 4)
    {
        InvokeFlash("_root.ToggleNoHairIcon", u"false");
        // The greying needs the part that is still selected, so it comes before the deselection.
        mannik->ApplySelectionGrayscale(KynMannik::kNoPiece, mannik->GetSelectedPiece());
        Stage().SwitchToNewCursor(0);
        mannik->DeselectPiece(true);
    }
    else
    {
        mannik->ChangeSelectedPiece(piece);
        ShowBaldState();
    }
    mannik->SnapPiecesToDummies(Stage().Scene());
}

void CharacterCreationScene::StopShowcase()
{
    mShowcaseStep = 0;
    mCheckoutPassesLeft = 0;
    KynMannik* mannik = Mannik();
    if (mannik == nullptr)
        return;
    // A glass figure must not stay behind when the showcase is cut short. Randomize exchanges it
    // for a plastic one, and the update with a frame time of 0 follows at once instead of waiting
    // for the next frame.
    if (mannik->IsGlass())
    {
        Randomize(false);
        mannik->Update(Stage().Scene(), NowSeconds(), 0.0f);
    }
    mannik->PlayIdle();
}

// Buttons.

void CharacterCreationScene::ButtonPressed(int32_t button)
{
    if (IsSpinHelpShowing() || button != kLeftButton)
        return;
    // Two records of one button: the state is an event that the update consumes and sets back to
    // idle, while the down flag lasts until the release and tells a held press from a finished
    // one.
    mLeftButtonState = kPressed;
    mLeftButtonDown = true;
    if (KynCreateWheel* open = OpenWheel())
        open->SetLeftButtonEvent(true);
}

void CharacterCreationScene::ButtonReleased(int32_t button)
{
    if (IsSpinHelpShowing() || button != kLeftButton)
        return;
    mLeftButtonDown = false;
    KynCreateWheel* open = OpenWheel();
    // Letting go after a hold ends a drag. The state becomes idle rather than released, so the
    // update does not mistake it for a click that could close the wheel or choose an entry.
    if (mLeftButtonState == kHeld)
    {
        mLeftButtonState = kIdle;
        float x = 0.0f;
        float y = 0.0f;
        Stage().GetMousePosition(x, y);
        ApplyCursorRule(x, y);
        if (open != nullptr)
            open->SceneUpdate_WhileScrolling_MouseReleased();
    }
    else if (mLeftButtonState != kDoubleClicked)
    {
        // A double click is not overwritten by its own release, because UpdateWheelPhase still has
        // to see it.
        mLeftButtonState = kReleased;
    }
    if (open == nullptr)
        return;
    open->SetLeftButtonEvent(true);
    open->RememberLeftButtonHeld(false);
    // Counts releases made while the wheel turns by itself: the first gives 2, further ones 3.
    // UpdateWheelPhase uses the difference to tell a double click from repeated pushes.
    if (open->IsAutoRotating())
        mDragCounter = mDragCounter == 0 ? 2 : 3;
}

void CharacterCreationScene::ButtonHeld(int32_t button)
{
    if (IsSpinHelpShowing())
        return;
    if (button == kLeftButton)
    {
        mLeftButtonState = kHeld;
        if (KynCreateWheel* open = OpenWheel())
            open->RememberLeftButtonHeld(true);
        return;
    }
    KynMannik* mannik = Mannik();
    // Turning the avatar is possible in the overview only. The selection is dropped and the figure
    // made visible before it is rotated.
    if (button != kRightButton || mMode != kOverview || mannik == nullptr)
        return;
    mRightButtonState = kHeld;
    mannik->DeselectPiece(true);
    mannik->ToggleMannikVisibility(true);
    RotateMannik();
}

void CharacterCreationScene::ButtonDoubleClicked(int32_t button)
{
    // A right double-click comes while the avatar is turned: it must not open a wheel or the face.
    if (button != kLeftButton || IsSpinHelpShowing())
        return;
    KynCreateWheel* open = OpenWheel();
    if (open != nullptr)
        open->SetLeftButtonEvent(false);
    // With no wheel, or with one spinning or still entering, the second click counts as an
    // ordinary press. On a wheel at rest it is a double click, unless releases have already been
    // counted, in which case it is dropped.
    if (open == nullptr || open->IsSpinning() || open->IsEntering())
        mLeftButtonState = kPressed;
    else
        mLeftButtonState = mDragCounter == 0 ? kDoubleClicked : kIdle;
}

// The open wheel.

void CharacterCreationScene::ApplyCursorRule(float x, float y)
{
    // The first match wins: the open wheel's own band, then another part's area, then the plain
    // cursor. The last is left alone when something else has overridden the cursor.
    const int32_t part = PieceOfMode(mMode);
    if (part == KynMannik::kNoPiece)
        return;
    if (InBand(CursorBand(part), y))
    {
        Stage().SwitchToNewCursor(4);
        return;
    }
    if (kOtherLeft <= x && x <= kOtherRight)
    {
        for (int32_t other = 0; other < 4; ++other)
        {
            if (other != part && InBand(kOtherParts[other], y))
            {
                Stage().SwitchToNewCursor(2);
                return;
            }
        }
    }
    if (!Stage().IsCursorOverridden())
        Stage().SwitchToNewCursor(0);
}

void CharacterCreationScene::SceneUpdate_WhileScrolling_MousePressed_OutsideWheel(float x, float y)
{
    KynCreateWheel* open = OpenWheel();
    if (open == nullptr)
        return;
    RenderGetScreenSizeMsg size;
    Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE);
    // A missing width leaves the layout unscaled instead of dividing by zero.
    const float k = size.width > 0 ? kLayoutWidth / static_cast<float>(size.width) : 1.0f;
    // A wheel still coming in cannot be closed; the click is dropped so that it does not take
    // effect later.
    if (open->IsEntering())
    {
        mLeftButtonState = kIdle;
        return;
    }
    if (x >= 0.0f && y >= 0.0f && (mMode == kTorsoMode || mMode == kHairMode))
    {
        const Rect& area = mMode == kTorsoMode ? kTorsoSwitch : kHairSwitch;
        // The switch keeps its pixel distance from the centre. At a width of 1920, k is 2/3 and
        // the torso switch's left edge moves from 0.18 to 0.5 - 0.32 * 2/3, about 0.287; both are
        // 409.6 pixels left of the centre. A click inside belongs to the movie, so the wheel stays
        // open.
        const float left = 0.5f - (0.5f - area.left) * k;
        const float right = 0.5f - (0.5f - area.right) * k;
        if (left <= x && x <= right && area.top <= y && y <= area.bottom)
            return;
    }
    if (!mMovieButton && !open->IsSwitching())
    {
        open->BeginExit();
        TellFlashToUsePlayButton();
        // When BeginExit leaves nothing to play out, the overview comes back at once; otherwise
        // UpdateWheelPhase returns to it after the exit animation.
        if (!open->IsExiting())
            ActivateMode(kOverview, false);
        return;
    }
    // The button press excuses one click; clearing the flag lets the next one close the wheel.
    mMovieButton = false;
}

void CharacterCreationScene::UpdateWheelPhase(float time, float frameTime)
{
    KynCreateWheel* open = OpenWheel();
    KynMannik* mannik = Mannik();
    if (open == nullptr || mannik == nullptr)
        return;
    // Settles the counted releases once the wheel has stopped turning by itself. With the counter
    // at 2 a double click closes the wheel; at 3 it is discarded. Either way a double click ends
    // this update.
    if (mDragCounter != 0 && !open->IsAutoRotating())
    {
        const bool doubleClicked = mLeftButtonState == kDoubleClicked;
        if (doubleClicked && mDragCounter > 2)
            mLeftButtonState = kIdle;
        if (mLeftButtonState == kDoubleClicked)
            SceneUpdate_WhileScrolling_MousePressed_OutsideWheel(-1.0f, -1.0f);
        mLeftButtonState = kIdle;
        mDragCounter = 0;
        if (doubleClicked)
            return;
    }
    // The wheel may have closed above.
    open = OpenWheel();
    if (open == nullptr)
        return;
    // Read once, so that both blocks below act on the same answer even if the calls between them
    // change the wheel.
    const bool switching = open->IsSwitching();
    if (open->IsExiting() && !open->IsExitRequested())
    {
        // The choice is applied while the wheel is leaving, before the overview is activated.
        if (open->IsChoiceToApply())
            ApplyWheelChoice();
        // During a switch between styles and colours the same part goes on being edited, so it
        // keeps its selection and the mode is not left.
        if (!switching && !mannik->ArePieceAnimationsPending())
        {
            mannik->ApplySelectionGrayscale(KynMannik::kNoPiece, mannik->GetSelectedPiece());
            mannik->DeselectPiece(true);
        }
        if (!switching && open->UpdateExitAnimation(time))
        {
            ActivateMode(kOverview, false);
            return;
        }
    }
    if (switching)
    {
        open->UpdateExitAnimation(time);
        if (open->UpdateSwitch(time))
        {
            // Activates the same mode again, since a switch ends with the wheel's other display
            // and not in the overview.
            ActivateMode(mMode, true);
            return;
        }
    }
    // The spin help stops scrolling and the normal update, but comes after the exit and switch
    // steps so that these can still finish.
    if (IsSpinHelpShowing())
        return;
    open->CheckForMouseScroll();
    open->SceneUpdate(time, frameTime);
}

void CharacterCreationScene::ApplyWheelChoice()
{
    KynCreateWheel* open = OpenWheel();
    KynMannik* mannik = Mannik();
    if (open == nullptr || mannik == nullptr)
        return;
    const int32_t i = open->GetSelectedChoice();
    // Mode 0 lists styles and any other mode colours. The legs have colours only, so their case
    // does not ask.
    const bool colours = open->GetMode() != 0;
    switch (mMode)
    {
    case kTorsoMode:
        if (colours)
            mannik->SetTorsoColor(ColourIDAt(Colours(), KynMannik::kTorso, i), i);
        else
            mannik->SetTorsoTexture(i, -1);
        break;
    case kLegsMode:
        mannik->SetLegsColor(ColourIDAt(Colours(), KynMannik::kLegs, i), i);
        break;
    default:
        if (colours)
            mannik->SetHairColor(ColourIDAt(Colours(), KynMannik::kHair, i), i);
        else
            mannik->SetHairStyle(i);
        // Set for a colour as well as for a style: in both cases the figure's hair is hidden while
        // the hair wheel leaves.
        mHairHiding = true;
        HideMannikHairDuringExitFromHairWheel();
        break;
    }
}

// Randomising and the showcase.

void CharacterCreationScene::Randomize(bool keep)
{
    KynMannik* mannik = Mannik();
    if (mannik == nullptr)
        return;
    // Pending animations are cleared and a glass figure is exchanged first, so that the new look
    // goes to the plastic one.
    mannik->ClearPendingPieceAnimations();
    if (mannik->IsGlass())
        ExchangeGlassMannikForPlastic();
    ResetWheelsAndFlags();
    // With a wheel open the new look is only requested and the wheel sent away; nothing is
    // randomised in this call.
    if (KynCreateWheel* open = OpenWheel())
    {
        mannik->RequestRandomize(true);
        open->BeginExit();
        return;
    }
    // Outside the first run, or when asked to keep the showcase's step, the look alone changes.
    // Otherwise the checkout passes are cancelled and the showcase jumps to its return step.
    if (!InFirstRun() || keep)
    {
        mannik->SnapPiecesToDummies(Stage().Scene());
        mannik->Randomize();
        return;
    }
    mCheckoutPassesLeft = 0;
    mannik->Randomize();
    GoToReturnStep();
}

void CharacterCreationScene::StartCheckoutPass()
{
    mShowcaseStep = 5;
    if (KynMannik* mannik = Mannik())
        mannik->PlayCreateCheckout();
    TellFlashToSquishTheRandomizeButton();
}

void CharacterCreationScene::GoToReturnStep()
{
    // The steps form two tracks: 1, 2, 3 for the first run and 4, 5, 6, 7 for the idle showcase.
    // Steps 1 and 2 return through 2, and the rest through 6.
    mShowcaseStep = mShowcaseStep == 1 || mShowcaseStep == 2 ? 2 : 6;
    if (KynMannik* mannik = Mannik())
        mannik->PlayCreateReturn();
}

void CharacterCreationScene::RandomizeStep()
{
    const bool firstRun = mShowcaseStep == 1;
    // In step 1 the true argument stops Randomize from moving on to the return step itself; that
    // is done once, at the end of this method.
    Randomize(firstRun);
    // Checkout passes belong to the idle track alone, and only when the draw gives 1; the first
    // run goes straight to its return.
    if (!firstRun && mServices.nextInt(1) == 1)
    {
        mCheckoutPassesLeft = 3 + static_cast<int32_t>(mServices.nextInt(1));
        StartCheckoutPass();
        return;
    }
    TellFlashToSquishTheRandomizeButton();
    GoToReturnStep();
}

void CharacterCreationScene::UpdateShowcase()
{
    KynMannik* mannik = Mannik();
    // A customised character blocks a new round at step 0, yet lets one already begun finish.
    if (mMode != kOverview || (mCustomised && mShowcaseStep == 0) || mannik == nullptr)
        return;
    const bool still = !mannik->ArePieceAnimationsPlaying() &&
                       mannik->GetSelectedPiece() == KynMannik::kNoPiece && mannik->IsAtBaseRotation();
    // Once the figure is animated by pieces, selected or turned, the whole block is skipped and
    // the lines at the end reset the showcase.
    if (still)
    {
        if (mMovieButton && mShowcaseStep == 0 && !InFirstRun())
        {
            ResetIdleTimer();
            return;
        }
        // The signed difference stays right when the millisecond counter wraps. As 32-bit values,
        // a deadline of 0xFFFFFFF0 and a time of 0x10 differ by 32, so the deadline has passed,
        // although the time is the smaller number.
        if (static_cast<int32_t>(NowMs() - mIdleDeadline) >= 0 && mShowcaseStep == 0 &&
            mCheckoutPassesLeft == 0)
        {
            mShowcaseStep = 4;
            mannik->PlayCreateRandomize();
            return;
        }
        if ((mShowcaseStep == 1 || mShowcaseStep == 4) && mannik->AnimationHasEnded())
        {
            RandomizeStep();
            return;
        }
        if (mCheckoutPassesLeft > 0)
        {
            if (mannik->IsPlayingCreateCheckout())
                return;
            // Saved first because Randomize may set the counter to 0. Starting from 3, the passes
            // count down to 2 and 1, each starting another checkout, and at 0 the return step
            // follows.
            const int32_t passes = mCheckoutPassesLeft;
            Randomize(false);
            mCheckoutPassesLeft = passes - 1;
            if (mCheckoutPassesLeft > 0)
                StartCheckoutPass();
            else
                GoToReturnStep();
            return;
        }
        if ((mShowcaseStep == 2 || mShowcaseStep == 6) && mannik->AnimationHasEnded())
        {
            mShowcaseStep = mShowcaseStep == 2 ? 3 : 7;
            mannik->PlayCreateApproval();
            return;
        }
        // Steps still playing return here without touching the timer. Only an approval that has
        // ended falls through.
        if ((mShowcaseStep != 3 && mShowcaseStep != 7) || !mannik->AnimationHasEnded())
            return;
    }
    // Both a finished round and an interrupted one end here: the idle wait starts afresh and step
    // 0 allows the next round.
    ResetIdleTimer();
    mannik->PlayIdle();
    mShowcaseStep = 0;
}
