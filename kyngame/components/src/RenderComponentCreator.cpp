/*
 * Decides whether an object gets the base render component and requests its model. The model name
 * comes from the configuration or the database, and an unsuitable name means no component.
 * Otherwise the component is built and a resource request goes out, whose completion callback
 * sends the loaded node to the object as a NIFLoaded message. The object's ID is what ties the
 * request to that message.
 */
#include "kyngame/RenderComponentCreator.h"

#include "ComponentMessages.h"
#include "kyngame/KYNBaseRenderComponent.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5001.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/NIFLoaded.h"
#include "kynutil/KynStringConvert.h"

namespace
{
std::unique_ptr<KYNComponent> CreateRenderComponent(const ObjectComponentRegistry::Context& context,
                                                    KYNInterfaceTable* table)
{
    KYNGameObject& object = context.object;
    const KynNameValue& configData = object.GetConfigData();
    const std::string model = RenderComponentCreator::RenderModel(context, table);
    // Animation models are the skinned render component's.
    if (model.empty() || model.back() != 'f')
    {
        // Emptiness is tested first because back() on an empty string is undefined. The last
        // letter decides the rest: "a.nif" passes, while "a.kfm" ends here, and so does "a.NIF"
        // because the comparison is case-sensitive.
        return nullptr;
    }
    const ResMgrLoadObjectMsg& request = context.request;
    auto component = std::make_unique<KYNBaseRenderComponent>(
        request.editorPaletteObject, context.componentID, request.loadKind,
        request.dynamicPhysics1 || request.dynamicPhysics2, request.uiObject, request.glomID,
        request.brickColorID, table);
    // The presence of the key counts, not its value. With it the component is still created, but
    // no model is requested.
    if (!configData.HasKey(u"CreateNULLRender"))
    {
        ResMgrRequestResourceMsg load;
        load.fileName = model;
        // The request carries the ID instead of a pointer to the object or component, so the
        // callback never has to dereference either.
        load.requesterID = object.GetObjectID();
        load.scale = request.scale;
        load.completion = &RenderComponentCreator::OnModelLoaded;
        // Must be the interface table, because OnModelLoaded casts this pointer back to that type.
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
}

// An empty result means that nothing is to be drawn, and CreateRenderComponent then makes no
// component.
std::string RenderComponentCreator::RenderModel(const ObjectComponentRegistry::Context& context,
                                                KYNInterfaceTable* table)
{
    const KYNGameObject& object = context.object;
    const KynNameValue& configData = object.GetConfigData();
    // Blocking volumes and objects switched off for drawing collide and trigger but are never seen; the
    // template's own name counts, not the translated one the object shows.
    std::u16string templateName;
    GetDBValueWString(GameDataRow(table, u"Objects", object.GetTemplateID()), u"Objects", u"name",
                      templateName);
    // Here too the key's presence is enough, so renderDisabled set to false still disables
    // drawing. The name must match exactly.
    if (configData.HasKey(u"renderDisabled") || templateName == u"BlockingVolume")
    {
        return std::string();
    }
    std::u16string renderAsset;
    GetDBValueWString(GameDataRow(table, u"RenderComponent", context.componentID), u"RenderComponent",
                      u"render_asset", renderAsset);
    return ModelName(renderAsset, configData.GetWString(u"nif_name"));
}

// A configured nif_name wins over the database: render_asset "a.nif" with nif_name "b.nif" gives
// "b.nif", and an empty nif_name gives "a.nif".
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
    // The cast gives null when the loaded object is not an NiNode. The message is still sent, so
    // its receivers must expect a null objNode.
    loaded.msg.objNode = NiDynamicCast<NiNode>(request->model.data());
    loaded.msg.fScale = request->scale;
    SendToGameObjects(static_cast<KYNInterfaceTable*>(request->completionContext), loaded);
}
