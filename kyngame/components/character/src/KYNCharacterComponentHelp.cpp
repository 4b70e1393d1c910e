/*
 * Shows the player one-time help and property notices by sending named messages with arguments to
 * the UI. ShowFirstTimeHelp looks a help up in a fixed table and uses the player flag of the same
 * number to show it once. Controls tutorials are the exception: their flag is set later, when the
 * UI reports the tutorial done through HandleSetTutorialFlagFromUI. The property handlers turn a
 * game message into a chat line or a tooltip.
 */
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyninterface/KYNInterfaceTable.h"

#include "client/KYNTranslator.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetInventoryList.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/GetTooltipFlag.h"
#include "gamemessages/PropertyNeedsGMAttention.h"
#include "gamemessages/PropertyVisibilityChanged.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/SetLastPropModDisplayTime.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include <ctime>
#include <string>

namespace
{
constexpr int32_t kPropertyInventory = 8;
constexpr int32_t kGMApprovalChannel = 11;
// Counted in UTF-16 units of the finished notice, after its parameters are filled in.
constexpr size_t kPropertyNoticeLength = 254;
constexpr int32_t kWalkingTutorialFlag = 6;

// What a first-time help shows: a tooltip of a phrase, a tooltip with a fixed text and image, a controls
// tutorial, a tutorial screen, or the minimap's unlocking; the controls tutorials are marked by the movie
// once the player has done them.
struct HelpRow
{
    enum Kind
    {
        Tooltip,
        ImageTooltip,
        ControlsTutorial,
        Tutorial,
        MinimapUnlocked,
    };
    // Serves both as the help's number and as the player flag that records it as shown.
    int32_t id;
    Kind kind;
    // A phrase key for Tooltip and MinimapUnlocked, which translate it. ImageTooltip shows it as
    // it stands, and the two tutorial kinds send it as the movie's type.
    const char16_t* text;
    int32_t timeMs;
    // The picture's path for ImageTooltip and the subtype for Tutorial, so rows of these two kinds
    // need a value here; the other kinds leave it null.
    const char* image;
    // True sets the flag as soon as the help is shown. False leaves it unset, so the help can
    // appear again until the movie reports it done.
    bool marked;
};

constexpr HelpRow kHelpRows[] = {
    {2, HelpRow::MinimapUnlocked, u"UI_TOOLTIP_MINIMAP_UNLOCKED", 3000, nullptr, true},
    {3, HelpRow::ImageTooltip, u"Out of time! Get Imagination to add time during Rebuilds.", 5000,
     "..\\textures\\ui\\tooltips\\imagination_time.tga", true},
    {4, HelpRow::ImageTooltip, u"Leave the area, Lose the Rebuild.", 7000,
     "..\\textures\\ui\\tooltips\\rebuild_ninja_detector\\rebuild_tooltip_6.tga", true},
    {6, HelpRow::ControlsTutorial, u"Walking", 0, nullptr, false},
    {7, HelpRow::Tutorial, u"Passport", 0, "1st_smash", true},
    {8, HelpRow::Tooltip, u"TOOLTIP_1ST_IMAGINATION_PICKUP", 5000, nullptr, true},
    {9, HelpRow::Tooltip, u"TOOLTIP_1ST_DAMAGE", 5000, nullptr, true},
    {16, HelpRow::Tooltip, u"PR_BOUNCER_TUTORIAL_03", 0, nullptr, true},
    {17, HelpRow::Tooltip, u"PR_TOOLTIP_1ST_PET_JUMPED_ON_SWITCH", 0, nullptr, true},
    {18, HelpRow::Tooltip, u"PR_DIG_TUTORIAL_01", 0, nullptr, true},
    {19, HelpRow::Tooltip, u"PR_DIG_TUTORIAL_03", 0, nullptr, true},
    {20, HelpRow::Tooltip, u"PR_BOUNCER_TUTORIAL_01", 0, nullptr, true},
    {21, HelpRow::Tooltip, u"PR_NO_IMAGINATION_HIBERNATE", 7000, nullptr, true},
    {22, HelpRow::Tooltip, u"PTMG_TUTORIAL_05", 4000, nullptr, true},
    {26, HelpRow::ControlsTutorial, u"Jumping", 0, nullptr, false},
    {27, HelpRow::ControlsTutorial, u"DoubleJumping", 0, nullptr, false},
    {28, HelpRow::ControlsTutorial, u"Camera", 0, nullptr, false},
    {30, HelpRow::ControlsTutorial, u"Smash", 0, nullptr, false},
    {40, HelpRow::Tooltip, u"UI_MOD_BUILD_PUT_ON_HAT", 7000, nullptr, true},
    {41, HelpRow::Tooltip, u"UI_MOD_BUILD_EQUIP_FIRST_MODULE", 7000, nullptr, true},
    {42, HelpRow::Tooltip, u"UI_MOD_BUILD_PLACE_MODULE_ON_SPOT", 7000, nullptr, true},
    {43, HelpRow::Tooltip, u"UI_MOD_BUILD_PLACE_REMAINING_MODULES", 7000, nullptr, true},
    {44, HelpRow::Tooltip, u"UI_MOD_BUILD_GO_LAUNCH_ROCKET", 7000, nullptr, true},
    {45, HelpRow::Tooltip, u"UI_MOD_BUILD_TALK_TO_MENTOR", 7000, nullptr, true},
    {53, HelpRow::Tooltip, u"UI_MOD_BUILD_TO_BUILD_YOUR_ROCKET", 7000, nullptr, true},
};

// The flags the controls tutorials set once the movie reports them done.
struct TutorialFlag
{
    // Compared whole and case-sensitively with the name the movie sends.
    const char16_t* name;
    int32_t flagID;
};
constexpr TutorialFlag kTutorialFlags[] = {
    {u"WalkingTutorialDone", 6}, {u"JumpingTutorialDone", 26},      {u"DoubleJumpTutorialDone", 27},
    {u"CameraTutorialDone", 28}, {u"CameraRotateTutorialDone", 29}, {u"SmashTutorialDone", 30},
};

// Returns null for an id without a row, which the caller treats as a help with nothing to show.
const HelpRow* FindHelp(int32_t id)
{
    for (const HelpRow& row : kHelpRows)
    {
        if (row.id == id)
        {
            return &row;
        }
    }
    return nullptr;
}

std::string Narrow(const char16_t* text)
{
    return WStringToString(text);
}
} // namespace

// The answer comes back in the message itself: the owner fills bFlag while the message is being
// sent.
bool KYNCharacterComponent::IsFlagSet(int32_t flagID) const
{
    GetFlag flag;
    flag.iFlagID = flagID;
    SendToOwner(flag);
    return flag.bFlag;
}

void KYNCharacterComponent::SetPlayerFlag(int32_t flagID) const
{
    SetFlag set;
    set.iFlagID = flagID;
    set.bFlag = true;
    SendToOwner(set);
}

void KYNCharacterComponent::ShowControlsTutorial(const char* type) const
{
    GFxValue args;
    args.GetOrCreateMember("bDisplay").SetBoolean(true);
    args.GetOrCreateMember("type").SetString(type);
    SendUIMessage("ToggleControlsTutorial", std::move(args));
}

void KYNCharacterComponent::ShowFirstTimeHelp(int32_t id)
{
    // Two records can say that a help was seen, the player flag and the tooltip flag. When only
    // the tooltip flag is set, it is copied to the player flag, so the next call stops at the
    // first test.
    bool shown = IsFlagSet(id);
    if (!shown)
    {
        GetTooltipFlag tooltip;
        tooltip.iToolTip = id;
        SendToOwner(tooltip);
        if (tooltip.bFlag)
        {
            SetPlayerFlag(id);
            shown = true;
        }
    }
    if (shown)
    {
        return;
    }
    const HelpRow* row = FindHelp(id);
    // A help the client has nothing to show for is marked all the same, so it is not asked for again.
    if (row == nullptr)
    {
        SetPlayerFlag(id);
        return;
    }
    switch (row->kind)
    {
    case HelpRow::Tooltip:
        DisplayGenericTooltip(row->timeMs, GetKYNTranslator().Translate(row->text));
        break;
    case HelpRow::MinimapUnlocked:
        DisplayGenericTooltip(row->timeMs, GetKYNTranslator().Translate(row->text));
        SendUIMessage("UnlockMinimap", GFxValue());
        break;
    case HelpRow::ImageTooltip:
    {
        GFxValue args;
        args.GetOrCreateMember("strDialogText").SetStringW(row->text);
        args.GetOrCreateMember("strImageName").SetStringW(StringToWString(row->image).c_str());
        args.GetOrCreateMember("iTime").SetNumber(row->timeMs);
        args.GetOrCreateMember("bShow").SetBoolean(true);
        SendUIMessage("ToggleTooltip", std::move(args));
        break;
    }
    case HelpRow::ControlsTutorial:
        // The narrowed string is a temporary that lives until the call ends, so the pointer must
        // not be kept beyond it.
        ShowControlsTutorial(Narrow(row->text).c_str());
        break;
    case HelpRow::Tutorial:
    {
        GFxValue args;
        args.GetOrCreateMember("type").SetString(Narrow(row->text).c_str());
        args.GetOrCreateMember("subtype").SetString(row->image);
        SendUIMessage("DisplayTutorial", std::move(args));
        break;
    }
    }
    // For example, help 8 sets flag 8 here, while help 26 leaves its flag to the
    // JumpingTutorialDone report.
    if (row->marked)
    {
        SetPlayerFlag(id);
    }
}

void KYNCharacterComponent::DisplayGenericTooltip(int32_t timeMs, const std::u16string& text) const
{
    GFxValue args;
    args.GetOrCreateMember("strDialogText").SetStringW(text.c_str());
    args.GetOrCreateMember("iTime").SetNumber(timeMs);
    args.GetOrCreateMember("bShow").SetBoolean(true);
    SendUIMessage("ToggleTooltip", std::move(args));
}

// Takes the movie's report that a tutorial is done and sets the matching flag. A missing member, a
// null text or an unknown name leaves flagID at -1, and nothing happens.
void KYNCharacterComponent::HandleSetTutorialFlagFromUI(const GFxValue& arguments)
{
    if (GetOwner() == nullptr)
    {
        return;
    }
    const GFxValue* member = arguments.FindMember("sFlagName");
    const char* narrow = member != nullptr ? member->GetString() : nullptr;
    const std::u16string name = StringToWString(narrow != nullptr ? narrow : "");
    int32_t flagID = -1;
    for (const TutorialFlag& tutorial : kTutorialFlags)
    {
        if (name == tutorial.name)
        {
            flagID = tutorial.flagID;
        }
    }
    // This must run before the flag is set below, or the test would fail and the Rotate tutorial
    // would not follow. The first WalkingTutorialDone shows Rotate and then sets flag 6; a
    // repeated one does neither.
    if (flagID == kWalkingTutorialFlag && !IsFlagSet(kWalkingTutorialFlag))
    {
        ShowControlsTutorial("Rotate");
    }
    if (flagID != -1 && !IsFlagSet(flagID))
    {
        SetPlayerFlag(flagID);
    }
}

bool KYNCharacterComponent::OnPropertyNeedsGMAttention(GameMessageBase& message)
{
    const auto& attention = static_cast<PropertyNeedsGMAttention&>(message);
    // The map is in the low 16 bits and the clone in the high 32. For example, 0x0000000500000480
    // gives map 1152 and clone 5. The unsigned type keeps the shift from dragging a sign bit
    // along.
    const uint64_t zone = static_cast<uint64_t>(attention.zoneID);
    SendChatLine(kGMApprovalChannel,
                 KynFormat(u"The owner of property %I64d has requested approval on map %d, clone %d",
                           static_cast<int64_t>(attention.propertyID), static_cast<int32_t>(zone & 0xFFFF),
                           static_cast<int32_t>(static_cast<uint32_t>(zone >> 32))));
    return true;
}

// Tells the owner that the review status of one of their properties has changed. The property is
// found through the owner's inventory, and a property without an item there or a status other than
// 3, 4 or 5 ends without a notice.
bool KYNCharacterComponent::OnPropertyVisibilityChanged(GameMessageBase& message)
{
    const auto& changed = static_cast<PropertyVisibilityChanged&>(message);
    GetInventoryList properties;
    properties.inventoryType = kPropertyInventory;
    if (!SendToOwner(properties))
    {
        return true;
    }
    bool matched = false;
    std::u16string propertyName;
    std::u16string templateName;
    for (const auto& [itemID, item] : properties.inventoryList)
    {
        // The item's subkey holds the property ID, while the item's own ID is the object that is
        // asked for the names.
        if (item.subkey != changed.propertyID)
        {
            continue;
        }
        GetPropertyData data;
        // One failed request drops the whole notice, even if an earlier item has already matched.
        if (!SendToObject(item.id, data))
        {
            return true;
        }
        // The loop goes on after a match, so with several matching items the names of the last one
        // are used.
        matched = true;
        propertyName = data.data.name;
        templateName = data.data.templateName;
    }
    const char16_t* key = nullptr;
    switch (changed.newStatus)
    {
    case 3:
        key = u"UGG_PM_NOTIFICATION_NEEDS_REVIEW";
        break;
    case 4:
        key = u"UGG_PM_NOTIFICATION_APPROVED";
        break;
    case 5:
        key = u"UGG_PM_NOTIFICATION_REJECTED";
        break;
    default:
        break;
    }
    if (!matched || key == nullptr)
    {
        return true;
    }
    KynNameValue parameters;
    parameters.SetWString(u"PropertyName", propertyName);
    parameters.SetWString(u"TemplateName", templateName);
    const char16_t* localised = GetKYNTranslator().TranslateWithParams(key, &parameters, nullptr);
    // Without a translation the phrase key itself is shown, so the player still gets a notice.
    std::u16string notice = localised != nullptr ? localised : key;
    if (notice.size() > kPropertyNoticeLength)
    {
        notice.resize(kPropertyNoticeLength);
    }
    // The display time is recorded only on this path, when a notice really is about to be shown.
    SetLastPropModDisplayTime shownAt;
    shownAt.lastDisplayTime = static_cast<int64_t>(std::time(nullptr));
    SendToOwner(shownAt);
    DisplayGenericTooltip(7000, notice);
    return true;
}

bool KYNCharacterComponent::msgModularBuildBegin(GameMessageBase&)
{
    return true;
}

bool KYNCharacterComponent::msgModularBuildEnd(GameMessageBase&)
{
    return true;
}
