#pragma once

#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoadError.h"
#include "kynutil/KynNameValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class KYNComponent;
class KYNGameObject;
class KYNInterfaceTable;
class ResMgrLoadObjectMsg;

// Builds a game object from its template's component rows and hands it to the game-object interface.
class ObjectLoader2
{
public:
    ObjectLoader2(KYNInterfaceTable& table, const ObjectComponentRegistry& registry);

    // False when the object was given up (no id) or the world refused it; either is reported to the level
    // (LevelMsg7178), and so is a template that names no component, though its object still loads.
    bool LoadObject(const ResMgrLoadObjectMsg& request);

private:
    // The configuration with, for an object that names its "spawnerid", what that spawner gives its
    // "spawner_node_id" merged in (less the spawner's template and name).
    KynNameValue WithSpawnerConfig(const KynNameValue& configData);
    void ReportFailedLoad(const ResMgrLoadObjectMsg& request, ObjectLoadError error);
    void DoObjectComponentLoad(KYNGameObject& object, const ResMgrLoadObjectMsg& request,
                               std::vector<std::unique_ptr<KYNComponent>>& components);
    void HandleLocalPlayer(KYNGameObject& object, const ResMgrLoadObjectMsg& request,
                           std::vector<std::unique_ptr<KYNComponent>>& components);
    // Each component made is also noted in built, when given, with the component type it was made for.
    static void RunCreators(const std::vector<ObjectComponentRegistry::Creator>& creators,
                            const ObjectComponentRegistry::Context& context,
                            std::vector<std::unique_ptr<KYNComponent>>& components,
                            std::vector<ObjectComponentRegistry::Built>* built = nullptr,
                            int32_t componentType = -1);

    KYNInterfaceTable& m_table;
    const ObjectComponentRegistry& m_registry;
    // Types already reported as unbuilt; each is logged once.
    std::set<int32_t> m_reportedTypes;
};
