/*
 * Turns an object's render component entry into a component and starts loading its model. The
 * model name comes from the object's configuration or the database, and its last letter selects
 * the plain or the skinned component as well as the matching completion function. The resource
 * request carries the object ID and the interface table, and the completion uses both to send the
 * loaded model to the object as a message. Creation and loading are therefore linked by ID alone,
 * and the component receives its model through that message.
 */
#include "kyngame/components/rendering/RenderComponentCreator.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kyngame/components/rendering/KYNSkinnedRenderComponent.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoadError.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/KFMLoaded.h"
#include "gamemessages/NIFLoaded.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

namespace
{
// Returns null when there is nothing to draw; otherwise the component is returned whether or not
// its model was requested.
std::unique_ptr<KYNComponent> CreateRenderComponent(const ObjectComponentRegistry::Context& context,
                                                    KYNInterfaceTable* table)
{
    KYNGameObject& object = context.object;
    const KynNameValue& configData = object.GetConfigData();
    const std::string model = RenderComponentCreator::RenderModel(context, table);
    // A model (".nif") gives the plain render component, an animation model (".kfm") the skinned one.
    const bool animated = !model.empty() && model.back() == 'm';
    const ResMgrLoadObjectMsg& request = context.request;
    // Only the last letter is tested, and in lower case: "tree.nif" passes by its "f", "cat.kfm"
    // by its "m", while "TREE.NIF" counts as no model.
    if (model.empty() || (model.back() != 'f' && !animated))
    {
        // RenderModel returns an empty name both for objects switched off on purpose and for a
        // missing asset, so the question is asked again to report just the second case.
        if (!RenderComponentCreator::IsDrawingSwitchedOff(context, table))
        {
            // The template has a render component but names nothing it could draw.
            FailedObject failed;
            failed.objectID = object.GetObjectID();
            failed.templateID = object.GetTemplateID();
            failed.position = request.position;
            // The request keeps the scalar part last and NiQuaternion takes it first: {0, 0, 0, 1}
            // becomes (1, 0, 0, 0), the identity.
            failed.rotation = NiQuaternion(request.rotation[3], request.rotation[0], request.rotation[1],
                                           request.rotation[2]);
            failed.scale = request.scale;
            failed.configData = &configData;
            ReportObjectLoadError(TableOrProcess(table), ObjectLoadError::RenderAssetMissing, failed);
        }
        return nullptr;
    }
    std::unique_ptr<KYNComponent> component;
    if (animated)
    {
        component = std::make_unique<KYNSkinnedRenderComponent>(
            request.editorPaletteObject, context.componentID, request.loadKind, request.uiObject,
            RenderComponentCreator::IsUserGeneratedNPC(object.GetTemplateID(), table), table);
    }
    else
    {
        component = std::make_unique<KYNBaseRenderComponent>(
            request.editorPaletteObject, context.componentID, request.loadKind,
            request.dynamicPhysics1 || request.dynamicPhysics2, request.uiObject, request.glomID,
            request.brickColorID, table);
    }
    // With this key, whatever its value, the object gets its component but no model is requested.
    if (!configData.HasKey(u"CreateNULLRender"))
    {
        ResMgrRequestResourceMsg load;
        load.fileName = model;
        load.requesterID = object.GetObjectID();
        load.scale = request.scale;
        // The completion must match the model kind, since one reads the request's model and the
        // other its actor manager.
        load.completion = animated ? &RenderComponentCreator::OnAnimationModelLoaded
                                   : &RenderComponentCreator::OnModelLoaded;
        // The completions are plain functions without captures, so the table travels as the
        // context and is cast back there.
        load.completionContext = table;
        TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    }
    return component;
}
} // namespace

void RenderComponentCreator::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.Register(kComponentType, [table](const ObjectComponentRegistry::Context& context)
                      { return CreateRenderComponent(context, table); });
    // The resource manager keeps the program's own actors of the animated models it reads, so that every
    // object's copy shares the cached one's sequence names.
    registry.RegisterActorMaker([](const NiModelLoader::Scene& read) -> NiActorManager*
                                { return KYNActorManager::CreateForCache(read); });
}

bool RenderComponentCreator::IsDrawingSwitchedOff(const ObjectComponentRegistry::Context& context,
                                                  KYNInterfaceTable* table)
{
    const KYNGameObject& object = context.object;
    // Blocking volumes and objects switched off for drawing collide and trigger but are never seen; the
    // template's own name counts, not the translated one the object shows.
    std::u16string templateName;
    GetDBValueWString(GameDataRow(table, u"Objects", object.GetTemplateID()), u"Objects", u"name",
                      templateName);
    // The presence of the key decides, not its value, so renderDisabled set to 0 also switches
    // drawing off.
    return object.GetConfigData().HasKey(u"renderDisabled") || templateName == u"BlockingVolume";
}

// Gives the file to load, or an empty string for an object that is not to be drawn; in that case
// the RenderComponent row is not read.
std::string RenderComponentCreator::RenderModel(const ObjectComponentRegistry::Context& context,
                                                KYNInterfaceTable* table)
{
    const KynNameValue& configData = context.object.GetConfigData();
    if (IsDrawingSwitchedOff(context, table))
    {
        return std::string();
    }
    std::u16string renderAsset;
    GetDBValueWString(GameDataRow(table, u"RenderComponent", context.componentID), u"RenderComponent",
                      u"render_asset", renderAsset);
    return ModelName(renderAsset, configData.GetWString(u"nif_name"));
}

// Either sign is enough: the exact type name, or the marker anywhere in the description.
bool RenderComponentCreator::IsUserGeneratedNPC(ZIM templateID, KYNInterfaceTable* table)
{
    const TMapTableColumns* row = GameDataRow(table, u"Objects", templateID);
    std::u16string type;
    std::u16string description;
    GetDBValueWString(row, u"Objects", u"type", type);
    GetDBValueWString(row, u"Objects", u"description", description);
    return type == u"UserGeneratedNPCs" || description.find(u"__MG__") != std::u16string::npos;
}

// A name in the object's configuration replaces the template's asset, and with it possibly the
// component kind: asset "a.kfm" with nif_name "b.nif" gives "b.nif" and so the plain component.
std::string RenderComponentCreator::ModelName(const std::u16string& renderAsset,
                                              const std::u16string& nifName)
{
    return WStringToString(nifName.empty() ? renderAsset : nifName);
}

void RenderComponentCreator::OnModelLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr)
    {
        return;
    }
    GameMsgWrapper<NIFLoaded> loaded(request->requesterID);
    // The cast gives null for a model whose root is no NiNode, and the message is sent all the
    // same, so its receiver has to expect a null node.
    loaded.msg.objNode = NiDynamicCast<NiNode>(request->model.data());
    loaded.msg.fScale = request->scale;
    SendToGameObjects(static_cast<KYNInterfaceTable*>(request->completionContext), loaded);
}

void RenderComponentCreator::OnAnimationModelLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr)
    {
        return;
    }
    // The resource manager hands out clones of its cached actor, already of the program's kind; an engine
    // actor, from a loader that no actor maker reached, has its sequences named here.
    KYNActorManagerPtr actor = dynamic_cast<KYNActorManager*>(request->actorManager.data());
    // The cast above yields null for a missing actor as well as for an engine actor; only the
    // engine actor can be wrapped.
    if (actor == nullptr && request->actorManager != nullptr)
    {
        actor = KYNActorManager::CreateOver(*request->actorManager);
    }
    // A failed load is logged, yet KFMLoaded still goes out with a null node, so the object hears
    // of the outcome either way.
    if (actor == nullptr)
    {
        GetKynLogger().LogF(2, u"Unable to load animation model %s",
                            StringToWString(request->fileName).c_str());
    }
    GameMsgWrapper<KFMLoaded> loaded(request->requesterID);
    // The local pointer holds the actor until the send has returned.
    loaded.msg.objNode = actor.data();
    SendToGameObjects(static_cast<KYNInterfaceTable*>(request->completionContext), loaded);
}
