// The modular build's confirm panel, its enable state, the confirm and cancel actions, the first-module arrow
// and the completion: the finished model rising from the station and the modules used told to the server.
#include "kyngame/components/building/KYNModularBuildComponent.h"

#include "ModelComponentMessages.h"
#include "ModularBuildUI.h"

#include "kyngame/components/building/PropertyComponentBase.h"

#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraPlayCinematicMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentUI.h"
#include "kyninput/InputMsg6020.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynNameValue.h"

#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetInventoryList.h"
#include "gamemessages/GetInventorySize.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/ModularBuildFinish.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/UnEquipInventory.h"

#include <cmath>
#include <string>

namespace
{
using Build = KYNModularBuildComponent;
using namespace ModularBuildUI;

// Registering and removing the handler must use the same name.
constexpr const char* kConfirmedMessage = "ModBuildConfirmed";
constexpr const char16_t* kPlaceAll = u"UGG_MODBUILD_Place_modules_on_all_the_spaces";
constexpr const char16_t* kInventoryFull = u"UGG_MODBUILD_Your_inventory_is_full";
// The inventory that both the room check and the search for a first module ask about.
constexpr int32_t kHeldModules = 5;
constexpr int32_t kReadyHelp = 38;
// A path of another type is ignored, and the completion then runs without a cinematic.
constexpr int32_t kCinematicPathType = 3;
constexpr float kModelRise = 4.0f;
constexpr const char16_t* kHeadgearLocation = u"hair";

// A quaternion holds half the angle, and the axis here is y: a turn by pi gives w = 0 and y = 1.
NiQuaternion TurnAboutUp(float radians)
{
    return NiQuaternion(std::cos(radians / 2.0f), 0.0f, std::sin(radians / 2.0f), 0.0f);
}
} // namespace

namespace ModularBuild
{
void DisplayModularBuildTooltip(KYNInterfaceTable& table, int32_t milliseconds, const std::u16string& text)
{
    SendComponentUIMessage(
        table, "ToggleTooltip",
        Object(
            {{"strDialogText", WideText(text)}, {"iTime", Number(milliseconds)}, {"bShow", Boolean(true)}}));
}
} // namespace ModularBuild

// The guard keeps the handler from being registered twice, and the handler goes in before the
// panel is shown, so an answer always finds it.
void KYNModularBuildComponent::openUI()
{
    if (mInBuildMode)
    {
        return;
    }
    mInBuildMode = true;
    UIAddMessageHandlerMsg add(kConfirmedMessage, UIDelegate(this, &Build::onModBuildConfirmed, mLife));
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &add, KYN_MSG_SITE);
    const std::u16string tooltip = Translate(isRoomInInventory() ? kPlaceAll : kInventoryFull);
    SendUI("ToggleModBuildConfirm", Object({{"visible", Boolean(true)},
                                            {"tooltip", WideText(tooltip)},
                                            {"__UI_OPTIONS__", Object({{"release_input", Boolean(true)}})}}));
}

// Undoes openUI and does nothing if the panel is not open, which lets confirm, cancel and
// destruction all call it.
void KYNModularBuildComponent::closeUI(bool fromDestructor)
{
    if (!mInBuildMode)
    {
        return;
    }
    mInBuildMode = false;
    SendUI("ToggleModBuildConfirm", Object({{"visible", Boolean(false)}}));
    // Built from the same object, method and mLife as in openUI, so that the removal names the
    // handler that was added.
    const UIDelegate handler(this, &Build::onModBuildConfirmed, mLife);
    if (fromDestructor)
    {
        // Nothing of a station that goes away may stay registered after it.
        UIRemoveMessageHandlerMsg remove(kConfirmedMessage, handler);
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &remove, KYN_MSG_SITE);
        return;
    }
    // The panel may close inside the confirmation's own call, so the removal waits for the UI's next run.
    Table().PostInterfaceMessage(KYN_INTERFACE_UI, 1.0f,
                                 std::make_unique<UIRemoveMessageHandlerMsg>(kConfirmedMessage, handler),
                                 KYN_MSG_SITE);
}

void KYNModularBuildComponent::onModBuildConfirmed(const GFxValue& args)
{
    if (PropertyComponentBase::FlagOf(args, "confirmed"))
    {
        ConfirmModBuild();
    }
    else
    {
        CancelModBuild();
    }
}

// Shared by the panel's answer and the confirm action. The panel closes before the completion
// starts.
void KYNModularBuildComponent::ConfirmModBuild()
{
    closeUI();
    BuildCompleteModel();
}

// Actions other than confirm and cancel return early and are not consumed. A confirm that
// UpdateEnableCheck refuses builds nothing but is still consumed.
void KYNModularBuildComponent::VirtualActionReleased(uint8_t action)
{
    if (action != kConfirmAction && action != kCancelAction)
    {
        return;
    }
    if (action == kConfirmAction)
    {
        if (UpdateEnableCheck())
        {
            ConfirmModBuild();
        }
    }
    else
    {
        CancelModBuild();
    }
    InputMsg6020 consume;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &consume, KYN_MSG_SITE);
}

// Closes the panel, takes off what the player wears at the hair location, and puts the station
// back to its ghosts and the idle state.
void KYNModularBuildComponent::CancelModBuild()
{
    closeUI();
    const KYNOBJID player = LocalPlayer();
    GetEquippedItems equipped;
    ToObject(player, equipped);
    const auto worn = equipped.equippedList.find(kHeadgearLocation);
    // Nothing is worn there if the location has no entry or its item has ID 0.
    if (worn != equipped.equippedList.end() && worn->second.id != 0)
    {
        UnEquipInventory unequip;
        unequip.itemtounequip = worn->second.id;
        ToObject(player, unequip);
    }
    InitPlacementGhosts();
    mRunState = &Build::IdleRS;
}

bool KYNModularBuildComponent::isRoomInInventory()
{
    const KYNOBJID player = LocalPlayer();
    GetInventoryList list;
    list.inventoryType = kHeldModules;
    ToObject(player, list);
    GetInventorySize size;
    size.inventoryType = kHeldModules;
    ToObject(player, size);
    // Strictly less, because one free place is needed: 4 items in 5 places leave room, 5 do not.
    return list.inventoryList.size() < size.size;
}

// Works out whether the build may be confirmed, passes the result to the UI and returns it. Every
// slot must be filled and the inventory must have room; a station without slots stays disabled,
// since only a filled slot sets enable.
bool KYNModularBuildComponent::UpdateEnableCheck()
{
    bool enable = false;
    std::u16string tooltip;
    for (const PlacementHelper& slot : GetPlacements())
    {
        if (!slot.IsFilled())
        {
            enable = false;
            tooltip = Translate(kPlaceAll);
            // Without this stop a later filled slot would set enable back to true.
            break;
        }
        enable = true;
    }
    // Checked last on purpose: when a slot is empty and the inventory is full, the tooltip speaks
    // of the inventory.
    if (!isRoomInInventory())
    {
        enable = false;
        tooltip = Translate(kInventoryFull);
    }
    UIEnableCheck(enable, tooltip);
    return enable;
}

// Remembers what was last sent and stays silent when neither the state nor the text differs, since
// it runs on every inventory change.
void KYNModularBuildComponent::UIEnableCheck(bool enable, const std::u16string& tooltip)
{
    if (enable == mEnableState && tooltip == mEnableTooltip)
    {
        return;
    }
    mEnableState = enable;
    mEnableTooltip = tooltip;
    SendUI("ModBuildEnableCheck", Object({{"enable", Boolean(enable)}, {"tooltip", WideText(tooltip)}}));
}

// Gives help and sounds only on the step from disabled to enabled; repeated calls with the same
// state do nothing.
void KYNModularBuildComponent::UpdateButtonState(bool enabled)
{
    if (enabled == mButtonState)
    {
        return;
    }
    mButtonState = enabled;
    if (!enabled)
    {
        return;
    }
    const KYNOBJID player = LocalPlayer();
    Help(player, kReadyHelp);
    ModularBuild::PlaySoundMB(Table(), player, kReadyPlayerSound);
    ModularBuild::PlaySoundMB(Table(), OwnID(), kReadyStationSound);
}

// A change can fill or free the last place, so the confirm state is worked out again.
bool KYNModularBuildComponent::onInventoryChanged(KYNOBJID, GameMessageBase&)
{
    UpdateEnableCheck();
    return true;
}

// Sets the player's flag for this tutorial, then points the tutorial at the first held item whose
// template has the module component. If none is held, the tutorial is still sent, just without an
// item.
void KYNModularBuildComponent::DisplayFirstModuleArrow(KYNOBJID playerID)
{
    SetFlag flag;
    flag.iFlagID = kFirstModuleFlag;
    flag.bFlag = true;
    ToObject(playerID, flag);
    GetInventoryList list;
    list.inventoryType = kHeldModules;
    ToObject(playerID, list);
    std::string itemID;
    for (const auto& [id, item] : list.inventoryList)
    {
        if (TemplateHasComponent(item.templateID, kModuleComponentType))
        {
            itemID = std::to_string(id);
            break;
        }
    }
    SendUI("DisplayTutorial", Object({{"type", Text("inventory")},
                                      {"subtype", Text("UI_TUTORIALS_FIRST_MODULE")},
                                      {"item_id", Text(itemID)},
                                      {"inventoryType", Text("BrikBag")},
                                      {"inventoryTab", Text("models")}}));
}

// Starts the completion and returns. The rest is done by the run states, which follow one another
// through mRunState from BuildingRS to Building5RS.
void KYNModularBuildComponent::BuildCompleteModel()
{
    // Reset so that the next build can announce its readiness again.
    mButtonState = false;
    const KYNOBJID player = LocalPlayer();
    PlayAnimation celebrate;
    celebrate.animationID = u"rebuild-celebrate";
    celebrate.fPriority = kEffectPriority;
    ToObject(player, celebrate);
    ModularBuild::PlaySoundMB(Table(), OwnID(), kConfirmSound);
    SuppressCameraEffects(false);
    if (!mCinematic.empty())
    {
        LevelGetPathByNameMsg path;
        path.name = mCinematic;
        Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &path, KYN_MSG_SITE);
        // The level may not know the path by that name, so both the pointer and the type are
        // tested before the camera is touched.
        if (path.path != nullptr && path.path->GetType() == kCinematicPathType)
        {
            // The camera must exist under this index before the cinematic can be played on it.
            CameraCreateMsg create;
            create.cameraIndex = kCinematicCamera;
            Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &create, KYN_MSG_SITE);
            CameraPlayCinematicMsg play;
            play.cameraIndex = kCinematicCamera;
            play.pathName = mCinematic;
            play.leadIn = mCinematicLeadIn;
            Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &play, KYN_MSG_SITE);
        }
    }
    for (PlacementHelper& slot : GetPlacements())
    {
        slot.HandleEvent(PlacementHelper::kEndBuild);
    }
    ModularBuild::PlaySoundMB(Table(), OwnID(), kEquipSound);
    mRunState = &Build::BuildingRS;
    mModelBuilt = true;
}

// Runs once: hides the placed modules, loads the finished model and sets up its first flight, then
// hands over to Building2RS.
void KYNModularBuildComponent::BuildingRS()
{
    mFlightStart = Now();
    mFlightDuration = 1.0f;
    const NiQuaternion rotation = OwnerRotation();
    for (const PlacementHelper& slot : GetPlacements())
    {
        // Hidden, not deleted, because their templates are still read below and again in
        // Building5RS.
        MakeVisible(&Table(), slot.GetPlacedModule(), false);
    }
    const KYNOBJID model = NewObjectID();
    // The model rises where the second slot lies; a station with one slot lifts it from its own position.
    const NiPoint3* second = HasSecondSlot() ? SlotPosition(1) : nullptr;
    const NiPoint3 start = second != nullptr ? *second : OwnerPosition();
    // The first flight only rises, by 4 units in y; the rotation is the same at both ends.
    mModelFlight = {model, start, start + NiPoint3(0.0f, kModelRise, 0.0f), rotation, rotation};
    std::u16string blob;
    for (const PlacementHelper& slot : GetPlacements())
    {
        if (!blob.empty())
        {
            blob += u",";
        }
        // One entry for each slot, in slot order: templates 11 and 12 give "1:11,1:12".
        const std::string token = "1:" + std::to_string(TemplateOf(slot.GetPlacedModule()));
        // Widening character by character is enough here, as the token holds only ASCII.
        blob += std::u16string(token.begin(), token.end());
    }
    // The finished model comes in as any loaded object does, its blob its only configuration.
    KynNameValue configData;
    configData.SetWString(u"assemblyPartZIMs", blob);
    ModularBuild::LoadObject(&Table(), model, 0, GetCreatedModelTemplate(), start, rotation, false,
                             &configData);
    mRunState = &Build::Building2RS;
}

// Lifts the model for one second along an eased curve, then prepares the first turn.
void KYNModularBuildComponent::Building2RS()
{
    const float progress = Progress(mFlightDuration);
    if (Now() - mFlightStart < mFlightDuration)
    {
        FlyModule(mModelFlight, Gain(kModelGain, progress), true);
        return;
    }
    // With both ends at the top, the following flights turn the model without moving it.
    mModelFlight.start = mModelFlight.end;
    mModelFlight.endRotation = TurnAboutUp(kModelTurn) * mModelFlight.startRotation;
    mFlightStart = Now();
    mFlightDuration = 1.0f;
    mRunState = &Build::Building3RS;
}

// Plays the first turn, then sets up a second one that begins where the first ended, so together
// they make twice kModelTurn. mFlightDuration keeps the second set in Building2RS.
void KYNModularBuildComponent::Building3RS()
{
    if (Now() - mFlightStart < mFlightDuration)
    {
        FlyModule(mModelFlight, Progress(mFlightDuration), true);
        return;
    }
    mModelFlight.startRotation = mModelFlight.endRotation;
    mModelFlight.endRotation = TurnAboutUp(kModelTurn) * mModelFlight.endRotation;
    mFlightStart = Now();
    mRunState = &Build::Building4RS;
}

void KYNModularBuildComponent::Building4RS()
{
    if (Now() - mFlightStart < mFlightDuration)
    {
        FlyModule(mModelFlight, Progress(mFlightDuration), true);
        return;
    }
    // The second turn was the last flight, so nothing new is set up before the final step.
    mRunState = &Build::Building5RS;
}

// Ends the build: reports the modules used, clears the station and returns to idle.
void KYNModularBuildComponent::Building5RS()
{
    ModularBuildFinish finish;
    for (const PlacementHelper& slot : GetPlacements())
    {
        // Read before CleanupDroppedParts and InitPlacementGhosts below, while the slots still
        // hold their modules. The order of the slots is the order of the list.
        finish.vModuleTemplateIDs.push_back(TemplateOf(slot.GetPlacedModule()));
    }
    ToObject(OwnID(), finish);
    SendUI("ItemUnequipped", Object({{"key", WideText(ModularBuild::HeadgearItemKey(Table()))}}));
    EnablePositionUpdates();
    CleanupDroppedParts(LocalPlayer());
    // The model that rose was only for show and is deleted once its flights are over.
    PostDelete(mModelFlight.id);
    ModularBuild::PlaySoundMB(Table(), OwnID(), kEquipSound);
    InitPlacementGhosts();
    mRunState = &Build::IdleRS;
}
