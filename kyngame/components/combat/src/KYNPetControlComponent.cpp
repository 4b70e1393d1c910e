/*
 * Manages a player's pets: the stored list, the pet now active in the world, and what the player
 * sees when a pet answers. The list comes in through LoadConfigData, goes out under the same keys
 * through msgGetConfigData, and changes in between through messages to iSendMessage. A new pet
 * waits in mPendingPet until its name arrives and only then joins mPets. The active pet has two
 * identities: mActivePetID is its object in the world, and mActivePetDBID finds its entry in the
 * list. Server answers go through the kResponses table, which ProcessPetResponse turns into a
 * tooltip, an animation and one further action.
 */
#include "kyngame/components/combat/KYNPetControlComponent.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5022.h"
#include "kyngame/components/combat/PetIconTimer.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kyngame/components/shared/ComponentUI.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynui/UIMsg14118.h"
#include "kynui/UIMsg14120.h"
#include "kynui/UIShowMessageBoxMsg.h"
#include "kynui/UITogglePetCommandWindow.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddPetToPlayer.h"
#include "gamemessages/EmotePlayed.h"
#include "gamemessages/EmoteReceived.h"
#include "gamemessages/GetActivePetObjID.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetIsPet.h"
#include "gamemessages/GetNameForPetByDBID.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPetAtIndex.h"
#include "gamemessages/GetPetID.h"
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
#include "gamemessages/UpdatePetIDForOwner.h"
#include "gamemessages/UseRequirementsResponse.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <string>

namespace
{
constexpr const char16_t* kDefaultPetName = u"Pet";
constexpr const char16_t* kAbilitiesTable = u"PetAbilities";
constexpr const char16_t* kActivePetKey = u"activePet";
// Priorities handed to PlayAnimation with the pet's reaction.
constexpr float kGentle = 0.5f;
constexpr float kStrong = 1.0f;

const MessageRegistration<KYNPetControlComponent> kMessages[] = {
    {&MessagePrototype<GetConfigData>, &KYNPetControlComponent::msgGetConfigData},
    {&MessagePrototype<EmotePlayed>, nullptr},
    {&MessagePrototype<RegisterPetID>, nullptr},
    {&MessagePrototype<UpdatePetIDForOwner>, nullptr},
    {&MessagePrototype<GetPetID>, nullptr},
    {&MessagePrototype<PetResponse>, nullptr},
    {&MessagePrototype<AddPetToPlayer>, nullptr},
    {&MessagePrototype<RemovePetFromPlayer>, nullptr},
    {&MessagePrototype<PetNameRejected>, nullptr},
    {&MessagePrototype<SetPetName>, nullptr},
    {&MessagePrototype<GetPetName>, nullptr},
    {&MessagePrototype<GetPetAtIndex>, nullptr},
    {&MessagePrototype<GetZimForPetByDBID>, nullptr},
    {&MessagePrototype<GetNameForPetByDBID>, nullptr},
    {&MessagePrototype<SetPetDBIDOnClient>, nullptr},
    {&MessagePrototype<GetActivePetObjID>, nullptr},
    {&MessagePrototype<ShowPetActionButton>, nullptr},
    {&MessagePrototype<UseRequirementsResponse>, &KYNPetControlComponent::msgUseRequirementsResponse},
    {&MessagePrototype<GetObjectReportInfo>, &KYNPetControlComponent::msgGetObjectReportInfo},
};

// What the player sees of one server answer about a pet: a tooltip (the other pet's text where the player's
// own pet has one of its own), then a pet animation, then one further action.
enum class Extra
{
    None,
    AnswerIcon,
    CommandWindow,
    PetHelp,
};

// A row with a type ID must stand before the -1 row of the same response, because the search stops
// at the first match. Response 5 with type 3 finds the digging text, while type 9 passes both
// special rows and ends at PR_NEED_ABILITY. A row with nothing in it marks a known response that
// shows nothing, which keeps it out of the log.
struct ResponseRow
{
    int32_t response;
    // -1: any type id.
    int32_t typeID;
    // The whole row is dropped when the answer comes from a pet other than the active one, so
    // neither tooltip, animation nor extra action follows.
    bool ownPetOnly;
    const char16_t* tooltip;
    // Null means that the tooltip serves for both, the player's own pet and any other.
    const char16_t* otherPetTooltip;
    // How long the tooltip is to stay, in milliseconds.
    int32_t time;
    // Null plays no animation, and the priority then goes unused.
    const char16_t* animation;
    float priority;
    Extra extra;
};

// The first row of the response and type id decides; a response without a row is logged.
constexpr ResponseRow kResponses[] = {
    {1, -1, false, nullptr, nullptr, 0, nullptr, 0.0f, Extra::None},
    {2, -1, false, nullptr, nullptr, 0, nullptr, 0.0f, Extra::None},
    {3, -1, true, u"YOUR_PET_DISOBEYS_BECAUSE_IT_ISN'T_TAME_ENOUGH,_TRY_FEEDING_IT.", nullptr, 6000,
     u"disapprove", kGentle, Extra::AnswerIcon},
    {4, -1, false, u"PR_NEED_IMAGINATION", nullptr, 6000, u"disapprove", kGentle, Extra::None},
    {5, 2, false, u"PR_BOUNCER_TUTORIAL_02", nullptr, 5000, u"disapprove", kGentle, Extra::None},
    {5, 3, false, u"PR_DIG_TUTORIAL_02", nullptr, 5000, u"disapprove", kGentle, Extra::None},
    {5, -1, false, u"PR_NEED_ABILITY", nullptr, 5000, u"disapprove", kGentle, Extra::None},
    {6, -1, false, nullptr, nullptr, 0, nullptr, 0.0f, Extra::None},
    {7, -1, false, u"THIS_PET_IS_CURRENTLY_UNTAMABLE,_WAIT_FOR_THE_ICON_INDICATING_IT'S_READY_TO_BE_TAMED.",
     nullptr, 6000, u"disapprove", kGentle, Extra::AnswerIcon},
    {8, -1, false, nullptr, nullptr, 0, nullptr, 0.0f, Extra::AnswerIcon},
    {9, -1, false, u"THIS_PET_IS_CURRENTLY_BUSY_WITH_SOMEONE_ELSE.", nullptr, 6000, nullptr, 0.0f,
     Extra::None},
    {10, -1, false, nullptr, nullptr, 0, u"give-egg", kStrong, Extra::None},
    {11, 1, false, u"THE_PET_DOESN'T_SEEM_TO_CARE_WHAT_YOU'RE_DOING.", nullptr, 6000, nullptr, 0.0f,
     Extra::None},
    {11, 2, false, u"THE_PET_SEEMED_TO_LIKE_THAT!", nullptr, 5000, u"approval", kGentle, Extra::None},
    {11, 3, false, u"THE_PET_DIDN'T_SEEM_TO_LIKE_THAT_VERY_MUCH.", nullptr, 6000, u"disapprove", kGentle,
     Extra::None},
    {11, 4, false, u"THE_PET_SEEMS_TO_LIKE_THE_TASTE_OF_THE_FOOD!", nullptr, 6000, u"eating", kGentle,
     Extra::None},
    {11, -1, false, nullptr, nullptr, 0, nullptr, 0.0f, Extra::None},
    {12, -1, false, u"YOUR_PET_HAS_ACCEPTED_YOUR_FOOD!", u"THE_PET_HAS_ACCEPTED_YOUR_FOOD!", 6000, u"eating",
     kGentle, Extra::None},
    {13, -1, false, u"YOUR_PET_HAS_DECLINED_YOUR_FOOD,_MAYBE_IT_DOESN'T_LIKE_IT.",
     u"THE_PET_HAS_DECLINED_YOUR_FOOD,_MAYBE_IT_DOESN'T_LIKE_IT!", 6000, u"disapprove", kGentle, Extra::None},
    {14, -1, false, u"YOUR_PET_DOESN'T_KNOW_WHAT_TO_DO_WITH_THAT_ITEM.",
     u"THE_PET_DOESN'T_KNOW_WHAT_TO_DO_WITH_THAT_ITEM.", 6000, u"disapprove", kStrong, Extra::None},
    {15, -1, false, u"YOU'VE_GOT_THE_WILD_PET'S_ATTENTION!YOU_CAN_NOW_TRY_TO_TAME_IT_IF_YOU'D_LIKE.", nullptr,
     5000, u"approval", kStrong, Extra::None},
    {16, -1, false,
     u"THE_PET_ISN'T_PAYING_ATTENTION_TO_YOU.YOU_NEED_TO_CLICK_ON_IT_TO_INTERACT_WITH_IT_FIRST.", nullptr,
     5000, nullptr, 0.0f, Extra::None},
    {17, -1, true, nullptr, nullptr, 0, nullptr, 0.0f, Extra::CommandWindow},
    {18, -1, false, u"PTMG_NEED_IMAGINATION", nullptr, 5000, nullptr, 0.0f, Extra::None},
    {19, -1, false, u"PTMG_INVENTORY_FULL", nullptr, 5000, nullptr, 0.0f, Extra::None},
    {20, -1, false, nullptr, nullptr, 0, nullptr, 0.0f, Extra::PetHelp},
    {21, -1, false, u"PR_NO_TAMING_ABILITY", nullptr, 5000, nullptr, 0.0f, Extra::None},
    {22, -1, false, u"RAN_OUT_OF_TIME_IN_PET_TAMING_MINIGAME", nullptr, 5000, nullptr, 0.0f, Extra::None},
};

constexpr int32_t kPetHelpID = 21;

// Index 0 gives "playerPet.[0]", the key of the database ID, and with the suffix ".PetName" it
// gives "playerPet.[0].PetName". Loading and saving both build their keys here, so a change to the
// format also cuts off data stored under the old keys.
std::u16string PetKey(size_t index, const char16_t* suffix)
{
    return u"playerPet.[" + StringToWString(std::to_string(index)) + u"]" + suffix;
}
} // namespace

KYNPetControlComponent::KYNPetControlComponent(KYNInterfaceTable* table, KYNTranslator* translator)
    : mTable(table), mTranslator(translator)
{
}

KYNPetControlComponent::~KYNPetControlComponent() = default;

KYNInterfaceTable& KYNPetControlComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

KYNTranslator& KYNPetControlComponent::Translator() const
{
    // A translator passed to the constructor takes precedence, otherwise the global one is used.
    return mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
}

KYNOBJID KYNPetControlComponent::OwnID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// The caller keeps the message and reads any answer from it afterwards, as EmotePlayed does with
// GetIsPet.
bool KYNPetControlComponent::ToObject(KYNOBJID objectID, GameMessageBase& message) const
{
    BorrowedMessageWrapper wrapper(objectID, message);
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

void KYNPetControlComponent::ToSelf(GameMessageBase& message)
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

void KYNPetControlComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessages(*this, kMessages);
}

// Reads pets from index 0 until one of the three required keys is missing, so the indices must
// have no gaps: with entries 0, 1 and 3 only the first two are loaded. Entries are added to
// whatever mPets already holds.
bool KYNPetControlComponent::LoadConfigData(const KynNameValue& configData)
{
    for (size_t index = 0;; ++index)
    {
        const std::u16string idKey = PetKey(index, u"");
        const std::u16string templateKey = PetKey(index, u".PetZimID");
        const std::u16string tamenessKey = PetKey(index, u".PetTameness");
        if (!configData.HasKey(idKey) || !configData.HasKey(templateKey) || !configData.HasKey(tamenessKey))
        {
            break;
        }
        PetEntry pet;
        pet.databaseID = configData.GetUInt64(idKey);
        pet.templateID = configData.GetInt32(templateKey);
        pet.tameness = configData.GetInt32(tamenessKey);
        const std::u16string nameKey = PetKey(index, u".PetName");
        // The name is the one optional key, and a pet without it is loaded under the default name.
        pet.name =
            configData.HasKey(nameKey) ? configData.GetWString(nameKey) : std::u16string(kDefaultPetName);
        mPets.push_back(std::move(pet));
    }
    // Without this key the current active database ID stays as it is.
    if (configData.HasKey(kActivePetKey))
    {
        mActivePetDBID = configData.GetUInt64(kActivePetKey);
    }
    return true;
}

// Numbers the pets by their place in the list, which gives the unbroken indices LoadConfigData
// depends on even after a pet has been removed. A pet still waiting for its name is not in mPets
// and so is not written.
bool KYNPetControlComponent::msgGetConfigData(GameMessageBase& message)
{
    KynNameValue& configData = static_cast<GetConfigData&>(message).configData;
    for (size_t index = 0; index < mPets.size(); ++index)
    {
        const PetEntry& pet = mPets[index];
        configData.SetUInt64(PetKey(index, u""), pet.databaseID);
        configData.SetInt32(PetKey(index, u".PetZimID"), pet.templateID);
        configData.SetInt32(PetKey(index, u".PetTameness"), pet.tameness);
        configData.SetWString(PetKey(index, u".PetName"), pet.name);
    }
    configData.SetUInt64(kActivePetKey, mActivePetDBID);
    return true;
}

// Returns a pointer into mPets, or null when the ID is unknown. The pointer holds only until the
// list next changes, so callers use it at once and do not keep it.
const KYNPetControlComponent::PetEntry* KYNPetControlComponent::FindPet(uint64_t databaseID) const
{
    const auto found =
        std::find_if(mPets.begin(), mPets.end(),
                     [databaseID](const PetEntry& pet) { return pet.databaseID == databaseID; });
    return found != mPets.end() ? &*found : nullptr;
}

// Changes the active pet and the pet window together, so the window is open exactly when there is
// a pet: ID 0 closes it. Both RegisterPetID and UpdatePetIDForOwner come through here.
void KYNPetControlComponent::SetActivePetID(KYNOBJID petID)
{
    mActivePetID = petID;
    UIMsg14118 window;
    window.show = petID != 0;
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &window, KYN_MSG_SITE);
}

void KYNPetControlComponent::OpenNamingDialog()
{
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("bDisplay").SetBoolean(true);
    SendComponentUIMessage(Table(), "TogglePetNaming", std::move(args));
}

void KYNPetControlComponent::CreateToolTip(const std::u16string& text, int32_t timeMs)
{
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("strDialogText").SetStringW(text.c_str());
    args.GetOrCreateMember("bShow").SetBoolean(true);
    // A negative time is raised to 0 before it reaches the UI.
    args.GetOrCreateMember("iTime").SetNumber(timeMs > 0 ? timeMs : 0);
    SendComponentUIMessage(Table(), "ToggleTooltip", std::move(args));
}

void KYNPetControlComponent::PlayPetAnimation(KYNOBJID petID, const char16_t* animation, float priority)
{
    PlayAnimation play;
    play.animationID = animation;
    play.fPriority = priority;
    ToObject(petID, play);
}

void KYNPetControlComponent::ShowAnswerIcon(KYNOBJID petID)
{
    SetIconAboveHead icon;
    icon.iconType = kAnswerIcon;
    ToObject(petID, icon);
    // The timer is given the pet's ID, the icon and the interface table but no pointer to this
    // component, so it does not need the component to be alive when it fires.
    ComponentTimers::Start(PetIconTimer::kDelay, std::make_unique<PetIconTimer>(petID, kAnswerIcon, &Table()),
                           &Table());
}

// Picks the row for the response and carries it out in a fixed order: tooltip, animation, extra
// action. For response 12 from somebody else's pet, the row's second text is shown for 6000 ms and
// that pet plays "eating" at priority 0.5.
void KYNPetControlComponent::ProcessPetResponse(int32_t response, KYNOBJID petID, int32_t commandType,
                                                int32_t typeID)
{
    const ResponseRow* row = nullptr;
    for (const ResponseRow& candidate : kResponses)
    {
        // A type ID of -1 in the row accepts any type, so response 11 with an unlisted type ends
        // at the empty row and is ignored without a log entry.
        if (candidate.response == response && (candidate.typeID == -1 || candidate.typeID == typeID))
        {
            row = &candidate;
            break;
        }
    }
    if (row == nullptr)
    {
        GetKynLogger().LogF(3, u"Pet responded with an invalid response type to commandID#: %i, typeID#: %i",
                            commandType, typeID);
        return;
    }
    // Decides both whether an own-pet row applies at all and which of the two tooltip texts is
    // used.
    const bool ownPet = petID == mActivePetID;
    if (row->ownPetOnly && !ownPet)
    {
        return;
    }
    if (row->tooltip != nullptr)
    {
        const char16_t* key =
            !ownPet && row->otherPetTooltip != nullptr ? row->otherPetTooltip : row->tooltip;
        CreateToolTip(Translator().Translate(key), row->time);
    }
    if (row->animation != nullptr)
    {
        // The animation goes to the pet that answered, which need not be the player's own.
        PlayPetAnimation(petID, row->animation, row->priority);
    }
    switch (row->extra)
    {
    case Extra::AnswerIcon:
        ShowAnswerIcon(petID);
        break;
    case Extra::CommandWindow:
    {
        UITogglePetCommandWindow window;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &window, KYN_MSG_SITE);
        break;
    }
    case Extra::PetHelp:
    {
        Help help;
        help.iHelpID = kPetHelpID;
        ToSelf(help);
        break;
    }
    case Extra::None:
        break;
    }
}

// Passes the local player's emote on to a wild pet. The pet may answer with BeginPetInteraction,
// which starts the interaction, so this is how an emote takes the place of a click.
void KYNPetControlComponent::EmotePlayed(int32_t emoteID, KYNOBJID targetID)
{
    if (GetOwner() == nullptr || !GetOwner()->IsLocalPlayer())
    {
        return;
    }
    KYNOBJID target = targetID;
    // An emote played without a target goes to whatever object the player has selected for a
    // possible interaction.
    if (target == 0)
    {
        GetSelectedPotentialInteraction selected;
        ToSelf(selected);
        target = selected.interaction;
    }
    GetPlayerInteraction current;
    ToSelf(current);
    // Nothing is sent without a target, or to the object the player is already interacting with,
    // where a second start would be pointless.
    if (target == 0 || target == current.interaction)
    {
        return;
    }
    GetIsPet pet;
    // KYNPetComponent fills in this answer. Owned pets are left out here, and the pet checks again
    // on its side before it reacts.
    ToObject(target, pet);
    if (!pet.bIsPet || !pet.bIsWild)
    {
        return;
    }
    EmoteReceived received;
    received.emoteID = emoteID;
    // The pet sends its reply to this ID, so it must be the player's own object.
    received.senderID = OwnID();
    ToObject(target, received);
}

// The label is the ID of a row in the abilities table, and the text on the button comes from that
// row's DisplayName.
void KYNPetControlComponent::ShowPetActionButton(bool show, int32_t label)
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kAbilitiesTable;
    SendToGameObjects(&Table(), rows);
    UIMsg14120 button;
    button.active = show;
    // This text stays on the button when no row matches the label.
    button.button = u"Use Ability";
    for (const auto& row : rows.msg.objects)
    {
        int32_t id = 0;
        // The ID counts only if the accessor reports that it was read. Otherwise a row without one
        // would keep the 0 set above and match label 0.
        if (GetDBValueInt32(row.second.get(), kAbilitiesTable, u"id", id) && id == label)
        {
            GetDBValueWString(row.second.get(), kAbilitiesTable, u"DisplayName", button.button);
            break;
        }
    }
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &button, KYN_MSG_SITE);
}

bool KYNPetControlComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetConfigData::kID:
        return msgGetConfigData(message);
    // Inside the class the plain name means the member function, so the message type needs the
    // leading colons. ShowPetActionButton below needs them for the same reason.
    case ::EmotePlayed::kID:
    {
        const auto& played = static_cast<::EmotePlayed&>(message);
        EmotePlayed(played.emoteID, played.targetID);
        return true;
    }
    case RegisterPetID::kID:
        SetActivePetID(static_cast<RegisterPetID&>(message).objID);
        return true;
    case UpdatePetIDForOwner::kID:
        SetActivePetID(static_cast<UpdatePetIDForOwner&>(message).objID);
        return true;
    case GetPetID::kID:
        static_cast<GetPetID&>(message).objID = mActivePetID;
        return true;
    case PetResponse::kID:
    {
        const auto& answer = static_cast<PetResponse&>(message);
        ProcessPetResponse(answer.iResponse, answer.ObjIDPet, answer.iPetCommandType, answer.iTypeID);
        return true;
    }
    case AddPetToPlayer::kID:
    {
        const auto& added = static_cast<AddPetToPlayer&>(message);
        // A pet still waiting for its name is stored with the name it came with before the new one
        // takes its place, so it is not lost.
        if (mPendingPet)
        {
            mPets.push_back(std::move(*mPendingPet));
        }
        mPendingPet = PetEntry{0, added.petDBID, added.petID, added.name};
        // The new pet becomes the active one before it is named. SetPetName relies on this if the
        // name has to be changed once the pet is in the list.
        mActivePetDBID = added.petDBID;
        OpenNamingDialog();
        return true;
    }
    case RemovePetFromPlayer::kID:
    {
        const uint64_t databaseID = static_cast<RemovePetFromPlayer&>(message).petDBID;
        const auto found =
            std::find_if(mPets.begin(), mPets.end(),
                         [databaseID](const PetEntry& pet) { return pet.databaseID == databaseID; });
        // An unknown ID is ignored. The search is written out here because erase needs an
        // iterator, which FindPet does not give.
        if (found != mPets.end())
        {
            mPets.erase(found);
        }
        return true;
    }
    case PetNameRejected::kID:
    {
        // The box carries the refusal and the text of its one button.
        UIShowMessageBoxMsg box;
        box.text = Translator().Translate(u"MSG_PET_NAME_REJECTED");
        box.buttonLabel = u"Ok";
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &box, KYN_MSG_SITE);
        // The dialog opens again for another try. If the refused name was already stored, the next
        // SetPetName finds no pending pet and renames the active entry instead.
        OpenNamingDialog();
        return true;
    }
    case SetPetName::kID:
    {
        const std::u16string& name = static_cast<SetPetName&>(message).name;
        // The first name completes the pending pet and moves it into the list; later ones rename
        // the active pet. After a pet with database ID 7 is added, "Rex" stores it under that
        // name, and a following "Max" finds entry 7 through mActivePetDBID and changes it.
        if (mPendingPet)
        {
            mPendingPet->name = name;
            mPets.push_back(std::move(*mPendingPet));
            // Moving from the pet leaves the optional filled, so it is reset here. Otherwise the
            // next name would store the emptied entry a second time.
            mPendingPet.reset();
            return true;
        }
        for (PetEntry& pet : mPets)
        {
            if (pet.databaseID == mActivePetDBID)
            {
                pet.name = name;
            }
        }
        return true;
    }
    case GetPetName::kID:
    {
        auto& ask = static_cast<GetPetName&>(message);
        // Names are known for the player's own pets only, so a question about any other object
        // gets the default name.
        if (ask.ObjID != mActivePetID)
        {
            ask.name = kDefaultPetName;
            return true;
        }
        // The question names a world object while the list is kept by database ID, so the entry is
        // found through mActivePetDBID. If no entry matches, as with a pet still pending, the
        // sender's name field is left untouched.
        for (const PetEntry& pet : mPets)
        {
            if (pet.databaseID == mActivePetDBID)
            {
                ask.name = pet.name;
            }
        }
        return true;
    }
    case GetPetAtIndex::kID:
        return true;
    case GetZimForPetByDBID::kID:
    {
        auto& ask = static_cast<GetZimForPetByDBID&>(message);
        const PetEntry* pet = FindPet(ask.petDBID);
        // An unknown pet gives -1 as its template.
        ask.petZimID = pet != nullptr ? pet->templateID : -1;
        return true;
    }
    case GetNameForPetByDBID::kID:
    {
        auto& ask = static_cast<GetNameForPetByDBID&>(message);
        const PetEntry* pet = FindPet(ask.petDBID);
        ask.name = pet != nullptr ? pet->name : std::u16string(kDefaultPetName);
        return true;
    }
    case SetPetDBIDOnClient::kID:
        // Sets the database ID alone; the world object and the pet window change through
        // SetActivePetID.
        mActivePetDBID = static_cast<SetPetDBIDOnClient&>(message).petDBID;
        return true;
    case GetActivePetObjID::kID:
    {
        auto& ask = static_cast<GetActivePetObjID&>(message);
        ask.petObjID = mActivePetID;
        ask.petDBID = mActivePetDBID;
        return true;
    }
    case ::ShowPetActionButton::kID:
    {
        const auto& show = static_cast<::ShowPetActionButton&>(message);
        ShowPetActionButton(show.bShow, show.ButtonLabel);
        return true;
    }
    case UseRequirementsResponse::kID:
        return msgUseRequirementsResponse(message);
    case GetObjectReportInfo::kID:
        return msgGetObjectReportInfo(message);
    default:
        return KYNComponent::iSendMessage(message);
    }
}

bool KYNPetControlComponent::msgUseRequirementsResponse(GameMessageBase& message)
{
    const auto& response = static_cast<UseRequirementsResponse&>(message);
    // Only a refusal needs explaining, and of those only types 1 and 2 have a text here. Every
    // other response is accepted in silence.
    if (response.bCanUse)
    {
        return true;
    }
    if (response.iUseResponseType == 1)
    {
        CreateToolTip(
            Translator().Translate(
                u"YOU'VE_ALREADY_TAMED_A_PET,_YOU_SHOULD_TALK_TO_THE_PET_RANCHER_ABOUT_WHAT_TO_DO_NEXT."),
            0);
    }
    else if (response.iUseResponseType == 2)
    {
        CreateToolTip(Translator().Translate(u"YOU_SHOULD_SPEAK_TO_THE_PET_RANCHER_ABOUT_HOW_TO_INTERACT_"
                                             u"WITH_WILD_PETS_BEFORE_TRYING_THIS."),
                      0);
    }
    return true;
}

bool KYNPetControlComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Pet Control");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    // Without an active pet the entry is left out and not shown as 0.
    if (mActivePetID != 0)
    {
        report.GetOrCreateMember("Active Pet")
            .SetString(std::to_string(static_cast<int64_t>(mActivePetID)).c_str());
    }
    // The report ends here for a player without pets, with a member whose label is itself the
    // statement.
    if (mPets.empty())
    {
        report.GetOrCreateMember("Currently this player has no pets").SetString("");
        return true;
    }
    GFxValue& pets = report.GetOrCreateMember("Pets");
    for (const PetEntry& pet : mPets)
    {
        GFxValue& row = pets.GetOrCreateMember(WStringToString(pet.name).c_str());
        row.GetOrCreateMember("Database ID").SetString(std::to_string(pet.databaseID).c_str());
        // Asks for the display name of the pet's template. When none comes back, the label
        // consists of the plain words alone, without a leading comma.
        KYNMsg5022 templateName;
        templateName.templateID = pet.templateID;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &templateName, KYN_MSG_SITE);
        const std::string label = templateName.name.empty()
                                      ? std::string("Template ID (ZIM)")
                                      : WStringToString(templateName.name) + ", Template ID (ZIM)";
        row.GetOrCreateMember(label.c_str()).SetNumber(pet.templateID);
        row.GetOrCreateMember("Tameness").SetNumber(pet.tameness);
    }
    return true;
}
