/*
 * Holds the factories from which the object loader builds components, grouped by the pass that
 * runs them. Registering appends, so creators run in registration order, whereas a second actor
 * maker replaces the first.
 */
#include "kynresmgr2/ObjectComponentRegistry.h"

void ObjectComponentRegistry::Register(int32_t componentType, Creator creator)
{
    m_creators[componentType].push_back(std::move(creator));
}

void ObjectComponentRegistry::RegisterEveryObject(Creator creator)
{
    m_everyObject.push_back(std::move(creator));
}

// Unlike the other creators, these also receive the list of components built so far.
void ObjectComponentRegistry::RegisterLastPass(LastPassCreator creator)
{
    m_lastPass.push_back(std::move(creator));
}

void ObjectComponentRegistry::RegisterLocalPlayerExtra(Creator creator)
{
    m_localPlayerExtras.push_back(std::move(creator));
}

void ObjectComponentRegistry::RegisterActorMaker(ActorMaker maker)
{
    m_actorMaker = std::move(maker);
}

void ObjectComponentRegistry::Clear()
{
    m_creators.clear();
    m_everyObject.clear();
    m_lastPass.clear();
    m_localPlayerExtras.clear();
    m_actorMaker = nullptr;
}

const std::vector<ObjectComponentRegistry::Creator>*
ObjectComponentRegistry::Find(int32_t componentType) const
{
    const auto found = m_creators.find(componentType);
    // Null means no creator is registered for the type; the pointer dangles after Clear.
    return found == m_creators.end() ? nullptr : &found->second;
}

ObjectComponentRegistry& GetObjectComponentRegistry()
{
    static ObjectComponentRegistry registry;
    return registry;
}
