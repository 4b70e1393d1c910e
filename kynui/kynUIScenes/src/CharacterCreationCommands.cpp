// Character creation's answers to its UI messages: the movie's commands, the naming, the create request and
// the way back to selection.
#include "kynUIScenes/CharacterCreationScene.h"

#include "kynUIScenes/UISceneHelpers.h"

#include "kynUIWidgets/KynCreateWheel.h"
#include "kynUIWidgets/KynMannik.h"
#include "kynUIWidgets/KynNameRules.h"

#include "kynUISystem/KVUIScaleformScene.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNMannikColors.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/NetworkCreateCharacterMsg.h"
#include "kynnetclient/NetworkRequestCharacterListMsg.h"
#include "kynui/UIHelpScreenClosed.h"
#include "kynui/UIPickResult.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UISetBadNameText.h"
#include "kynui/UISquishRandomizeButton.h"
#include "kynutil/KynStringConvert.h"

#include <cstring>

namespace
{
// The movie's texts as they reach the program: a refusal's text to 259 characters, the naming rules to 511.
constexpr size_t kBadNameLimit = 259;
constexpr size_t kNamingRulesLimit = 511;

// A decal list's entry; 0 outside the list.
uint32_t DecalIDAt(const KYNMannikColors& colours, KYNMannikColors::DecalTable table, int32_t index)
{
    const std::vector<int32_t>& ids = colours.GetDecalRecord(table).ids;
    return index >= 0 && static_cast<size_t>(index) < ids.size()
               ? static_cast<uint32_t>(ids[static_cast<size_t>(index)])
               : 0u;
}

// The movie hands typed text over as UTF-8: read as such, the name rules judge the characters typed.
std::u16string MovieText(const char* argument)
{
    // A null argument gives an empty text, so the callers can pass on a command's argument
    // unchecked.
    return argument != nullptr ? UTF8ToWString(argument) : std::u16string();
}
} // namespace

// The text is handed over before the bubble's opening sequence plays. The flag set last is what
// the "Back" command, Done and the Enter key consult: while it is set they close the bubble first.
// The commands "crbn" and "ndjc" clear it again.
void CharacterCreationScene::OpenNamingRulesBubble(const std::u16string& text)
{
    SendToMovieScene("_root.SetBadNameText", text, text.size());
    PlaySequence("bub_naming_rules_in");
    mNamingRulesBubble = true;
}

// Scene commands alone get past the switch; the other messages are dealt with inside it and
// answered true. False comes back for a command no branch knows and for a name that Done refuses.
bool CharacterCreationScene::HandleMessage(BaseMessage& message)
{
    // The flag marks a press that landed on one of the movie's buttons, and the branches for such
    // buttons set it again below. While it is set, the outside-wheel handler does not take the
    // same press as a click beside the open wheel, which would close it.
    mMovieButton = false;
    switch (message.msgID)
    {
    case UISceneCommand::kID:
        break;
    case UIPickResult::kID:
    {
        // A pick that hit nothing leaves the wheel's last picked choice as it was.
        const auto& pick = static_cast<const UIPickResult&>(message);
        if (pick.hit && OpenWheel() != nullptr)
            OpenWheel()->SetLastPickedChoice(pick.picked);
        return true;
    }
    case UISquishRandomizeButton::kID:
        InvokeFlash("_root.SquishRandomize", u"");
        return true;
    case UISetBadNameText::kID:
        OpenNamingRulesBubble(static_cast<const UISetBadNameText&>(message).text.substr(0, kBadNameLimit));
        return true;
    case UIHelpScreenClosed::kID:
        if (KynMannik* mannik = Mannik())
            mannik->SetSpinHelpState(2);
        return true;
    case KVUIScaleformScene::kGamebryoSceneLoadedID:
        // Creation starts on the backdrop the screen before handed it, which has none of its anchors; once
        // its own has come the wheels take their places from it.
        SetMovieScene();
        return true;
    default:
        return true;
    }

    // The cast is sound because the switch lets no other message id reach this line.
    const auto& command = static_cast<const UISceneCommand&>(message);
    const char* code = command.command;
    const char* argument = command.arguments;
    KynCreateWheel* open = OpenWheel();
    KynMannik* mannik = Mannik();
    if (IsUISceneCommand(code, UISceneCommandCode("colr")) ||
        IsUISceneCommand(code, UISceneCommandCode("styl")))
    {
        mMovieButton = true;
        if (open != nullptr && !open->IsAutoRotating())
        {
            // "colr" selects display 1 and "styl" display 0. The legs wheel is given 1 either way.
            // With the torso wheel open, "styl" sets 0 as pending for hair and torso, 1 for legs,
            // and switches the torso wheel to 0 at once. While the open wheel is turning by itself
            // the command changes nothing but the button flag.
            const int32_t display = code[0] == 'c' ? 1 : 0;
            for (KynCreateWheel* wheel : {mHairWheel.get(), mTorsoWheel.get()})
            {
                if (wheel != nullptr)
                    wheel->SetPendingDisplay(display);
            }
            if (mLegsWheel != nullptr)
                mLegsWheel->SetPendingDisplay(1);
            open->SwitchDisplay(open == mLegsWheel.get() ? 1 : display);
        }
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("tbox")))
    {
        // Acts in the overview only; with a wheel open the piece being edited stays selected.
        if (open == nullptr)
        {
            mMovieButton = true;
            if (mannik != nullptr)
            {
                mannik->DeselectPiece(true);
                mannik->ResetPieceActors();
            }
        }
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("crbn")))
    {
        // Closing the bubble by hand also drops whatever waited behind it, so the "ndjc" that may
        // follow neither saves nor leaves.
        PlaySequence("bub_naming_rules_out");
        mNamingRulesBubble = false;
        mPendingAction = kNoAction;
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("Pick")))
    {
        // Negative coordinates mean that no pointer position is involved: the test for the colour
        // and style switch is skipped and the open wheel is asked to close.
        SceneUpdate_WhileScrolling_MousePressed_OutsideWheel(-1.0f, -1.0f);
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("Back")))
    {
        mMovieButton = true;
        // With the bubble open, leaving is put off: the closing sequence starts here and "ndjc"
        // carries out the pending return.
        if (mNamingRulesBubble)
        {
            PlaySequence("bub_naming_rules_out");
            mPendingAction = kReturnAction;
        }
        else if (std::strcmp(argument, "pickingMode") == 0)
        {
            if (IsSpinHelpShowing())
                InvokeFlash("_root.ForceCloseSpinDialog", u"");
        }
        else
        {
            ReturnToSelectWithoutSavingCharacter();
        }
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("face")))
    {
        TransitionToFaceCreate();
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("ftcc")))
    {
        mCreatePending = false;
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("ndjc")))
    {
        // The second half of a "Done" or "Back" that had to wait: the pending action noted there
        // is run now.
        if (mPendingAction == kSaveAction)
            SaveCharacter();
        else if (mPendingAction == kReturnAction)
            ReturnToSelectWithoutSavingCharacter();
        mNamingRulesBubble = false;
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("rand")))
    {
        if (!InFirstRun())
            mMovieButton = true;
        // Once set, the idle showcase no longer starts a new round, so it cannot replace what the
        // player has chosen. A round already under way still runs to its end.
        mCustomised = true;
        Randomize(false);
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("name")))
    {
        if (mannik != nullptr)
            mannik->SetCharacterName(MovieText(argument));
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("Done")))
    {
        return Done(argument);
    }
    else
    {
        return false;
    }
    return true;
}

// Works through a chain of early exits: stop the showcase, close an open wheel, judge the name,
// wait for a bubble or the spin help, and only then send the create request. The result becomes
// the answer to the "Done" command.
bool CharacterCreationScene::Done(const char* argument)
{
    StopShowcase();
    // With a wheel open the press is used up on closing it; the name is neither stored nor judged
    // until "Done" comes again from the overview.
    if (OpenWheel() != nullptr)
    {
        SceneUpdate_WhileScrolling_MousePressed_OutsideWheel(-1.0f, -1.0f);
        return true;
    }
    mMovieButton = true;
    KynMannik* mannik = Mannik();
    // Nothing to name: the name is not refused, and no request goes out that would lock the create button.
    if (mannik == nullptr)
        return true;
    // The name is stored before it is judged, and the rules read it back from there, so a refused
    // name stays on the character for the player to correct.
    mannik->SetCharacterName(MovieText(argument));
    // Rules supplied with the scene's services take precedence over the shared instance.
    const KynNameRules& rules =
        mServices.nameRules != nullptr ? *mServices.nameRules : KynNameRules::Instance();
    if (!rules.IsValidName(mannik->GetCharacterName().c_str()))
    {
        const std::u16string rulesText = GetKYNTranslator().Translate(u"UI_NAMING_RULES");
        OpenNamingRulesBubble(rulesText.substr(0, kNamingRulesLimit));
        Stage().InvokeFlashString("_root.Success", "false");
        SendToMovieScene("_root.FailedToCreateCharacter", u"", 0);
        return false;
    }
    Stage().InvokeFlashString("_root.Success", "true");
    // The name is good but the bubble from an earlier refusal is still up. The save is left
    // pending, and "ndjc" performs it.
    if (mNamingRulesBubble)
    {
        PlaySequence("bub_naming_rules_out");
        mPendingAction = kSaveAction;
        return true;
    }
    // The spin help holds the save back in the same way, with the pending action as the only trace
    // of the request.
    if (IsSpinHelpShowing())
    {
        mPendingAction = kSaveAction;
        return true;
    }
    // The buttons are locked before the request goes out, so that a second press does not create
    // twice. The pending flag stays up until "ftcc" takes it down.
    SendToMovieScene("_root.SetRestrictCreateButtons", u"1", 1);
    mCreatePending = true;
    SaveCharacter();
    return true;
}

void CharacterCreationScene::SaveCharacter()
{
    CloseClickBubble();
    KynMannik* mannik = Mannik();
    if (mannik == nullptr)
        return;
    const KYNMannikColors& colours = Colours();
    // This local copy keeps the characters behind c_str() alive until the message has been sent.
    const std::u16string name = mannik->GetCharacterName();
    NetworkCreateCharacterMsg create;
    create.name = name.c_str();
    // The position in the array gives each value its meaning, so the order must not change.
    // Colours go out as IDs and the hair style as its number, while the torso texture and the face
    // parts are list positions that are first turned into decal IDs. A position outside its list
    // is sent as 0.
    const uint32_t values[NetworkCreateCharacterMsg::kValueCount] = {
        0,
        0,
        static_cast<uint32_t>(mannik->GetTorsoColorID()),
        DecalIDAt(colours, KYNMannikColors::kTorsoTable, mannik->GetTorsoIndex()),
        static_cast<uint32_t>(mannik->GetLegsColorID()),
        static_cast<uint32_t>(mannik->GetHairStyle()),
        static_cast<uint32_t>(mannik->GetHairColorID()),
        0,
        0,
        DecalIDAt(colours, KYNMannikColors::kEyeBrowTable, mannik->GetEyebrowsIndex()),
        DecalIDAt(colours, KYNMannikColors::kEyeTable, mannik->GetEyesIndex()),
        DecalIDAt(colours, KYNMannikColors::kMouthTable, mannik->GetMouthIndex()),
    };
    std::copy(std::begin(values), std::end(values), create.values);
    Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &create, KYN_MSG_SITE);
}

void CharacterCreationScene::ReturnToSelectWithoutSavingCharacter()
{
    // The flag makes leaving happen once: it is set before the list is requested, so repeated
    // calls send no second request. While face create is active the call does nothing.
    if (mLeaving || IsFaceCreateActive())
        return;
    CloseClickBubble();
    mLeaving = true;
    NetworkRequestCharacterListMsg list;
    Table().SendInterfaceMessage(KYN_INTERFACE_NETWORK, &list, KYN_MSG_SITE);
}

void CharacterCreationScene::ProcessEnterKey()
{
    if (IsFaceCreateActive())
        return;
    // Enter does not save by itself. It asks the movie to finish, or, with the bubble open, merely
    // starts closing it; the flag is left for the movie's later command to clear.
    if (!mNamingRulesBubble)
        InvokeFlash("_root.DoneCreatingCharacter", u"");
    else
        PlaySequence("bub_naming_rules_out");
}
