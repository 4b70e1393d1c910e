/*
 * Runs the mode in which the local player edits the models on a property. A begin message clears
 * the edit state, registers the edit messages and, when it names a property, pushes the client
 * state, picks a mode and opens the UI; the end message takes this down again. In between, Run
 * does the work of each frame, while clicks, UI actions and build messages change the mode that
 * decides what the next click means. Named timers come back as messages to end the click cooldown
 * and refresh the action bar. Budget updates are only flagged, and Run carries them out once the
 * models can be measured.
 */
#include "kyngame/components/building/KYNPropertyEditorComponent.h"

#include "kyngame/components/building/KYNModularBuildComponent.h"
#include "kyngame/components/inventory/KYNItemComponent.h"
#include "kyngame/components/rendering/RenderPipeProceduralServices.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "client/KYNMainStateMachine.h"
#include "client/KYNTranslator.h"
#include "kyngame/KYNCancelTimerMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMessageCallback.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kynphysics/PePhantomBase.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/AddSkillToClientDisabledList.h"
#include "gamemessages/AttachItem.h"
#include "gamemessages/B3InterfaceAction.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/DeleteModelFromClient.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/GetBuildType.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetModelsOnProperty.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPropertyBudgetInfo.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/HandleUGCEquipPostDeleteBasedOnEditMode.h"
#include "gamemessages/HandleUGCEquipPreCreateBasedOnEditMode.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/PlaceModelResponse.h"
#include "gamemessages/PlacePropertyModel.h"
#include "gamemessages/PropertyContentsFromClient.h"
#include "gamemessages/PropertyEditorBegin.h"
#include "gamemessages/PropertyEditorEnd.h"
#include "gamemessages/RemSkillFromClientDisabledList.h"
#include "gamemessages/SelectSkill.h"
#include "gamemessages/ShowPropertyBounds.h"
#include "gamemessages/TimerDone.h"
#include "gamemessages/ToggleBBB.h"
#include "gamemessages/UnEquipInventory.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyninput/InputMsg6020.h"
#include "kyninput/SetCursorMsg.h"
#include "kyninput/ShowCursorMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynWorldUtils.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace
{
using C = KYNPropertyEditorComponent;

// Registered by Startup.
const MessageRegistration<C> kStartupMessages[] = {
    {&MessagePrototype<PropertyEditorBegin>, &C::onPropertyEditorBegin},
    {&MessagePrototype<PropertyEditorEnd>, &C::onPropertyEditorEnd},
};

// Registered while edit mode is on, and unregistered in the same order.
const MessageRegistration<C> kEditMessages[] = {
    {&MessagePrototype<GetBuildType>, &C::onGetBuildType},
    {&MessagePrototype<PlaceModelResponse>, &C::onPlaceModelResponse},
    {&MessagePrototype<AttachItem>, &C::onAttachItem},
    {&MessagePrototype<DetachItem>, &C::onDetachItem},
    {&MessagePrototype<PlacePropertyModel>, &C::onPlacePropertyModel},
    {&MessagePrototype<HandleUGCEquipPostDeleteBasedOnEditMode>, &C::onHandlePostDelete},
    {&MessagePrototype<HandleUGCEquipPreCreateBasedOnEditMode>, &C::onHandlePreCreate},
    {&MessagePrototype<GetModelsOnProperty>, &C::onGetModelsOnProperty},
    {&MessagePrototype<B3InterfaceAction>, &C::onB3InterfaceAction},
    {&MessagePrototype<CollisionPhantom>, &C::onCollisionPhantom},
    {&MessagePrototype<OffCollisionPhantom>, &C::onOffCollisionPhantom},
    {&MessagePrototype<TimerDone>, &C::onTimerDone},
};
} // namespace

// The carried box starts with equal corners, so it has no size until a model's bounds replace it.
// The services start with object ID 0, because the owner is not known before Startup.
KYNPropertyEditorComponent::KYNPropertyEditorComponent(KYNInterfaceTable* table, KYNTranslator* translator)
    : PropertyComponentBase(-1, table, translator), InputEvent(false, false, false),
      mCarriedModelBox(AxisAlignedBox::FromMinMax(NiPoint3::ZERO, NiPoint3::ZERO)),
      mFootprintNode(new NiNode), mServices(std::make_unique<RenderPipeProceduralServices>(table, 0))
{
    mFootprintNode->SetName("PropertyEditorFootprint");
}

KYNPropertyEditorComponent::~KYNPropertyEditorComponent()
{
    // The flag keeps the closing UI messages from being sent for an editor whose UI was never
    // started or has already been stopped by the end message.
    if (mUIStarted)
    {
        StopTheUI(true);
    }
    UnregisterSelf();
    DestroyPhantom();
    ReleaseFootprint();
    mPlayerMarker = nullptr;
    mModelMarker = nullptr;
}

// Both lambdas outlive this call and keep the raw table pointer, so the table must outlive them
// too.
void KYNPropertyEditorComponent::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNPropertyEditorComponent>(table); });
    // Items size themselves as the editor sees a model: its best bounds at the origin, unturned.
    KYNItemComponent::SetBoundsSource(
        [table](KYNOBJID objectID, NiPoint3& size)
        {
            AxisAlignedBox box;
            // On failure the caller's size stays untouched and false tells it so. On success the
            // size is the box's extent: corners (-1, 0, -1) and (1, 3, 1) give (2, 3, 2).
            if (!FetchBestWorldBounds(TableOrProcess(table), objectID, box, NiPoint3::ZERO,
                                      NiQuaternion::IDENTITY))
            {
                return false;
            }
            size = box.maxPoint - box.minPoint;
            return true;
        });
}

// Reads the same table that begin and end walk, so a message added there shows up here without a
// second list to maintain.
std::vector<int32_t> KYNPropertyEditorComponent::EditMessageIDs()
{
    return RegisteredMessageIDs(kEditMessages);
}

void KYNPropertyEditorComponent::Startup(KYNGameObject* owner)
{
    PropertyComponentBase::Startup(owner);
    // Replaces the placeholder ID given in the constructor. It comes after the base Startup, which
    // receives the owner.
    mServices->SetObjectID(OwnID());
    RegisterMessages(*this, kStartupMessages);
}

void KYNPropertyEditorComponent::Shutdown()
{
    PropertyComponentBase::Shutdown();
}

// Puts the fields of one editing session back to their starting values, so nothing carried, armed
// or pending leaks into the next. Clicks start out allowed and the budget counts as kept until the
// first meter update computes it.
void KYNPropertyEditorComponent::ResetEditState()
{
    mPropertyID = 0;
    mCarriedModel = 0;
    mBehaviourModel = 0;
    DestroyPhantom();
    mLastValidPosition = NiPoint3::ZERO;
    mEditMode = 0;
    mPreviousMode = 0;
    mRenderPipeFrames = 0;
    mAwaitingHKX = false;
    mPlayerMarkerShown = false;
    mModelMarkerShown = false;
    mPickUpArmed = false;
    mBudgetUpdatePending = false;
    mCarryAnimationPending = false;
    mPlacementPending = false;
    mSavedZoom = 0.0f;
    mSavedMaxZoom = 0.0f;
    mNearestModel = 0;
    mLastBehaviourX = 0.0f;
    mLastBehaviourY = 0.0f;
    mFootprintState = 0;
    mWithinBudget = true;
    mClicksAllowed = true;
}

bool KYNPropertyEditorComponent::onPropertyEditorBegin(GameMessageBase& message)
{
    const KYNOBJID propertyID = static_cast<PropertyEditorBegin&>(message).propertyObjectID;
    // The reset must come first: it zeroes the property ID, the mode and the last valid position,
    // all of which the steps below fill in.
    ResetEditState();
    // A second begin without an end in between keeps one registration of each.
    for (const auto& row : kEditMessages)
    {
        if (!IsMessageRegistered(row.prototype().messageID))
        {
            RegisterMessage(&row.prototype(), static_cast<KYNComponent::Handler>(row.handler));
        }
    }
    Activate();
    // The last valid position starts where the player stands now. If the position request fails,
    // PositionOf leaves the zero from the reset in place.
    PositionOf(OwnID(), mLastValidPosition);
    // Without a property the edit messages stay registered, but no UI, client state or markers are
    // set up, and Run returns at once because the property ID is still 0.
    if (propertyID == 0)
    {
        return true;
    }
    mPropertyID = propertyID;
    PropertyContentsFromClient contents;
    ToObject(OwnID(), contents);
    CreateGroundMarkers();
    RegisterSelf();
    if (auto& machine = GetKYNMainStateMachine())
    {
        machine->PushState(kEditClientState);
    }
    // The mode was just reset to 0, so this switch cannot be refused as one made while carrying,
    // and 0 becomes the mode to go back to.
    SwitchMode(kModeSelect, false);
    ShowPropertyBounds show;
    show.action = ShowPropertyBoundsAction::SHOW;
    ToObject(mPropertyID, show);
    GetPropertyData data;
    ToObject(mPropertyID, data);
    StartTheUI();
    // Only a request: Run sends the meter once every known model exists and has a node, which may
    // be some frames from now.
    mBudgetUpdatePending = true;
    return true;
}

bool KYNPropertyEditorComponent::onPropertyEditorEnd(GameMessageBase&)
{
    for (const auto& row : kEditMessages)
    {
        UnregisterMessage(row.prototype().messageID);
    }
    Deactivate();
    ShowPropertyBounds hide;
    hide.action = ShowPropertyBoundsAction::HIDE;
    // The bounds are hidden while the property ID is still known; clearing it first would send the
    // message to object 0. Once it is 0, Run does nothing and build type requests are no longer
    // answered.
    ToObject(mPropertyID, hide);
    mPropertyID = 0;
    StopTheUI(false);
    UnregisterSelf();
    if (auto& machine = GetKYNMainStateMachine())
    {
        machine->PopState();
    }
    ShowMarkers(false);
    return true;
}

bool KYNPropertyEditorComponent::onGetBuildType(GameMessageBase& message)
{
    // Returning false leaves the message's build type as it was when no property is being edited.
    if (mPropertyID == 0)
    {
        return false;
    }
    static_cast<GetBuildType&>(message).buildType = kBuildType;
    return true;
}

// Cancels the timer of this name on the given target, then starts a new one on this object, so
// repeated calls push the moment back instead of stacking up. When it runs out, onTimerDone tells
// the timers apart by name. The cancel message needs UTF-16, and widening char by char is right
// only for plain ASCII names.
void KYNPropertyEditorComponent::RestartTimer(const char* name, KYNOBJID cancelTarget)
{
    KYNCancelTimerMsg cancel;
    cancel.objectID = cancelTarget;
    cancel.name = std::u16string(name, name + std::char_traits<char>::length(name));
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &cancel, KYN_MSG_SITE);
    ComponentTimers::Start(kTimerLength, std::make_unique<KYNMessageCallback>(OwnID(), name, &Table()),
                           &Table());
}

void KYNPropertyEditorComponent::SetCursor(int32_t cursor)
{
    SetCursorMsg set;
    set.cursor = cursor;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &set, KYN_MSG_SITE);
}

void KYNPropertyEditorComponent::ToggleBehaviourEdit(bool visible)
{
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("visible").SetBoolean(visible);
    SendUI("ToggleBehaviorEdit", std::move(args));
}

void KYNPropertyEditorComponent::RestartActionBarTimer(bool cancelOnOwner)
{
    // A switch from the UI cancels where the last cancel went (nowhere before the first one), so the
    // refresh of an earlier switch may still come before this one's.
    if (cancelOnOwner)
    {
        // The target is remembered, so later calls that pass false also cancel on this object.
        mActionBarCancelTarget = OwnID();
    }
    RestartTimer(kUIModeTimer, mActionBarCancelTarget);
}

// Changes the mode and brings the skill, cursor, behaviour panel and click cooldown in line with
// it. The action bar is not told directly: a timer does that later through onTimerDone.
void KYNPropertyEditorComponent::SwitchMode(int32_t mode, bool cancelOnOwner)
{
    const KYNOBJID local = LocalCharacter();
    // While a model is carried, only a step back to the previous mode is accepted. Any other
    // request leaves the mode alone, yet the bar timer still restarts, so the UI is sent the mode
    // that really holds.
    if (mEditMode == kModeCarrying && mode != kModePrevious)
    {
        RestartActionBarTimer(true);
        return;
    }
    if (mode == kModePrevious)
    {
        // Goes back one step only, as mPreviousMode is not changed here. After select and then
        // behaviour, the first step back gives select, and a second one gives select again.
        mEditMode = mPreviousMode;
    }
    else
    {
        mPreviousMode = mEditMode;
        mEditMode = mode;
    }
    // Clicks are ignored from here until the cooldown timer comes back.
    mClicksAllowed = false;
    RestartTimer(kCooldownTimer, OwnID());
    switch (mEditMode)
    {
    case kModeSelect:
    case kModeCarrying:
    {
        ToggleBehaviourEdit(false);
        // The skill leaves the disabled list before it is selected, since the modes for building
        // and removing put it there.
        RemSkillFromClientDisabledList enable;
        enable.skillID = kEditSkill;
        ToObject(local, enable);
        SelectSkill select;
        select.skillID = kEditSkill;
        ToObject(local, select);
        SetCursor(4);
        break;
    }
    case kModeBehaviour:
        // The skill keeps the state the last mode gave it, and the panel is left alone: it opens
        // or closes with the next click.
        SetCursor(21);
        break;
    case kModeEditInBuild:
    case kModeRemove:
    {
        ToggleBehaviourEdit(false);
        AddSkillToClientDisabledList disable;
        disable.skillID = kEditSkill;
        ToObject(local, disable);
        SetCursor(5);
        // Armed means that the next click on a model in the build mode asks for its deletion.
        // Entering world building disarms it, and a save there arms it again.
        mPickUpArmed = true;
        break;
    }
    default:
        // A mode without a case of its own is still stored, and still gets the cooldown and the
        // bar refresh.
        break;
    }
    RestartActionBarTimer(cancelOnOwner);
}

// Returns true only for this component's two timers; any other name is reported as not handled.
bool KYNPropertyEditorComponent::onTimerDone(GameMessageBase& message)
{
    const std::u16string& name = static_cast<TimerDone&>(message).name;
    const std::u16string cooldown(kCooldownTimer,
                                  kCooldownTimer + std::char_traits<char>::length(kCooldownTimer));
    const std::u16string uiMode(kUIModeTimer, kUIModeTimer + std::char_traits<char>::length(kUIModeTimer));
    if (name == cooldown)
    {
        mClicksAllowed = true;
        return true;
    }
    if (name == uiMode)
    {
        GFxValue args;
        args.SetObject();
        // The mode is read when the timer fires, not when it was started, so a refresh left over
        // from an earlier switch still shows the current mode.
        args.GetOrCreateMember("editMode").SetNumber(mEditMode);
        SendUI("UpdatePropertyEditActionBar", std::move(args));
        return true;
    }
    return false;
}

void KYNPropertyEditorComponent::EnterBuildInWorld()
{
    ToggleBBB toggle;
    toggle.action = BBBAction::ENTER;
    toggle.buildInWorld = true;
    ToObject(LocalCharacter(), toggle);
}

// Turns a left click in the world into the action of the current mode. The model under the mouse
// decides most of it, with ID 0 standing for a click on empty ground.
void KYNPropertyEditorComponent::ButtonReleased(uint8_t button, bool)
{
    // A click that is turned away here does not restart the cooldown, so rapid clicking cannot
    // keep the editor locked.
    if (!mClicksAllowed || mEditMode == kModeNoProperty || button != kLeftButton)
    {
        return;
    }
    LocalCharacter();
    KYNOBJID id = BlueprintUnderMouse();
    // A model owned by an exhibit is treated as empty ground, so it can be neither picked up nor
    // removed, and its behaviours cannot be opened.
    if (id != 0 && KynWorldUtils::BlueprintOwnedByExhibit(id))
    {
        id = 0;
    }
    switch (mEditMode)
    {
    case 0:
    case 5:
    case 6:
        mBehaviourModel = id;
        break;
    case kModeBehaviour:
    {
        mBehaviourModel = id;
        NiPoint3 position;
        float x = -1.0f, y = -1.0f;
        if (id == 0)
        {
            // The remembered model is already 0 here, so Run also stops moving the panel.
            ToggleBehaviourEdit(false);
            break;
        }
        PositionOf(id, position);
        GetPointScreenLoc(position, x, y);
        GFxValue args;
        args.SetObject();
        args.GetOrCreateMember("visible").SetBoolean(true);
        // The ID travels as text because a UI number is a double, which cannot hold every large
        // integer exactly.
        args.GetOrCreateMember("objectID").SetString(std::to_string(id).c_str());
        args.GetOrCreateMember("xVal").SetNumber(x);
        args.GetOrCreateMember("yVal").SetNumber(y);
        SendUI("ToggleBehaviorEdit", std::move(args));
        break;
    }
    case kModeEditInBuild:
        if (id == 0)
        {
            // Disarmed before world building starts, so until a save or a new mode switch arms it
            // again, a click on a model takes the HandlePlaceResponse branch instead of asking for
            // a deletion.
            mPickUpArmed = false;
            EnterBuildInWorld();
        }
        else if (mPickUpArmed)
        {
            RequestDeleteModel(id);
        }
        else
        {
            HandlePlaceResponse(1, 0);
        }
        break;
    case kModeRemove:
        // Unlike the build mode, a click on empty ground does nothing here except start the
        // cooldown.
        if (id != 0)
        {
            mPickUpArmed = false;
            RequestDeleteModel(id);
        }
        break;
    case 7:
        break;
    default:
    {
        ShowCursorMsg show;
        show.show = true;
        Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &show, KYN_MSG_SITE);
        break;
    }
    }
    // Each click that passed the check at the top starts a new cooldown, whether or not it hit a
    // model.
    mClicksAllowed = false;
    RestartTimer(kCooldownTimer, OwnID());
}

// The request goes to this component's own object, not to the model that is to be deleted.
void KYNPropertyEditorComponent::RequestDeleteModel(KYNOBJID modelID)
{
    DeleteModelFromClient remove;
    remove.modelID = modelID;
    ToObject(OwnID(), remove);
}

// Turns the carried model by a quarter for the two yaw actions. Other actions, and presses made
// while nothing is carried, return before the input message is sent.
void KYNPropertyEditorComponent::VirtualActionReleased(uint8_t action, bool)
{
    // A quaternion holds half the turn: 0.78539816 radians is 45 degrees, so these are turns of 90
    // degrees about the Y axis, one each way. They are static, so they are computed once.
    static const NiQuaternion kTurnRight(std::cos(0.78539816f), 0.0f, std::sin(0.78539816f), 0.0f);
    static const NiQuaternion kTurnLeft(std::cos(-0.78539816f), 0.0f, std::sin(-0.78539816f), 0.0f);
    if (action != kYawRight && action != kYawLeft)
    {
        return;
    }
    if (mCarriedModel == 0 || mEditMode != kModeCarrying)
    {
        return;
    }
    SetCarryTransform(NiPoint3::ZERO, action == kYawRight ? kTurnRight : kTurnLeft, false);
    InputMsg6020 consume;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &consume, KYN_MSG_SITE);
}

void KYNPropertyEditorComponent::onPropEditActionFromUI(const GFxValue& args)
{
    // The action number from the UI is used directly as the mode. Passing false keeps the cancel
    // target the bar timer already has.
    SwitchMode(IntOf(args, "action"), false);
}

// Takes off whatever is equipped in the "hair" slot, if anything. It does not end edit mode
// itself; the teardown happens only when the end message arrives.
void KYNPropertyEditorComponent::onPropertyEditorExitFromUI(const GFxValue&)
{
    const KYNOBJID local = LocalCharacter();
    GetEquippedItems equipped;
    ToObject(local, equipped);
    if (const auto hair = equipped.equippedList.find(u"hair"); hair != equipped.equippedList.end())
    {
        UnEquipInventory unequip;
        unequip.itemtounequip = hair->second.id;
        ToObject(local, unequip);
    }
    // No cooldown is started here, so clicks stay off until a timer already running fires, a mode
    // switch starts one, or a new begin resets the flag.
    mClicksAllowed = false;
}

bool KYNPropertyEditorComponent::onB3InterfaceAction(GameMessageBase& message)
{
    switch (static_cast<B3InterfaceAction&>(message).action)
    {
    case B3InterfaceActionType::B3_SAVED:
        // After a save, the next click on a model in the build mode may pick it up again.
        mPickUpArmed = true;
        break;
    case B3InterfaceActionType::B3_DEACTIVATED:
        // Building may have changed what the models cost, so the meter is worked out anew. The
        // step back also works while carrying, where other switches are refused.
        mBudgetUpdatePending = true;
        SwitchMode(kModePrevious, true);
        break;
    default:
        break;
    }
    return true;
}

void KYNPropertyEditorComponent::Run(uint32_t, float frameTime)
{
    if (mPropertyID == 0)
    {
        return;
    }
    KeepPlayerInBounds();
    // Markers and the search for the nearest model run only with empty hands; a carried model
    // takes their place with its own update.
    if (mCarriedModel == 0)
    {
        CheckForNearestModel();
        RunMarkers(frameTime);
    }
    else
    {
        CarryUpdate(frameTime);
    }
    // The cheap flag is tested first, so the walk over all models happens only while an update is
    // due. It stays set until they are ready, which makes each frame a new try.
    if (mBudgetUpdatePending && AllObjectsReadyForBudgetUpdate())
    {
        mBudgetUpdatePending = false;
        UpdateBudgetMeter();
    }
    if (mEditMode == kModeBehaviour && mBehaviourModel != 0)
    {
        UpdateBehaviorUIPosition(false);
    }
}

// Writes the position only on success, so callers can set a fallback beforehand, as begin does.
bool KYNPropertyEditorComponent::PositionOf(KYNOBJID objectID, NiPoint3& position)
{
    GetPosition get;
    if (!ToObject(objectID, get))
    {
        return false;
    }
    position = get.pos;
    return true;
}

void KYNPropertyEditorComponent::RequestNotification(KYNOBJID objectID, int32_t messageID, Notified callback)
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->sendNotificationRequest(objectID, messageID,
                                            KYNNotificationDelegate::Make(this, callback));
    }
}

// Builds its delegate from the same parts as the request, so pass the object, message ID and
// callback that were used there.
void KYNPropertyEditorComponent::CancelNotification(KYNOBJID objectID, int32_t messageID, Notified callback)
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->sendNotificationCancel(objectID, messageID,
                                           KYNNotificationDelegate::Make(this, callback));
    }
}

// UI and budget.

void KYNPropertyEditorComponent::StartTheUI()
{
    GFxValue disable;
    disable.SetObject();
    disable.GetOrCreateMember("buttonName").SetString("Backpack");
    disable.GetOrCreateMember("enabled").SetBoolean(false);
    disable.GetOrCreateMember("alpha").SetNumber(40);
    SendUI("SetOpenDocButtonEnabled", std::move(disable));
    // Handlers added here need a matching removal in StopTheUI, with the same name and method.
    AddHandler("PropEditExit", Handler(&C::onPropertyEditorExitFromUI));
    AddHandler("PropEditActionFromUI", Handler(&C::onPropEditActionFromUI));
    GFxValue bag;
    bag.SetObject();
    bag.GetOrCreateMember("visible").SetBoolean(true);
    bag.GetOrCreateMember("tabName").SetString("models");
    SendUI("ToggleBrikBag", std::move(bag));
    GFxValue backpack;
    backpack.SetObject();
    backpack.GetOrCreateMember("visible").SetBoolean(false);
    SendUI("ToggleBackpack", std::move(backpack));
    // Read by the destructor to decide whether the UI still has to be put back.
    mUIStarted = true;
}

// Undoes StartTheUI and also hides the behaviour panel and resets the cursor, which later mode
// switches may have changed.
void KYNPropertyEditorComponent::StopTheUI(bool fromDestructor)
{
    GFxValue enable;
    enable.SetObject();
    enable.GetOrCreateMember("buttonName").SetString("Backpack");
    enable.GetOrCreateMember("enabled").SetBoolean(true);
    enable.GetOrCreateMember("alpha").SetNumber(100);
    SendUI("SetOpenDocButtonEnabled", std::move(enable));
    ToggleBehaviourEdit(false);
    // Edit mode may end inside one of these handlers' own calls, so the removals wait for the UI's next run;
    // a component going away removes them at once, as nothing of it may stay registered after it.
    RemoveHandler("PropEditActionFromUI", Handler(&C::onPropEditActionFromUI), !fromDestructor);
    RemoveHandler("PropEditExit", Handler(&C::onPropertyEditorExitFromUI), !fromDestructor);
    SetCursor(0);
    GFxValue bag;
    bag.SetObject();
    bag.GetOrCreateMember("visible").SetBoolean(false);
    bag.GetOrCreateMember("tabName").SetString("models");
    SendUI("ToggleBrikBag", std::move(bag));
    mUIStarted = false;
}

bool KYNPropertyEditorComponent::onGetModelsOnProperty(GameMessageBase& message)
{
    // The message carries the full list, so it replaces the old one. An empty list is valid and
    // leaves only a carried model to be counted.
    mPropertyModels.clear();
    for (const KYNOBJID id : static_cast<GetModelsOnProperty&>(message).modelIDs)
    {
        mPropertyModels.insert(id);
    }
    mBudgetUpdatePending = true;
    return true;
}

// Returns the ID of the item in the "Extra_1" slot, or 0 when that slot is empty or the request
// fills in nothing.
KYNOBJID KYNPropertyEditorComponent::EquippedCarryItem()
{
    GetEquippedItems equipped;
    ToObject(OwnID(), equipped);
    const auto carried = equipped.equippedList.find(u"Extra_1");
    return carried != equipped.equippedList.end() ? carried->second.id : 0;
}

// An object is ready when it exists and also has a render node. Existing alone is not enough, as
// the node may still be null.
bool KYNPropertyEditorComponent::ObjectReadyForBudget(KYNOBJID objectID)
{
    KYNObjectExistsMsg exists;
    exists.objectID = objectID;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, KYN_MSG_SITE))
    {
        return false;
    }
    GetNode node;
    return ToObject(objectID, node) && node.rnode != nullptr;
}

bool KYNPropertyEditorComponent::AllObjectsReadyForBudgetUpdate()
{
    // One object that is not ready holds back the whole update, so the meter never shows a partial
    // sum. With no models and nothing carried the answer is true, and the meter can show zero.
    for (const KYNOBJID id : mPropertyModels)
    {
        if (!ObjectReadyForBudget(id))
        {
            return false;
        }
    }
    const KYNOBJID carried = EquippedCarryItem();
    return carried == 0 || ObjectReadyForBudget(carried);
}

KYNPropertyEditorComponent::BudgetCounts KYNPropertyEditorComponent::BudgetOf(KYNOBJID objectID)
{
    GetPropertyBudgetInfo info;
    info.LOD = 0;
    BudgetCounts counts;
    if (ToObject(objectID, info))
    {
        counts.triangles = info.triangleCount;
        counts.drawCalls = info.drawCallCount;
        counts.behaviours = info.behaviorCount;
    }
    return counts;
}

// Adds up the fractions used of three separate budgets, so they share one limit of 1.0. Half of
// the triangles, a quarter of the draw calls and a quarter of the behaviours make exactly 1.0,
// which is full. The casts keep the divisions fractional.
float KYNPropertyEditorComponent::BudgetShare(const BudgetCounts& counts)
{
    return static_cast<float>(counts.triangles) / kBudgetTriangles +
           static_cast<float>(counts.drawCalls) / kBudgetDrawCalls +
           static_cast<float>(counts.behaviours) / kBudgetBehaviours;
}

void KYNPropertyEditorComponent::UpdateBudgetMeter()
{
    BudgetCounts placed;
    for (const KYNOBJID id : mPropertyModels)
    {
        const BudgetCounts one = BudgetOf(id);
        placed.triangles += one.triangles;
        placed.drawCalls += one.drawCalls;
        placed.behaviours += one.behaviours;
    }
    const KYNOBJID carriedID = EquippedCarryItem();
    const BudgetCounts carried = carriedID != 0 ? BudgetOf(carriedID) : BudgetCounts();
    const float value = BudgetShare(placed);
    const float delta = BudgetShare(carried);
    // The carried model counts as if it were already placed: 0.75 placed and 0.25 carried still
    // fits, while any more does not. The UI gets the two parts separately.
    mWithinBudget = value + delta <= 1.0f;
    auto send = std::make_unique<UISendMessage>();
    send->name.SetString("BudgetMeterUpdate");
    send->args.SetObject();
    send->args.GetOrCreateMember("budgetValue").SetNumber(value);
    send->args.GetOrCreateMember("budgetDelta").SetNumber(delta);
    // Posted with a delay of 0.1, and the message now belongs to the interface table, so it must
    // not be used after this line.
    Table().PostInterfaceMessage(KYN_INTERFACE_UI, 0.1f, std::move(send), KYN_MSG_SITE);
}

// Turns a world point into pixels. Both the camera and the renderer must answer; otherwise both
// coordinates become -1, which callers pass on to the UI as they are.
bool KYNPropertyEditorComponent::GetPointScreenLoc(const NiPoint3& point, float& x, float& y)
{
    CameraWorldToScreenMsg toScreen;
    toScreen.cameraIndex = -1;
    toScreen.point = point;
    RenderGetScreenSizeMsg size;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &toScreen, KYN_MSG_SITE) ||
        !Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE))
    {
        x = y = -1.0f;
        return false;
    }
    x = toScreen.x * static_cast<float>(size.width);
    // The camera's vertical fraction is flipped for the screen: 0.25 on a screen 800 high gives
    // pixel 600.
    y = (1.0f - toScreen.y) * static_cast<float>(size.height);
    return true;
}

void KYNPropertyEditorComponent::UpdateBehaviorUIPosition(bool force)
{
    NiPoint3 position;
    if (!PositionOf(mBehaviourModel, position))
    {
        return;
    }
    float x = 0.0f, y = 0.0f;
    GetPointScreenLoc(position, x, y);
    // An exact comparison is enough, because a still camera and model give the same numbers again.
    // It keeps Run from sending the UI the same place every frame.
    if (!force && x == mLastBehaviourX && y == mLastBehaviourY)
    {
        return;
    }
    mLastBehaviourX = x;
    mLastBehaviourY = y;
    GFxValue args;
    args.SetObject();
    // Any negative coordinate is sent as exactly -1, the same value a failed conversion gives.
    args.GetOrCreateMember("xPosition").SetNumber(x < 0.0f ? -1.0 : x);
    args.GetOrCreateMember("yPosition").SetNumber(y < 0.0f ? -1.0 : y);
    SendUI("updateBehaviorUIPosition", std::move(args));
}
