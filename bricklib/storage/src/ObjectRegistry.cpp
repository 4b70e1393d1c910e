#include "bricklib/ObjectRegistry.h"

#include "bricklib/BasicArray.h"
#include "bricklib/CheckedCast.h"
#include "bricklib/ObjectRegistryObserver.h"
#include "bricklib/Pair.h"

namespace BRIK
{

ObjectRegistry& ObjectRegistry::Instance()
{
    // The program's one reference, released at exit.
    static RefPointer<ObjectRegistry> instance(new ObjectRegistry());
    return *instance;
}

RefPointer<Object> ObjectRegistry::GetOrCreate(uint32_t key, ObjectRegistryInstantiator& instantiator)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    auto it = m_objects.find(key);
    if (it != m_objects.end())
        return it->second;
    RefPointer<Object> created = instantiator.Instantiate();
    if (!created || !Register(key, created.Get()))
        return nullptr;
    return created;
}

bool ObjectRegistry::Register(uint32_t key, Object* object)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!object || m_objects.find(key) != m_objects.end())
        return false;
    if (auto* observer = CheckedCast<ObjectRegistryObserver>(object))
        if (!observer->OnRegister(*this, key))
            return false;
    m_objects[key] = object;
    return true;
}

void ObjectRegistry::Clear()
{
    BasicArray<Pair<uint32_t, RefPointer<Object>>> taken;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        // Moved out, so that clearing the map releases nothing while the lock is held.
        for (auto& [key, object] : m_objects)
        {
            taken.emplace_back();
            taken.back().first = key;
            taken.back().second = std::move(object);
        }
        m_objects.clear();
    }
    for (auto& entry : taken)
    {
        if (auto* observer = CheckedCast<ObjectRegistryObserver>(entry.second.Get()))
            observer->OnUnregister(*this, entry.first);
        entry.second = nullptr;
    }
}

} // namespace BRIK
