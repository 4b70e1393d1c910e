/*
 * Loads the brick list of a user model for its owner, counts the model's behaviors and serves the
 * editor's switch for disabling dynamic behaviors. The config supplies the model ID, and Startup
 * then asks for the model file, holding the owner's loading until the file arrives or the request
 * fails. The completion parses the file and passes the bricks to the owner as a message.
 * mRequestID is -1 when no request is open, and the destructor relies on it to decide whether to
 * cancel.
 */
#include "kyngame/components/building/KYNB3BehaviorsComponent.h"

#include "ModelComponentMessages.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/QBXLoader.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/ControlBehaviors.h"
#include "gamemessages/GetPropertyBudgetInfo.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SetDestroyableModelBricks.h"
#include "gamemessages/UseItemOnClient.h"

namespace
{
constexpr const char16_t* kNoDynamicKey = u"b3b_noDynamic";

using C = KYNB3BehaviorsComponent;
// The editor's messages sit in a table of their own because Startup registers them only while the
// editor is active.
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<UseItemOnClient>, &C::onUseItemOnClient},
    {&MessagePrototype<GetPropertyBudgetInfo>, &C::onGetPropertyBudgetInfo},
};
const MessageRegistration<C> kEditorMessages[] = {
    {&MessagePrototype<QMAttributesPush>, &C::onQMAttributesPush},
    {&MessagePrototype<QMAttributesPull>, &C::onQMAttributesPull},
    {&MessagePrototype<QMControlsPull>, &C::onQMControlsPull},
};
} // namespace

KYNB3BehaviorsComponent::KYNB3BehaviorsComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
}

KYNB3BehaviorsComponent::~KYNB3BehaviorsComponent()
{
    if (mRequestID == -1)
    {
        return;
    }
    // The completion must not reach a component that is gone: the request goes, and with it the hold.
    ResMgrCancelRequestMsg cancel;
    cancel.requestID = mRequestID;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
}

KYNInterfaceTable& KYNB3BehaviorsComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

// Must run before Startup, which requests the model file for the ID read here. A missing switch
// key counts as false, so dynamic behaviors stay enabled by default.
bool KYNB3BehaviorsComponent::LoadConfigData(const KynNameValue& configData)
{
    mConfig = configData;
    mModelID = configData.GetUInt64(u"subkey");
    mNoDynamic = configData.HasKey(kNoDynamicKey) && configData.GetBool(kNoDynamicKey);
    return false;
}

bool KYNB3BehaviorsComponent::LoadDataFromTemplate(bool)
{
    if (mModelID != 0)
    {
        RequestBlueprintData();
    }
    return false;
}

// The stream holds a changed flag and, only when that is set, a count. Reading into a local keeps
// the old count if the stream ends early.
void KYNB3BehaviorsComponent::Unserialize(BitStream& stream, bool)
{
    bool changed = false;
    int32_t count = 0;
    if (stream.Read(changed) && changed && stream.Read(count))
    {
        mBehaviorCount = count;
    }
}

void KYNB3BehaviorsComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // The destructor cancels through it, when the owner may already be half gone.
    mTable = &Table();
    RegisterMessages(*this, kMessages);
    if (KYNLevel::IsQMActive())
    {
        RegisterMessages(*this, kEditorMessages);
    }
    LoadDataFromTemplate(false);
}

// Returns true only when a request is open. The load hold taken here is given back exactly once:
// below if the request is refused, in OnModelFile when it completes, or through the cancel in the
// destructor.
bool KYNB3BehaviorsComponent::RequestBlueprintData()
{
    KYNGameObject* owner = GetOwner();
    KYNGetUserModelFileNamesMsg names;
    names.modelID = mModelID;
    if (owner == nullptr || !Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &names, KYN_MSG_SITE))
    {
        return false;
    }
    owner->AddLoadHold();
    ResMgrRequestResourceMsg request;
    request.fileName = WStringToString(names.modelFile);
    request.completion = &RequestBlueprintDataCallback;
    // A raw pointer to this component travels with the request, which is why the destructor has to
    // cancel it.
    request.completionContext = this;
    request.requesterID = owner->GetObjectID();
    request.resourceKind = ResMgrRequestResourceMsg::kKindUserFile;
    request.genericID = 0;
    request.userGenerated = 2;
    if (Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE) && request.requestID >= 0)
    {
        mRequestID = request.requestID;
        return true;
    }
    owner->ReleaseLoadHold();
    return false;
}

// The resource manager takes a plain function, so the component comes back through the context
// pointer.
void KYNB3BehaviorsComponent::RequestBlueprintDataCallback(ResMgrRequestResourceMsg* result)
{
    if (result != nullptr && result->completionContext != nullptr)
    {
        static_cast<KYNB3BehaviorsComponent*>(result->completionContext)->OnModelFile(*result);
    }
}

void KYNB3BehaviorsComponent::OnModelFile(const ResMgrRequestResourceMsg& result)
{
    // Cleared first, so that a finished request is not cancelled by the destructor.
    mRequestID = -1;
    if (result.fileData != nullptr)
    {
        QBXLoader loader;
        loader.InitBrickList(result.fileData->GetBytes(), &Table());
        SetDestroyableModelBricks bricks;
        // The message points into the local loader's list, so the receiver has to use or copy the
        // bricks before the send returns.
        bricks.bricks = &loader.GetBrickList();
        ModelComponentMessages::ToOwner(GetOwner(), bricks);
    }
    // The hold is released even when no file data came, otherwise a failed load would keep the
    // owner held.
    if (GetOwner() != nullptr)
    {
        GetOwner()->ReleaseLoadHold();
    }
}

// Turns the use of a behavior item into an "add" command for the owner, with the item's ZIM as the
// only argument. Other item types return false and are left to other handlers.
bool KYNB3BehaviorsComponent::onUseItemOnClient(GameMessageBase& message)
{
    const auto& use = static_cast<UseItemOnClient&>(message);
    if (use.itemType != kBehaviorItemType)
    {
        return false;
    }
    ControlBehaviors control;
    control.command = "add";
    control.args.SetObject();
    control.args.GetOrCreateMember("BehaviorItemZIM").SetNumber(use.itemZIM);
    ModelComponentMessages::ToOwner(GetOwner(), control);
    return true;
}

bool KYNB3BehaviorsComponent::onGetPropertyBudgetInfo(GameMessageBase& message)
{
    static_cast<GetPropertyBudgetInfo&>(message).behaviorCount = static_cast<uint32_t>(mBehaviorCount);
    return true;
}

bool KYNB3BehaviorsComponent::onQMAttributesPush(GameMessageBase& message)
{
    const KynNameValue& attributes = static_cast<QMAttributesPush&>(message).attributes;
    // A push without the key leaves the switch as it was, unlike LoadConfigData, which resets it.
    if (attributes.HasKey(kNoDynamicKey))
    {
        mNoDynamic = attributes.GetBool(kNoDynamicKey);
    }
    return true;
}

bool KYNB3BehaviorsComponent::onQMAttributesPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMAttributesPull&>(message);
    pull.attributes.SetBool(kNoDynamicKey, mNoDynamic);
    if (!mNoDynamic)
    {
        // Only ever set to true here, so a request already made by another component that answers
        // the same pull is kept.
        pull.wantsSpawned = true;
    }
    return true;
}

bool KYNB3BehaviorsComponent::onQMControlsPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMControlsPull&>(message);
    const char16_t* group = u"B3Behaviors";
    // The group check keeps the switch from being added twice when the same control set is pulled
    // again.
    if (pull.controls != nullptr && !pull.controls->HasControlGroup(group))
    {
        pull.controls->AddBoolControl(group, kNoDynamicKey, u"Disable dynamic behaviors");
    }
    if (!mNoDynamic)
    {
        pull.wantsSpawned = true;
    }
    return true;
}
