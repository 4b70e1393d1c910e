// The local player's pets: the list with its pending pet and names, the configuration it is kept in, the
// server's pet answers as tooltips, animations and answer icons, the naming dialog, the action button, emotes
// passed on to wild pets and the report.
#include "PetWorld.h"

#include "client/KYNTranslator.h"
#include "kyngame/components/combat/KYNPetControlComponent.h"
#include "kynui/UIMsg14118.h"
#include "kynui/UIMsg14120.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIShowMessageBoxMsg.h"
#include "kynui/UITogglePetCommandWindow.h"
#include "kynutil/GFxValue.h"
#include "kynutil/testing/KynLogCapture.h"

#include "gamemessages/AddPetToPlayer.h"
#include "gamemessages/EmotePlayed.h"
#include "gamemessages/EmoteReceived.h"
#include "gamemessages/GetActivePetObjID.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetIconAboveHeadState.h"
#include "gamemessages/GetIsPet.h"
#include "gamemessages/GetNameForPetByDBID.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPetName.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetSelectedPotentialInteraction.h"
#include "gamemessages/GetZimForPetByDBID.h"
#include "gamemessages/Help.h"
#include "gamemessages/PetNameRejected.h"
#include "gamemessages/PetResponse.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/RegisterPetID.h"
#include "gamemessages/RemovePetFromPlayer.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetPetDBIDOnClient.h"
#include "gamemessages/SetPetName.h"
#include "gamemessages/ShowPetActionButton.h"
#include "gamemessages/UseRequirementsResponse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The first six types here are probed on the pets or the player to record or answer them, and the
// last two ask the player for its interactions. Types that have an AnswerFor add no line to the
// traces these tests expect.
const PlayAnimation kAnimation;
const SetIconAboveHead kIcon;
const GetIconAboveHeadState kIconState;
const GetIsPet kIsPet;
const EmoteReceived kEmoteReceived;
const Help kHelp;
const GetSelectedPotentialInteraction kSelected;
const GetPlayerInteraction kInteraction;

using Lines = std::vector<std::string>;

// The fixture has a local player that carries the component under test and three probed pets: its
// own, a wild one and a tame one that is not its own. Tests send messages to the player with Tell
// and compare one trace, in which messages to objects and messages to the interface are mixed in
// the order they occur.
class PetControlComponentTest : public PetWorld
{
protected:
    static constexpr KYNOBJID kPlayer = 1;
    static constexpr KYNOBJID kOwnPet = 70;
    static constexpr KYNOBJID kWildPet = 71;
    static constexpr KYNOBJID kTamePet = 72;

    PetControlComponentTest()
    {
        LoadGameData("pets.xml");
        Describe<PlayAnimation>([](const PlayAnimation& play)
                                { return WStringToString(play.animationID) + " " + Num(play.fPriority); });
        Describe<SetIconAboveHead>([](const SetIconAboveHead& icon)
                                   { return std::to_string(icon.iconType); });
        Describe<EmoteReceived>(
            [](const EmoteReceived& emote)
            { return std::to_string(emote.emoteID) + " from " + std::to_string(emote.senderID); });
        Describe<Help>([](const Help& help) { return std::to_string(help.iHelpID); });
        // Interface messages go into the same trace as object messages, and this is what lets a
        // test check that a tooltip comes before an animation.
        ui.onMessage = [this](BaseMessage& message) { TraceUI(message); };

        auto player = Make(kPlayer, 0, 1);
        player->SetIsLocalPlayer(true);
        auto owned = std::make_unique<KYNPetControlComponent>(&table, &translator);
        // The raw pointer is taken before the player takes over the component. It stays usable
        // while the player exists, and these tests never delete the player.
        control = owned.get();
        player->AddComponent(std::move(owned));
        player->StartComponent(control);
        Probe(*player, "player", {&kHelp, &kSelected, &kInteraction});
        // Both answers read fixture members when the question comes, so a test chooses the
        // interactions simply by setting the members before it sends an emote.
        AnswerFor<GetSelectedPotentialInteraction>(kPlayer,
                                                   [this](GetSelectedPotentialInteraction& selected)
                                                   {
                                                       selected.interaction = selectedInteraction;
                                                       return true;
                                                   });
        AnswerFor<GetPlayerInteraction>(kPlayer,
                                        [this](GetPlayerInteraction& current)
                                        {
                                            current.interaction = currentInteraction;
                                            return true;
                                        });
        Enter(std::move(player));
        for (const auto& [id, label, wild] :
             {std::tuple{kOwnPet, "own", false}, std::tuple{kWildPet, "wild", true},
              std::tuple{kTamePet, "tame", false}})
        {
            auto pet = Make(id, 0, 9001);
            Probe(*pet, label, {&kAnimation, &kIcon, &kIconState, &kIsPet, &kEmoteReceived});
            // The copy is needed because a lambda cannot capture a structured binding before
            // C++20. The same goes for petID below.
            const bool isWild = wild;
            AnswerFor<GetIsPet>(id,
                                [isWild](GetIsPet& pet)
                                {
                                    pet.bIsPet = true;
                                    pet.bIsWild = isWild;
                                    return true;
                                });
            const KYNOBJID petID = id;
            AnswerFor<GetIconAboveHeadState>(petID,
                                             [this, petID](GetIconAboveHeadState& state)
                                             {
                                                 // A pet without an entry gets 0 from the map's
                                                 // operator[], so a test sets a state just for the
                                                 // pet it is about.
                                                 state.iIconState = iconStates[petID];
                                                 return true;
                                             });
            Enter(std::move(pet));
        }
        // Registers the own pet as the active one before any test runs. Its database ID is not set
        // here and comes with AddPetToPlayer, SetPetDBIDOnClient or the configuration. What the
        // registration sends is dropped from the trace.
        RegisterPetID registered;
        registered.objID = kOwnPet;
        Tell(registered);
        TakeTrace();
    }

    // Turns the interface messages that matter here into single lines. The message ID decides the
    // type, and each cast is valid only under its own case label.
    void TraceUI(BaseMessage& message)
    {
        switch (message.msgID)
        {
        case UISendMessage::kID:
        {
            const auto& send = static_cast<UISendMessage&>(message);
            std::string line = std::string("ui:") + send.name.GetString();
            // The arguments decide the form of the line. A tooltip gives its text and time, as in
            // "ui:ToggleTooltip PR_NEED_IMAGINATION 6000", and a message with bDisplay ends in
            // "on" or "off". iTime is read without a check, so a message with a dialog text has to
            // carry it as well.
            if (const GFxValue* text = send.args.FindMember("strDialogText"))
            {
                line += " " + WStringToString(text->GetStringW()) + " " +
                        Num(send.args.FindMember("iTime")->GetNumber());
            }
            if (const GFxValue* display = send.args.FindMember("bDisplay"))
            {
                line += display->GetBool() ? " on" : " off";
            }
            trace.push_back(line);
            break;
        }
        case UIMsg14118::kID:
            trace.push_back(std::string("ui:pet window ") +
                            (static_cast<UIMsg14118&>(message).show ? "on" : "off"));
            break;
        case UITogglePetCommandWindow::kID:
            trace.push_back("ui:pet commands");
            break;
        case UIMsg14120::kID:
        {
            const auto& button = static_cast<UIMsg14120&>(message);
            trace.push_back(std::string("ui:action button ") + (button.active ? "on " : "off ") +
                            WStringToString(button.button));
            break;
        }
        case UIShowMessageBoxMsg::kID:
        {
            const auto& box = static_cast<UIShowMessageBoxMsg&>(message);
            trace.push_back("ui:box " + WStringToString(box.text) + " / " + WStringToString(box.buttonLabel));
            break;
        }
        // Other interface messages are dropped without a trace line, so an empty trace does not
        // prove that the interface heard nothing at all.
        default:
            break;
        }
    }

    bool Tell(GameMessageBase& message) { return SendTo(kPlayer, message); }

    // The two IDs are easy to swap: the database ID names this one pet, while petID carries the
    // template that it shares with others of its kind. The pet stays pending until Name is called
    // or another pet is added.
    void AddPet(uint64_t databaseID, ZIM templateID)
    {
        AddPetToPlayer add;
        add.petDBID = databaseID;
        add.petID = templateID;
        Tell(add);
    }
    void Name(const char16_t* name)
    {
        SetPetName set;
        set.name = name;
        Tell(set);
    }
    // Tells the player, not the pet: the control component answers from its own list and gives
    // "Pet" for an object that is not the active pet.
    std::u16string NameOf(KYNOBJID petID)
    {
        GetPetName ask;
        ask.ObjID = petID;
        Tell(ask);
        return ask.name;
    }
    void Respond(int32_t response, KYNOBJID petID, int32_t typeID = 0)
    {
        PetResponse answer;
        answer.iResponse = response;
        answer.ObjIDPet = petID;
        answer.iTypeID = typeID;
        // The command type has no effect on the expected traces. It is fixed at 6 so that the
        // logged message about an invalid response can be matched word for word.
        answer.iPetCommandType = 6;
        Tell(answer);
    }

    KYNTranslator translator;
    KYNPetControlComponent* control = nullptr;
    KYNOBJID selectedInteraction = 0;
    KYNOBJID currentInteraction = 0;
    // Keyed by pet and read when the component asks which icon a pet shows.
    std::map<KYNOBJID, int32_t> iconStates;
};

TEST_F(PetControlComponentTest, ASecondPetAddedBeforeTheFirstIsNamedJoinsTheListUnnamed)
{
    AddPet(11, 9001);
    // There is room for one pending pet. Adding the second moves the first into the list with an
    // empty name, and the naming dialog opens again for the newcomer.
    AddPet(12, 9002);
    EXPECT_EQ(TakeTrace(), (Lines{"ui:TogglePetNaming on", "ui:TogglePetNaming on"}));
    ASSERT_EQ(control->GetPets().size(), 1u);
    EXPECT_EQ(control->GetPets()[0].databaseID, 11u);
    EXPECT_TRUE(control->GetPets()[0].name.empty());
    ASSERT_TRUE(control->GetPendingPet().has_value());
    // The active database ID follows the pet added last, even while that pet is still pending and
    // not in the list.
    EXPECT_EQ(control->GetActivePetDBID(), 12u);
    // The name goes to the pending pet, which then joins the end of the list with tameness 0.
    Name(u"Rex");
    EXPECT_FALSE(control->GetPendingPet().has_value());
    ASSERT_EQ(control->GetPets().size(), 2u);
    EXPECT_EQ(control->GetPets()[1].name, u"Rex");
    EXPECT_EQ(control->GetPets()[1].templateID, 9002);
    EXPECT_EQ(control->GetPets()[1].tameness, 0);
}

TEST_F(PetControlComponentTest, WithoutAPendingPetANameGoesToEveryPetOfTheActiveDatabaseId)
{
    // Each pet is named at once, so none is pending afterwards. Database ID 11 is used twice on
    // purpose, to show which operations touch all matches and which just the first.
    for (uint64_t id : {11u, 12u, 11u})
    {
        AddPet(id, 9001);
        Name(u"first");
    }
    SetPetDBIDOnClient active;
    active.petDBID = 11;
    Tell(active);
    Name(u"Leo");
    // This is a reference to the component's own list and not a copy, so the removal further down
    // is visible through it.
    const auto& pets = control->GetPets();
    ASSERT_EQ(pets.size(), 3u);
    EXPECT_EQ(pets[0].name, u"Leo");
    EXPECT_EQ(pets[1].name, u"first");
    EXPECT_EQ(pets[2].name, u"Leo");
    EXPECT_EQ(NameOf(kOwnPet), u"Leo");
    EXPECT_EQ(NameOf(kWildPet), u"Pet") << "another object than the active pet";

    GetNameForPetByDBID byID;
    byID.petDBID = 12;
    Tell(byID);
    EXPECT_EQ(byID.name, u"first");
    // No pet has ID 99. The name question falls back to "Pet" and the template question to -1, so
    // a caller can tell a missing pet by the template but not by the name.
    byID.petDBID = 99;
    Tell(byID);
    EXPECT_EQ(byID.name, u"Pet");
    GetZimForPetByDBID zim;
    zim.petDBID = 99;
    Tell(zim);
    EXPECT_EQ(zim.petZimID, -1);

    RemovePetFromPlayer remove;
    remove.petDBID = 11;
    // Naming changed both pets of ID 11, but removal takes just the first, so the list goes from
    // 11, 12, 11 to 12, 11.
    Tell(remove);
    ASSERT_EQ(pets.size(), 2u);
    EXPECT_EQ(pets[0].databaseID, 12u) << "only the first pet of the id leaves";
    // The removal leaves the active pet alone: its object and its database ID are still reported,
    // although one pet with that ID has gone.
    GetActivePetObjID ask;
    Tell(ask);
    EXPECT_EQ(ask.petObjID, kOwnPet);
    EXPECT_EQ(ask.petDBID, 11u);
}

TEST_F(PetControlComponentTest, TheConfigurationRestoresPetsUpToTheFirstIncompleteOne)
{
    struct Case
    {
        const char* name;
        bool secondTameness;
        size_t pets;
    };
    // The two cases differ in one key, the tameness of pet 1. Without it the reading stops there,
    // and the pet before it is kept.
    for (const Case& c : {Case{"complete", true, 2}, Case{"no tameness for pet 1", false, 1}})
    {
        KynNameValue config;
        // The database ID sits directly under the indexed key, and its other values hang below it.
        // Pet 0 has no name key, which is allowed, while a missing tameness key ends the list.
        config.SetUInt64(u"playerPet.[0]", 501);
        config.SetInt32(u"playerPet.[0].PetZimID", 9001);
        config.SetInt32(u"playerPet.[0].PetTameness", 40);
        config.SetUInt64(u"playerPet.[1]", 502);
        config.SetInt32(u"playerPet.[1].PetZimID", 9002);
        config.SetWString(u"playerPet.[1].PetName", u"Bun");
        if (c.secondTameness)
        {
            config.SetInt32(u"playerPet.[1].PetTameness", 7);
        }
        config.SetUInt64(u"activePet", 502);
        // This component belongs to no object, which shows that loading needs just the
        // configuration.
        KYNPetControlComponent restored(&table, &translator);
        EXPECT_TRUE(restored.LoadConfigData(config));
        ASSERT_EQ(restored.GetPets().size(), c.pets) << c.name;
        EXPECT_EQ(restored.GetPets()[0].name, u"Pet") << "a pet without a name key";
        EXPECT_EQ(restored.GetPets()[0].tameness, 40);
        // The active ID is restored on its own. In the second case it is 502 although the pet with
        // that ID was not taken into the list.
        EXPECT_EQ(restored.GetActivePetDBID(), 502u);
    }
    // Pet 0 without its tameness key: nothing is restored.
    KynNameValue noTameness;
    noTameness.SetUInt64(u"playerPet.[0]", 501);
    noTameness.SetInt32(u"playerPet.[0].PetZimID", 9001);
    KYNPetControlComponent none(&table, &translator);
    none.LoadConfigData(noTameness);
    EXPECT_TRUE(none.GetPets().empty());
    EXPECT_EQ(none.GetActivePetDBID(), 0u);
}

TEST_F(PetControlComponentTest, ThePetsAreWrittenBackIntoTheConfigurationWithoutThePendingOne)
{
    AddPet(11, 9001);
    Name(u"Rex");
    // This pet is left unnamed on purpose, so that it is still pending when the configuration is
    // written.
    AddPet(12, 9002);
    GetConfigData ask;
    Tell(ask);
    const KynNameValue& config = ask.configData;
    EXPECT_EQ(config.GetUInt64(u"playerPet.[0]"), 11u);
    EXPECT_EQ(config.GetInt32(u"playerPet.[0].PetZimID"), 9001);
    EXPECT_EQ(config.GetInt32(u"playerPet.[0].PetTameness"), 0);
    EXPECT_EQ(config.GetWString(u"playerPet.[0].PetName"), u"Rex");
    // The pending pet is not written, but the active ID below already names it. A configuration
    // can therefore hold an active ID that matches none of its pets.
    EXPECT_FALSE(config.HasKey(u"playerPet.[1]"));
    EXPECT_EQ(config.GetUInt64(u"activePet"), 12u);
    // Reading the result back with a fresh component checks that both directions use the same
    // keys.
    KYNPetControlComponent restored(&table, &translator);
    restored.LoadConfigData(config);
    ASSERT_EQ(restored.GetPets().size(), 1u);
    EXPECT_EQ(restored.GetPets()[0].name, u"Rex");
}

TEST_F(PetControlComponentTest, EachPetResponseShowsItsTooltipThenItsAnimationThenItsAction)
{
    struct Case
    {
        int32_t response;
        // Matters for responses 5 and 11, which choose their text by it. For response 5, types 2
        // and 3 have their own tutorial texts and type 9 falls back to the general one; for
        // response 11, types 1 to 4 each have a text and type 5 gives nothing.
        int32_t typeID;
        // Chooses between the active pet and the wild one. Responses 12, 13 and 14 change their
        // wording from "your pet" to "the pet", while 3 and 17 do nothing at all for a pet that is
        // not the player's own.
        bool own;
        Lines heard;
    };
    const std::string pet = "wild";
    // Each row lists the lines in the order they must occur: tooltip first, then animation, then
    // icon. Many responses use just some of the three. The number after a tooltip is its time, the
    // one after an animation its priority. Response 20 sends a help message to the player instead,
    // and the last two rows lie outside the known responses.
    const Case cases[] = {
        {1, 0, true, {}},
        {2, 0, true, {}},
        {6, 0, true, {}},
        {3,
         0,
         true,
         {"ui:ToggleTooltip YOUR_PET_DISOBEYS_BECAUSE_IT_ISN'T_TAME_ENOUGH,_TRY_FEEDING_IT. 6000",
          "own:PlayAnimation disapprove 0.5", "own:SetIconAboveHead 109"}},
        {3, 0, false, {}},
        {4, 0, false, {"ui:ToggleTooltip PR_NEED_IMAGINATION 6000", "wild:PlayAnimation disapprove 0.5"}},
        {5, 2, false, {"ui:ToggleTooltip PR_BOUNCER_TUTORIAL_02 5000", "wild:PlayAnimation disapprove 0.5"}},
        {5, 3, false, {"ui:ToggleTooltip PR_DIG_TUTORIAL_02 5000", "wild:PlayAnimation disapprove 0.5"}},
        {5, 9, false, {"ui:ToggleTooltip PR_NEED_ABILITY 5000", "wild:PlayAnimation disapprove 0.5"}},
        {7,
         0,
         false,
         {"ui:ToggleTooltip "
          "THIS_PET_IS_CURRENTLY_UNTAMABLE,_WAIT_FOR_THE_ICON_INDICATING_IT'S_READY_TO_BE_TAMED. 6000",
          "wild:PlayAnimation disapprove 0.5", "wild:SetIconAboveHead 109"}},
        {8, 0, false, {"wild:SetIconAboveHead 109"}},
        {9, 0, false, {"ui:ToggleTooltip THIS_PET_IS_CURRENTLY_BUSY_WITH_SOMEONE_ELSE. 6000"}},
        {10, 0, false, {"wild:PlayAnimation give-egg 1"}},
        {11, 1, false, {"ui:ToggleTooltip THE_PET_DOESN'T_SEEM_TO_CARE_WHAT_YOU'RE_DOING. 6000"}},
        {11,
         2,
         false,
         {"ui:ToggleTooltip THE_PET_SEEMED_TO_LIKE_THAT! 5000", "wild:PlayAnimation approval 0.5"}},
        {11,
         3,
         false,
         {"ui:ToggleTooltip THE_PET_DIDN'T_SEEM_TO_LIKE_THAT_VERY_MUCH. 6000",
          "wild:PlayAnimation disapprove 0.5"}},
        {11,
         4,
         false,
         {"ui:ToggleTooltip THE_PET_SEEMS_TO_LIKE_THE_TASTE_OF_THE_FOOD! 6000",
          "wild:PlayAnimation eating 0.5"}},
        {11, 5, false, {}},
        {12,
         0,
         true,
         {"ui:ToggleTooltip YOUR_PET_HAS_ACCEPTED_YOUR_FOOD! 6000", "own:PlayAnimation eating 0.5"}},
        {12,
         0,
         false,
         {"ui:ToggleTooltip THE_PET_HAS_ACCEPTED_YOUR_FOOD! 6000", "wild:PlayAnimation eating 0.5"}},
        {13,
         0,
         true,
         {"ui:ToggleTooltip YOUR_PET_HAS_DECLINED_YOUR_FOOD,_MAYBE_IT_DOESN'T_LIKE_IT. 6000",
          "own:PlayAnimation disapprove 0.5"}},
        {13,
         0,
         false,
         {"ui:ToggleTooltip THE_PET_HAS_DECLINED_YOUR_FOOD,_MAYBE_IT_DOESN'T_LIKE_IT! 6000",
          "wild:PlayAnimation disapprove 0.5"}},
        {14,
         0,
         true,
         {"ui:ToggleTooltip YOUR_PET_DOESN'T_KNOW_WHAT_TO_DO_WITH_THAT_ITEM. 6000",
          "own:PlayAnimation disapprove 1"}},
        {14,
         0,
         false,
         {"ui:ToggleTooltip THE_PET_DOESN'T_KNOW_WHAT_TO_DO_WITH_THAT_ITEM. 6000",
          "wild:PlayAnimation disapprove 1"}},
        {15,
         0,
         false,
         {"ui:ToggleTooltip YOU'VE_GOT_THE_WILD_PET'S_ATTENTION!YOU_CAN_NOW_TRY_TO_TAME_IT_IF_YOU'D_LIKE. "
          "5000",
          "wild:PlayAnimation approval 1"}},
        {16,
         0,
         false,
         {"ui:ToggleTooltip "
          "THE_PET_ISN'T_PAYING_ATTENTION_TO_YOU.YOU_NEED_TO_CLICK_ON_IT_TO_INTERACT_WITH_IT_FIRST. 5000"}},
        {17, 0, true, {"ui:pet commands"}},
        {17, 0, false, {}},
        {18, 0, false, {"ui:ToggleTooltip PTMG_NEED_IMAGINATION 5000"}},
        {19, 0, false, {"ui:ToggleTooltip PTMG_INVENTORY_FULL 5000"}},
        {20, 0, false, {"player:Help 21"}},
        {21, 0, false, {"ui:ToggleTooltip PR_NO_TAMING_ABILITY 5000"}},
        {22, 0, false, {"ui:ToggleTooltip RAN_OUT_OF_TIME_IN_PET_TAMING_MINIGAME 5000"}},
        {23, 0, false, {}},
        {0, 0, false, {}},
    };
    // Responses 3, 7 and 8 put up an icon that is removed later on a timer. No time passes in this
    // loop, so a removal cannot slip into the trace of a later case.
    for (const Case& c : cases)
    {
        Respond(c.response, c.own ? kOwnPet : kWildPet, c.typeID);
        EXPECT_EQ(TakeTrace(), c.heard) << c.response << " type " << c.typeID << (c.own ? " own" : " other");
    }
    // The invalid rows send nothing, so the log is the one place where they show. The 6 is the
    // command type that Respond fills in.
    EXPECT_TRUE(KynLogCapture::Get().Contains(
        u"Pet responded with an invalid response type to commandID#: 6, typeID#: 0", 3));
}

TEST_F(PetControlComponentTest, TheAnswerIconGoesAfterThreeSecondsUnlessItWasChanged)
{
    AdvanceTimers(0.0f);
    // The timer looks at the icon again before taking it away. In state 109 the answer icon is
    // still up and is replaced by 0; with 101 something else has been shown meanwhile and must
    // stay.
    for (const auto& [state, heard] :
         {std::pair{109, Lines{"wild:SetIconAboveHead 0"}}, std::pair{101, Lines{}}})
    {
        // Response 8 is used because it sets the icon and does nothing else.
        Respond(8, kWildPet);
        TakeTrace();
        // Set after the response, as if the icon had changed while the timer was running.
        iconStates[kWildPet] = state;
        // The two steps stand on either side of the limit: at 2.9 seconds nothing may have
        // happened yet, and at 3.1 seconds the timer has run.
        AdvanceTimers(2.9f);
        EXPECT_TRUE(TakeTrace().empty());
        AdvanceTimers(0.2f);
        EXPECT_EQ(TakeTrace(), heard) << state;
    }
}

TEST_F(PetControlComponentTest, TheNamingDialogTheRefusedNameAndTheActionButton)
{
    PetNameRejected rejected;
    Tell(rejected);
    // The order matters to the player: the box explains the refusal, and the naming dialog then
    // opens again for another try.
    EXPECT_EQ(TakeTrace(), (Lines{"ui:box MSG_PET_NAME_REJECTED / Ok", "ui:TogglePetNaming on"}));
    struct Case
    {
        bool show;
        int32_t label;
        std::string heard;
    };
    // Label 9 has no text of its own and gets the general "Use Ability". The last case shows that
    // the label is still sent when the button is being hidden.
    for (const Case& c :
         {Case{true, 2, "ui:action button on Bounce Pad"}, Case{true, 9, "ui:action button on Use Ability"},
          Case{false, 1, "ui:action button off Dig Here"}})
    {
        ShowPetActionButton show;
        show.bShow = c.show;
        show.ButtonLabel = c.label;
        Tell(show);
        EXPECT_EQ(TakeTrace(), Lines{c.heard});
    }
    // A registration with its default object ID means that there is no active pet. It closes the
    // pet window and sets the active pet to 0.
    RegisterPetID none;
    Tell(none);
    EXPECT_EQ(TakeTrace(), Lines{"ui:pet window off"});
    EXPECT_EQ(control->GetActivePetID(), 0u);
}

TEST_F(PetControlComponentTest, AnEmoteAtAWildPetIsPassedOnToIt)
{
    struct Case
    {
        const char* name;
        KYNOBJID target;
        KYNOBJID selected;
        KYNOBJID current;
        Lines heard;
    };
    // The target of the emote comes first, and with target 0 the selected interaction takes its
    // place. The last two cases reach a pet but pass nothing on: one pet is already the player's
    // current interaction, and the other is not wild.
    const Case cases[] = {
        {"aimed at a wild pet", kWildPet, 0, 0, {"wild:EmoteReceived 115 from 1"}},
        {"the selected wild pet", 0, kWildPet, 0, {"wild:EmoteReceived 115 from 1"}},
        {"no target and nothing selected", 0, 0, 0, {}},
        {"the current interaction", kWildPet, 0, kWildPet, {}},
        {"a tame pet", kTamePet, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        // Both members are set for every case, so a value from the case before cannot leak into
        // the next.
        selectedInteraction = c.selected;
        currentInteraction = c.current;
        EmotePlayed played;
        played.emoteID = 115;
        played.targetID = c.target;
        // The emote goes to the player, and the component sends its own message to the pet with
        // the player as sender. That is the "from 1" in the expected line.
        Tell(played);
        EXPECT_EQ(TakeTrace(), c.heard) << c.name;
    }
}

TEST_F(PetControlComponentTest, UseRefusalsShowTheirTooltips)
{
    // Three refusal types are sent and two tooltips are expected, so one type passes without a
    // word.
    for (int32_t type : {1, 2, 3})
    {
        UseRequirementsResponse response;
        response.bCanUse = false;
        response.iUseResponseType = type;
        Tell(response);
    }
    // bCanUse keeps its default here. The type is 1, as in the first refusal, yet no further
    // tooltip may appear, so the type counts only when the use was refused.
    UseRequirementsResponse allowed;
    allowed.iUseResponseType = 1;
    Tell(allowed);
    EXPECT_EQ(
        TakeTrace(),
        (Lines{"ui:ToggleTooltip "
               "YOU'VE_ALREADY_TAMED_A_PET,_YOU_SHOULD_TALK_TO_THE_PET_RANCHER_ABOUT_WHAT_TO_DO_NEXT. 0",
               "ui:ToggleTooltip "
               "YOU_SHOULD_SPEAK_TO_THE_PET_RANCHER_ABOUT_HOW_TO_INTERACT_WITH_WILD_PETS_BEFORE_TRYING_THIS. "
               "0"}));
}

TEST_F(PetControlComponentTest, TheReportListsThePetsByName)
{
    // Returns the owning pointer because the rows found later are references into this tree. Each
    // result has to be held in a variable for as long as its rows are read.
    auto Report = [this]
    {
        auto info = std::make_unique<GFxValue>();
        info->SetObject();
        GetObjectReportInfo report;
        report.info = info.get();
        Tell(report);
        return info;
    };
    // Taken before a pet is added. The active pet still reads 70, since it was registered by the
    // fixture and does not depend on the list.
    const auto empty = Report();
    const GFxValue& none = *empty->FindMember("Pet Control");
    EXPECT_EQ(none.FindMember("Component ID")->GetNumber(), 34);
    EXPECT_STREQ(none.FindMember("Active Pet")->GetString(), "70");
    EXPECT_NE(none.FindMember("Currently this player has no pets"), nullptr);
    AddPet(11, 9001);
    // The pets' rows are keyed by name, so each pet is named before the report is taken. Naming
    // also moves it from pending into the list.
    Name(u"Rex");
    // Template 9999 has no name in the game data, unlike 9001, which appears as "Wild Lion".
    AddPet(12, 9999);
    Name(u"Odd");
    const auto filled = Report();
    const GFxValue& pets = *filled->FindMember("Pet Control")->FindMember("Pets");
    const GFxValue* rex = pets.FindMember("Rex");
    ASSERT_NE(rex, nullptr);
    EXPECT_STREQ(rex->FindMember("Database ID")->GetString(), "11");
    // The template's name is part of the row's label, so it has to be found under the full text.
    // For a template without a name, the label begins directly with "Template ID (ZIM)".
    ASSERT_NE(rex->FindMember("Wild Lion, Template ID (ZIM)"), nullptr);
    EXPECT_EQ(rex->FindMember("Wild Lion, Template ID (ZIM)")->GetNumber(), 9001);
    EXPECT_EQ(rex->FindMember("Tameness")->GetNumber(), 0);
    ASSERT_NE(pets.FindMember("Odd"), nullptr);
    EXPECT_NE(pets.FindMember("Odd")->FindMember("Template ID (ZIM)"), nullptr)
        << "a template without a name";
}
} // namespace
