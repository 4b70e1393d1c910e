/*
 * Turns a text blob of part templates into one joined model. The blob comes by message or from
 * configuration; its tokens are matched to part slots, and models are requested for the template
 * parts and for the owner's own render asset. Completions return as messages to the owner's id,
 * and once all parts are counted and the main asset is no longer awaited, the parts are attached
 * to each other. The common class parses and stores the part list, while the derived class loads,
 * joins, adds physics and plays carry animations. The template row must be read before a blob is
 * applied, because it fixes the number of slots.
 */
#include "kyngame/components/building/KYNModuleAssemblyComponent.h"

#include "ModelComponentMessages.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/physics/KYNSimplePhysComponent.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "platform/engine/NiNode.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/ItemEquipped.h"
#include "gamemessages/KFMLoaded.h"
#include "gamemessages/LoadEffects.h"
#include "gamemessages/MakePhysics.h"
#include "gamemessages/ModuleAssemblyDBDataForClient.h"
#include "gamemessages/ModuleAssemblyKFMLoaded.h"
#include "gamemessages/ModuleAssemblyMainNIFLoaded.h"
#include "gamemessages/ModuleAssemblyNIFLoaded.h"
#include "gamemessages/ModuleAssemblyPartInfo.h"
#include "gamemessages/ModuleAssemblyQueryData.h"
#include "gamemessages/NIFLoaded.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetCustomBuild.h"
#include "gamemessages/SetLastCustomBuild.h"

#include <cstdlib>
#include <string>

namespace
{
constexpr const char16_t* kAssemblyTable = u"ModularBuildComponent";
constexpr const char16_t* kRenderTable = u"RenderComponent";
// Kinds of blob token, given by the number before the colon. Kind 1 names a part template and is
// loaded; kind 9 is logged and skipped.
constexpr int32_t kObjectIDToken = 9;
constexpr int32_t kTemplateToken = 1;
// World state that onAddedToWorld requires before it makes the physics.
constexpr int32_t kInWorld = 0;

using Common = KYNModuleAssemblyComponentCommon;
const MessageRegistration<Common> kCommonMessages[] = {
    {&MessagePrototype<ModuleAssemblyPartInfo>, &Common::onModuleAssemblyPartInfo},
};

using C = KYNModuleAssemblyComponent;
// The blob handler is defined in the common class but gets its row here, because the work it
// starts goes through loading steps that this class implements.
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<AddedtoWorld>, &C::onAddedToWorld},
    {&MessagePrototype<ModuleAssemblyDBDataForClient>, &C::onModuleAssemblyDBDataForClient},
    {&MessagePrototype<ModuleAssemblyNIFLoaded>, &C::onNIFLoaded},
    {&MessagePrototype<MakePhysics>, &C::onMakePhysics},
    {&MessagePrototype<ItemEquipped>, &C::onItemEquipped},
    {&MessagePrototype<SetCustomBuild>, &C::onSetCustomBuild},
    {&MessagePrototype<ModuleAssemblyKFMLoaded>, &C::onMainKFMLoaded},
    {&MessagePrototype<ModuleAssemblyMainNIFLoaded>, &C::onMainNIFLoaded},
    {&MessagePrototype<ChangeObjectWorldState>, &C::onChangeObjectWorldState},
};

// Parses leading decimal digits and ignores what follows, so "12x" gives 12. Text that does not
// start with a number gives 0 instead of an error.
int32_t DecimalOf(const std::u16string& text)
{
    return static_cast<int32_t>(std::strtol(WStringToString(text).c_str(), nullptr, 10));
}

// Tells the requester that its asset has loaded; an object that is gone hears nothing.
template <typename Loaded> void DeliverLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->completionContext == nullptr)
    {
        return;
    }
    // The requests built in this component put their interface table in completionContext. A
    // request with any other pointer there would be misread by this cast, and the table has to
    // outlive the request.
    auto& table = *static_cast<KYNInterfaceTable*>(request->completionContext);
    Loaded loaded;
    // The message carries a pointer to the request, not a copy of it. The handlers read it during
    // delivery and keep only the model or actor manager.
    loaded.resource = request;
    ModelComponentMessages::ToObject(table, request->requesterID, loaded);
}
} // namespace

KYNModuleAssemblyComponentCommon::KYNModuleAssemblyComponentCommon(int32_t componentID,
                                                                   KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
}

KYNInterfaceTable& KYNModuleAssemblyComponentCommon::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

// Reads the physics id and the assembly layout from the component's row. The result is false when
// there is no row or the layout does not parse.
bool KYNModuleAssemblyComponentCommon::LoadDataFromTemplate(bool reload)
{
    const TMapTableColumns* row = nullptr;
    // A negative component id skips the query, leaves the row null and so ends in the same error
    // branch as a row that was not found.
    if (GetComponentID() >= 0)
    {
        KYNMsg5001 query;
        query.tableName = kAssemblyTable;
        query.key = GetComponentID();
        query.reload = reload;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
        row = query.row;
    }
    if (row == nullptr)
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find (Module Assembly) %s %d in database\n",
                            ModelComponentMessages::OwnerTemplate(GetOwner()), kAssemblyTable,
                            GetComponentID());
        return false;
    }
    GetDBValueInt32(row, kAssemblyTable, u"createdPhysicsID", mCreatedPhysicsID);
    std::string topology;
    GetDBValueString(row, kAssemblyTable, u"xml", topology);
    const bool parsed = ModuleAssembly::ParseAssemblyXML(topology, mPartCount, mRootPart, mConnections);
    // One empty slot per part, even when parsing failed. The test for a positive count matters
    // because a negative count cast to size_t would ask for an enormous list.
    mParts.assign(mPartCount > 0 ? static_cast<size_t>(mPartCount) : 0, ModuleAssemblyPart());
    return parsed;
}

void KYNModuleAssemblyComponentCommon::PrepareConfigData(KynNameValue& configData)
{
    configData.SetBool(u"CreateNULLRender", true);
    configData.SetBool(u"CreateNULLPhysics", true);
}

// Only stores the configured blob. Data does not count as ready until onAddedToWorld passes the
// blob through onModuleAssemblyDBDataForClient.
bool KYNModuleAssemblyComponentCommon::LoadConfigData(const KynNameValue& configData)
{
    mAssemblyID = configData.GetUInt64(u"subkey");
    mBlob = configData.GetWString(u"assemblyPartZIMs");
    return false;
}

void KYNModuleAssemblyComponentCommon::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    RegisterMessages(*this, kCommonMessages);
}

// Applies a blob in a fixed order: reset the load state, collect the base effects, request the
// parts, send all effects as one list, then request the main asset. Message and configuration both
// end up here, so they behave alike.
bool KYNModuleAssemblyComponentCommon::onModuleAssemblyDBDataForClient(GameMessageBase& message)
{
    const auto& data = static_cast<ModuleAssemblyDBDataForClient&>(message);
    mDataReady = true;
    mAssemblyID = data.assemblyID;
    mBlob = data.blob;
    // Has to come before the first RequestNIF, since each request is stamped with the number that
    // this call advances.
    BeginBlob();
    std::vector<std::u16string> tokens;
    // The position of a token is its part slot: "1:6433;1:6434" puts template 6433 in slot 0 and
    // 6434 in slot 1.
    TokenizeWString(tokens, mBlob, u",;");
    std::vector<int32_t> effects;
    LoadBaseEffects(effects);
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        // More tokens than slots ends the loop. Parts requested before this point still load and
        // the steps after the loop still run.
        if (i >= mParts.size())
        {
            GetKynLogger().Log(u"HKX Parts is too small", 3);
            break;
        }
        const std::u16string& token = tokens[i];
        const size_t colon = token.find(u':');
        // A token without a colon is taken whole as a template id, so "6433" means the same as
        // "1:6433".
        const int32_t type =
            colon == std::u16string::npos ? kTemplateToken : DecimalOf(token.substr(0, colon));
        const std::u16string value = colon == std::u16string::npos ? token : token.substr(colon + 1);
        if (type == kTemplateToken)
        {
            ModuleAssemblyPart& part = mParts[i];
            // Clears whatever an earlier blob left in the slot before the new template's data is
            // filled in.
            part = ModuleAssemblyPart();
            part.index = static_cast<int32_t>(i);
            part.templateID = DecimalOf(value);
            std::string renderAsset;
            std::string physicsAsset;
            ModuleAssembly::GetModuleData(&Table(), part.templateID, part.translation, part.rotation,
                                          renderAsset, physicsAsset, effects);
            RequestNIF(part.index, renderAsset);
        }
        else if (type == kObjectIDToken)
        {
            GetKynLogger().Log(u"ModuleAssembly blob has KYNOBJIDs too soon", 3);
        }
    }
    SendEffects(effects);
    DoLoadRenderAsset();
    return true;
}

// Before a blob has been applied, only the dataReady flag is filled in and the lists stay as the
// sender passed them.
bool KYNModuleAssemblyComponentCommon::onModuleAssemblyPartInfo(GameMessageBase& message)
{
    auto& info = static_cast<ModuleAssemblyPartInfo&>(message);
    info.dataReady = mDataReady;
    if (!mDataReady)
    {
        return true;
    }
    info.blob = mBlob;
    // Adds one entry per slot to each list, in slot order, so lists that arrive empty share one
    // index per part.
    for (const ModuleAssemblyPart& part : mParts)
    {
        info.zims.push_back(part.templateID);
        info.poss.push_back(part.position);
        info.rots.push_back(part.finalRotation);
    }
    return true;
}

KYNModuleAssemblyComponent::~KYNModuleAssemblyComponent() = default;

void KYNModuleAssemblyComponent::Startup(KYNGameObject* owner)
{
    KYNModuleAssemblyComponentCommon::Startup(owner);
    RegisterMessages(*this, kMessages);
}

// Chooses the source of the blob: one already applied, one to be queried, or one from
// configuration. Physics is considered afterwards in all three cases.
bool KYNModuleAssemblyComponent::onAddedToWorld(GameMessageBase&)
{
    if (IsDataReady())
    {
        // The server's blob came first and is shown already; applying it again would only load it twice.
    }
    else if (GetBlob().empty())
    {
        // Nothing is configured, so the blob is asked for and loading waits until
        // onModuleAssemblyDBDataForClient receives it.
        ModuleAssemblyQueryData query;
        ModelComponentMessages::ToObject(Table(), ModelComponentMessages::OwnerID(GetOwner()), query);
    }
    else
    {
        // Replays the configured blob as if it had arrived as a message, which also marks the data
        // as ready.
        ModuleAssemblyDBDataForClient configured;
        configured.assemblyID = GetAssemblyID();
        configured.blob = GetBlob();
        onModuleAssemblyDBDataForClient(configured);
    }
    if (GetOwner() != nullptr && GetOwner()->GetObjectWorldState() == kInWorld)
    {
        MakePhysics make;
        onMakePhysics(make);
    }
    return true;
}

void KYNModuleAssemblyComponent::BeginBlob()
{
    // Every blob starts over: slots for its own part count, nothing counted, and completions of requests
    // made for an earlier blob are told apart by the blob number.
    ++mBlobNumber;
    mPartModels.assign(static_cast<size_t>(GetPartCount() > 0 ? GetPartCount() : 0), nullptr);
    mLoadedParts = 0;
}

// Stamps the request with two values that onNIFLoaded reads back: callerValue says which slot the
// model belongs to, genericID which blob asked for it.
void KYNModuleAssemblyComponent::RequestNIF(int32_t partIndex, const std::string& renderAsset)
{
    ResMgrRequestResourceMsg request;
    request.fileName = renderAsset;
    request.requesterID = ModelComponentMessages::OwnerID(GetOwner());
    request.completion = &ModuleAssemblyNIFCallback;
    request.completionContext = &Table();
    request.callerValue = partIndex;
    request.genericID = mBlobNumber;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
}

// Gathers the effects of the owner template's own render component, ahead of those of the parts. A
// negative id means the template has no such component.
void KYNModuleAssemblyComponent::LoadBaseEffects(std::vector<int32_t>& effects)
{
    const int32_t render = ModuleAssembly::FirstComponentID(
        &Table(), ModelComponentMessages::OwnerTemplate(GetOwner()), ModuleAssembly::kRenderComponentType);
    if (render >= 0)
    {
        ModuleAssembly::AppendRenderEffects(&Table(), render, effects);
    }
}

void KYNModuleAssemblyComponent::SendEffects(const std::vector<int32_t>& effects)
{
    LoadEffects load;
    load.effects = effects;
    ModelComponentMessages::ToOwner(GetOwner(), load);
}

// Requests the asset of the owner's own render component, the main model or actor that is loaded
// beside the parts, and records in mMainPending that assembly has to wait for it.
void KYNModuleAssemblyComponent::DoLoadRenderAsset()
{
    const int32_t render = ModuleAssembly::FirstComponentID(
        &Table(), ModelComponentMessages::OwnerTemplate(GetOwner()), ModuleAssembly::kRenderComponentType);
    std::string asset;
    if (render >= 0)
    {
        GetDBValueString(GameDataRow(&Table(), kRenderTable, render), kRenderTable, u"render_asset", asset);
    }
    // Covers a template without a render component as well as a row without an asset name. With
    // nothing to wait for, the parts are assembled by themselves.
    if (asset.empty())
    {
        mMainPending = false;
        return;
    }
    ResMgrRequestResourceMsg request;
    // The last letter of the file name picks the completion: a name ending in "nif" loads as a
    // plain model, one ending in "kfm" as an animated actor.
    if (asset.back() == 'f')
    {
        request.completion = &ModuleAssemblyMainNIFCallback;
    }
    else if (asset.back() == 'm')
    {
        request.completion = &ModuleAssemblyKFMCallback;
    }
    else
    {
        GetKynLogger().Log(u"Render Asset Requested of unknown type", 3);
        return;
    }
    request.fileName = asset;
    request.requesterID = ModelComponentMessages::OwnerID(GetOwner());
    request.completionContext = &Table();
    request.scale = 1.0f;
    request.loadThroughRenderer = 1;
    request.loadAsTexturingProperty = 1;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    mMainPending = true;
}

// The three completions differ only in the message type they deliver, and that type selects the
// handler through the message table.
void KYNModuleAssemblyComponent::ModuleAssemblyNIFCallback(ResMgrRequestResourceMsg* request)
{
    DeliverLoaded<ModuleAssemblyNIFLoaded>(request);
}

void KYNModuleAssemblyComponent::ModuleAssemblyMainNIFCallback(ResMgrRequestResourceMsg* request)
{
    DeliverLoaded<ModuleAssemblyMainNIFLoaded>(request);
}

void KYNModuleAssemblyComponent::ModuleAssemblyKFMCallback(ResMgrRequestResourceMsg* request)
{
    DeliverLoaded<ModuleAssemblyKFMLoaded>(request);
}

// Files one part model in its slot and assembles when it was the last thing missing.
bool KYNModuleAssemblyComponent::onNIFLoaded(GameMessageBase& message)
{
    const ResMgrRequestResourceMsg* request = static_cast<ModuleAssemblyNIFLoaded&>(message).resource;
    // Drops completions of an earlier blob. If blob 1 asked for a part and blob 2 has since been
    // applied, the late model carries 1, does not match 2 and cannot land in a slot of the new
    // layout.
    if (request == nullptr || request->genericID != mBlobNumber)
    {
        return true;
    }
    const int32_t index = request->callerValue;
    if (index < 0 || static_cast<size_t>(index) >= mPartModels.size())
    {
        GetKynLogger().LogF(3, u"ModuleAssembly part %d loaded outside its %d parts; dropped\n", index,
                            static_cast<int32_t>(mPartModels.size()));
        return true;
    }
    // A slot that already holds a model is refilled without raising the count, so a repeated
    // completion cannot make the assembly look complete too early.
    if (mPartModels[index] == nullptr)
    {
        ++mLoadedParts;
    }
    mPartModels[index] = request->model;
    // Even with all parts present, assembly waits while the main asset is pending and has not
    // arrived. The main asset's handler then starts it through MaybeAssemble.
    if (mLoadedParts == GetPartCount() && !(mMainPending && !mMainModelLoaded && !mMainActorLoaded))
    {
        AssembleNIF();
    }
    return true;
}

// The loaded flag records that the request was answered, even when it brought no model, so the
// parts stop waiting for it.
bool KYNModuleAssemblyComponent::onMainNIFLoaded(GameMessageBase& message)
{
    const ResMgrRequestResourceMsg* request = static_cast<ModuleAssemblyMainNIFLoaded&>(message).resource;
    mMainModel = request != nullptr ? request->model : nullptr;
    mMainModelLoaded = true;
    MaybeAssemble();
    return true;
}

bool KYNModuleAssemblyComponent::onMainKFMLoaded(GameMessageBase& message)
{
    const ResMgrRequestResourceMsg* request = static_cast<ModuleAssemblyKFMLoaded&>(message).resource;
    mMainActor = request != nullptr ? request->actorManager : nullptr;
    // Unlike the plain model's flag, this one is set only for a real actor, because AssembleNIF
    // dereferences mMainActor whenever the flag is true.
    mMainActorLoaded = mMainActor != nullptr;
    if (!mMainActorLoaded)
    {
        // Nothing to hang the parts on; no longer waiting for it, they are handed over by themselves.
        GetKynLogger().Log(u"ModuleAssembly main animated model came without an actor manager; the parts are "
                           u"handed over alone",
                           3);
        mMainPending = false;
    }
    MaybeAssemble();
    return true;
}

// Called when the main asset has been settled, so only the parts are checked. With 3 of 4 parts
// loaded nothing happens here, and the fourth part's onNIFLoaded assembles instead.
void KYNModuleAssemblyComponent::MaybeAssemble()
{
    if (mLoadedParts == GetPartCount())
    {
        AssembleNIF();
    }
}

// An index outside the slots gives null, so a bad index in the connection data reaches the same
// null checks as a part without a model.
NiAVObject* KYNModuleAssemblyComponent::PartModel(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < mPartModels.size()
               ? static_cast<NiAVObject*>(mPartModels[index])
               : nullptr;
}

// Joins the parts pair by pair, then hands the result over: under the animated actor if there is
// one, otherwise as a model of its own.
void KYNModuleAssemblyComponent::AssembleNIF()
{
    for (const ModuleAssemblyConnection& join : GetConnections())
    {
        // Each connection names a base part, a node inside it and the part to hang on that node.
        NiAVObject* base = PartModel(join.partIndex);
        NiAVObject* child = PartModel(join.connectingPart);
        NiNode* node =
            base != nullptr ? NiDynamicCast<NiNode>(base->GetObjectByName(join.attachNode)) : nullptr;
        if (child == nullptr || node == nullptr)
        {
            GetKynLogger().Log(u"Badness encountered within ModuleAssembly::AssembleNIF; check the db etc",
                               3);
            // One bad connection ends the assembly. Joins made before it stay in place, but the
            // owner is told nothing.
            return;
        }
        // A scene object has a single parent, so the child leaves its current one before it is
        // attached elsewhere.
        if (NiNode* parent = child->GetParent())
        {
            parent->DetachChild(child);
        }
        node->AttachChild(child);
    }
    NiAVObject* root = PartModel(GetRootPart());
    if (mMainActorLoaded)
    {
        NiAVObject* actorRoot = mMainActor->GetNIFRoot();
        NiNode* attach = actorRoot != nullptr
                             ? NiDynamicCast<NiNode>(actorRoot->GetObjectByName("custom_attach_point"))
                             : nullptr;
        // Without the attach point or a root part the actor is still announced below, just without
        // the parts.
        if (attach != nullptr && root != nullptr)
        {
            attach->AttachChild(root);
            attach->Update(0.0f);
        }
        KFMLoaded loaded;
        loaded.objNode = mMainActor;
        ModelComponentMessages::ToOwner(GetOwner(), loaded);
        return;
    }
    // The parts are announced by themselves only when no main model has loaded and none is
    // awaited.
    if (mMainModelLoaded || mMainPending)
    {
        return;
    }
    NiNode* rootNode = root != nullptr ? NiDynamicCast<NiNode>(root) : nullptr;
    if (rootNode == nullptr)
    {
        GetKynLogger().Log(u"Badness encountered within ModuleAssembly::AssembleNIF; check the db etc", 3);
        return;
    }
    // Brings the transforms of the joined tree up to date before the owner receives it.
    rootNode->Update(0.0f);
    NIFLoaded loaded;
    loaded.objNode = rootNode;
    ModelComponentMessages::ToOwner(GetOwner(), loaded);
}

// Adds a simple physics component to the owner, but only if nothing on the owner already answers
// GetPosition.
bool KYNModuleAssemblyComponent::onMakePhysics(GameMessageBase&)
{
    KYNGameObject* owner = GetOwner();
    GetPosition position;
    if (owner == nullptr || owner->iSendMessage(position) > 0)
    {
        return true;
    }
    auto physics =
        std::make_unique<KYNSimplePhysComponent>(GetCreatedPhysicsID(), NiPoint3::ZERO, 1.0f, 0.0f, 0.0f,
                                                 0.0f, 1.0f, u"NO_PHYSICS", u"", false, &Table());
    KynNameValue config;
    // The configuration has to be loaded before the component is started.
    config.SetBool(u"create_physics", true);
    physics->LoadConfigData(config);
    // Ownership moves to the owner on the next line, so the raw pointer needed for starting is
    // taken first.
    KYNSimplePhysComponent* started = physics.get();
    owner->AddComponent(std::move(physics));
    owner->StartComponent(started);
    return true;
}

bool KYNModuleAssemblyComponent::onItemEquipped(GameMessageBase& message)
{
    const auto& equipped = static_cast<ItemEquipped&>(message);
    SetAnimationSet set;
    PlayAnimation play;
    play.fPriority = kCarryPriority;
    if (equipped.bIsEquipped)
    {
        set.strSet = u"carry";
        set.bPush = true;
        ModelComponentMessages::ToObject(Table(), equipped.playerID, set);
        play.animationID = u"pickup-carry";
        ModelComponentMessages::ToObject(Table(), equipped.playerID, play);
    }
    else
    {
        // Putting down reverses the order used for picking up: the animation is requested first,
        // then the set message goes out with its default values.
        play.animationID = u"setdown-carry";
        ModelComponentMessages::ToObject(Table(), equipped.playerID, play);
        ModelComponentMessages::ToObject(Table(), equipped.playerID, set);
    }
    return true;
}

// Writes the current parts back as blob text and sends it to the local character. Templates 6433
// and 6434 become "1:6433;1:6434;".
bool KYNModuleAssemblyComponent::onSetCustomBuild(GameMessageBase&)
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    SetLastCustomBuild last;
    for (const ModuleAssemblyPart& part : GetParts())
    {
        // The literal prefix has to stay equal to kTemplateToken, or the blob handler would no
        // longer read these entries as templates.
        last.tokenizedZIMList += u"1:" + StringToWString(std::to_string(part.templateID)) + u";";
    }
    ModelComponentMessages::ToObject(Table(), local.localCharacterID, last);
    return true;
}
