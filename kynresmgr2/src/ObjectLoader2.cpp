/*
 * Builds a game object from a load request and hands it to the game-object interface. LoadObject
 * creates the object with the merged spawner config, collects components from the registry's
 * creators, has them prepare and load config, then attaches and starts them before sending
 * AddObject. Until then the components sit in a local vector whose order fixes the start order. A
 * blank id or a refused add ends the load with false, while a missing template is reported and the
 * load goes on.
 */
#include "kynresmgr2/ObjectLoader2.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetSpawnerConfigData.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNGameObject.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynLogger.h"

ObjectLoader2::ObjectLoader2(KYNInterfaceTable& table, const ObjectComponentRegistry& registry)
    : m_table(table), m_registry(registry)
{
}

bool ObjectLoader2::LoadObject(const ResMgrLoadObjectMsg& request)
{
    auto object = std::make_unique<KYNGameObject>(request.objectID, WithSpawnerConfig(request.configData),
                                                  request.templateID, request.spawnerID, &m_table);
    if (request.objectID == 0)
    {
        GetKynLogger().LogF(3, u"ObjectLoader2: refused an object without an id (ZIM: %i)",
                            request.templateID);
        object->PrepareForDeletion();
        ReportFailedLoad(request, ObjectLoadError::BlankObjectID);
        return false;
    }
    object->SetIsLocalPlayer(request.isLocalPlayer);
    object->SetNoName(request.noName);

    std::vector<std::unique_ptr<KYNComponent>> components;
    object->AddLoadHold();
    DoObjectComponentLoad(*object, request, components);
    if (request.isLocalPlayer)
    {
        HandleLocalPlayer(*object, request, components);
    }

    KynNameValue configData = object->GetConfigData();
    // All components prepare the shared local copy before the first one loads from it, so anything
    // one changes there reaches the loads of the others, whatever their order.
    for (const std::unique_ptr<KYNComponent>& component : components)
    {
        component->PrepareConfigData(configData);
    }
    object->LoadConfigData();
    for (const std::unique_ptr<KYNComponent>& component : components)
    {
        component->LoadConfigData(configData);
    }
    // Attaching and starting alternate: when a component starts, the ones before it have been
    // started and the ones after it are not yet attached. The raw pointer is taken first because
    // the move empties the unique_ptr.
    for (std::unique_ptr<KYNComponent>& component : components)
    {
        KYNComponent* started = component.get();
        object->AddComponent(std::move(component));
        object->StartComponent(started);
    }
    object->ReleaseLoadHold();

    GameMsgWrapper<AddObject> add(request.objectID);
    add.msg.bLocalChar = request.isLocalPlayer;
    add.msg.parentID = request.spawnerID;
    // The game-object interface owns the object from here on, also when it refuses it.
    add.msg.object = object.release();
    if (!m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE))
    {
        ReportFailedLoad(request, ObjectLoadError::NotAddedToWorld);
        return false;
    }
    return true;
}

void ObjectLoader2::ReportFailedLoad(const ResMgrLoadObjectMsg& request, ObjectLoadError error)
{
    FailedObject failed;
    failed.objectID = request.objectID;
    failed.templateID = request.templateID;
    failed.position = request.position;
    // The request keeps w last, but NiQuaternion takes it first: {0, 0, 0, 1} becomes
    // NiQuaternion(1, 0, 0, 0), the identity.
    failed.rotation =
        NiQuaternion(request.rotation[3], request.rotation[0], request.rotation[1], request.rotation[2]);
    failed.scale = request.scale;
    failed.configData = &request.configData;
    ReportObjectLoadError(m_table, error, failed);
}

// Starts from a copy of the request's config and adds what the spawner returns. Without a
// spawnerid, or when the interface answers false, the copy comes back unchanged.
KynNameValue ObjectLoader2::WithSpawnerConfig(const KynNameValue& configData)
{
    KynNameValue merged = configData;
    if (!configData.HasKey(u"spawnerid"))
    {
        return merged;
    }
    GameMsgWrapper<GetSpawnerConfigData> ask(configData.GetInt64(u"spawnerid"));
    ask.msg.spawnerIndex = configData.GetInt32(u"spawner_node_id");
    if (!m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ask, KYN_MSG_SITE))
    {
        return merged;
    }
    // The spawned object keeps its own template and name.
    ask.msg.configData.Remove(u"spawntemplate");
    ask.msg.configData.Remove(u"name");
    ask.msg.configData.CopyInto(merged);
    return merged;
}

// Runs three passes: creators per type, creators for every object, then the last pass, which can
// inspect what the earlier ones built. The definition is a std::map, so types go in ascending
// order: {7: 12, 2: 5} runs type 2 with component id 5 before type 7 with 12.
void ObjectLoader2::DoObjectComponentLoad(KYNGameObject& object, const ResMgrLoadObjectMsg& request,
                                          std::vector<std::unique_ptr<KYNComponent>>& components)
{
    std::vector<ObjectComponentRegistry::Built> built;
    const std::map<int32_t, int32_t> definition = object.getRequiredComponentDefinition();
    // A template number that the registry does not know builds a bare object; one without a template
    // number asked for none.
    if (definition.empty() && request.templateID != -1)
    {
        GetKynLogger().LogF(2, u"ObjectLoader2: template %i has no components (object %lld)",
                            request.templateID, static_cast<long long>(request.objectID));
        ReportFailedLoad(request, ObjectLoadError::TemplateMissing);
    }
    for (const auto& [type, componentID] : definition)
    {
        const std::vector<ObjectComponentRegistry::Creator>* creators = m_registry.Find(type);
        if (creators == nullptr)
        {
            // insert().second is true the first time this loader meets a type, so 500 objects
            // lacking the same creator log one line.
            if (m_reportedTypes.insert(type).second)
            {
                GetKynLogger().LogF(2, u"ObjectLoader2: component type %d is not built yet; skipped", type);
            }
            continue;
        }
        RunCreators(*creators, {object, request, componentID}, components, &built, type);
    }
    RunCreators(m_registry.GetEveryObjectCreators(), {object, request, -1}, components, &built, -1);
    const ObjectComponentRegistry::Context context{object, request, -1};
    for (const ObjectComponentRegistry::LastPassCreator& create : m_registry.GetLastPassCreators())
    {
        if (std::unique_ptr<KYNComponent> component = create(context, built))
        {
            // Recorded as well, so later last-pass creators see this component; -1 marks it as
            // belonging to no definition type.
            built.push_back({-1, component.get()});
            components.push_back(std::move(component));
        }
    }
}

void ObjectLoader2::RunCreators(const std::vector<ObjectComponentRegistry::Creator>& creators,
                                const ObjectComponentRegistry::Context& context,
                                std::vector<std::unique_ptr<KYNComponent>>& components,
                                std::vector<ObjectComponentRegistry::Built>* built, int32_t componentType)
{
    for (const ObjectComponentRegistry::Creator& create : creators)
    {
        // A creator may return null to add nothing. The raw pointer noted in built stays valid
        // after the move, which transfers ownership without relocating the component.
        if (std::unique_ptr<KYNComponent> component = create(context))
        {
            if (built != nullptr)
            {
                built->push_back({componentType, component.get()});
            }
            components.push_back(std::move(component));
        }
    }
}

// Runs after the last pass, so the extras start after all other components and do not appear in
// built.
void ObjectLoader2::HandleLocalPlayer(KYNGameObject& object, const ResMgrLoadObjectMsg& request,
                                      std::vector<std::unique_ptr<KYNComponent>>& components)
{
    RunCreators(m_registry.GetLocalPlayerExtras(), {object, request, -1}, components);
}
