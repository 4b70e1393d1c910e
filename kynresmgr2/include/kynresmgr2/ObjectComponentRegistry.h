#pragma once

#include "platform/engine/NiModelLoader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class KYNComponent;
class KYNGameObject;
class NiActorManager;
class ResMgrLoadObjectMsg;

// Makes the components of new game objects by component type number; each component's module adds the
// types it builds, the components any object may get whatever its types (each creator decides from the
// object and its request), those a last pass adds from what the object got, and the local player's extra
// components. The module that plays animated models also gives the kind of actor the resource manager makes
// of an animated model it read.
class ObjectComponentRegistry
{
public:
    // What a creator may read: the object being built, its load request and the registry row's id.
    struct Context
    {
        KYNGameObject& object;
        const ResMgrLoadObjectMsg& request;
        int32_t componentID;
    };
    // Null when the creator decides the object gets none.
    using Creator = std::function<std::unique_ptr<KYNComponent>(const Context& context)>;
    // A component the object got, with the component type of the row it was made for (-1 for one of the
    // every-object creators).
    struct Built
    {
        int32_t componentType;
        const KYNComponent* component;
    };
    using LastPassCreator =
        std::function<std::unique_ptr<KYNComponent>(const Context& context, const std::vector<Built>& built)>;

    // A type may have several creators; they run in the order they were added.
    void Register(int32_t componentType, Creator creator);
    // Runs for every object after the creators of its types, in the order they were added.
    void RegisterEveryObject(Creator creator);
    // Runs for every object after the every-object creators, seeing what they and the type creators made.
    void RegisterLastPass(LastPassCreator creator);
    void RegisterLocalPlayerExtra(Creator creator);
    // Makes the actor of an animated model as read (a new object, null when it cannot); the resource manager
    // keeps it in its cache and hands each request a clone. Without one it makes the engine's own actor.
    using ActorMaker = std::function<NiActorManager*(const NiModelLoader::Scene& read)>;
    void RegisterActorMaker(ActorMaker maker);
    void Clear();

    // Null when no module builds the type.
    const std::vector<Creator>* Find(int32_t componentType) const;
    const std::vector<Creator>& GetEveryObjectCreators() const { return m_everyObject; }
    const std::vector<LastPassCreator>& GetLastPassCreators() const { return m_lastPass; }
    const std::vector<Creator>& GetLocalPlayerExtras() const { return m_localPlayerExtras; }
    // Empty when no module gave one.
    const ActorMaker& GetActorMaker() const { return m_actorMaker; }

private:
    std::map<int32_t, std::vector<Creator>> m_creators;
    std::vector<Creator> m_everyObject;
    std::vector<LastPassCreator> m_lastPass;
    std::vector<Creator> m_localPlayerExtras;
    ActorMaker m_actorMaker;
};

// The process's registry, empty on first use; filled at start-up, before any object loads.
ObjectComponentRegistry& GetObjectComponentRegistry();
