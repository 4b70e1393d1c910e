/*
 * Keeps factories under a key of rank and type, and passes a creation request either to the one
 * registered for exactly that type or to them all in map order until one returns an object.
 */
#include "bricklib/AbstractObjectFactory.h"

namespace BRIK
{

RefPointer<Object> AbstractObjectFactory::Create(const std::type_info& type, const ObjectFactoryArgs& args)
{
    // A factory registered for the type itself decides alone: its null is returned without asking
    // the others.
    if (SpecificObjectFactory* own = Find(type))
        return own->Create(args);
    for (auto& [key, factory] : m_factories)
    {
        RefPointer<Object> created = factory->Create(args);
        if (created)
            return created;
    }
    return nullptr;
}

void AbstractObjectFactory::Add(const std::type_info& concrete, int32_t rank, SpecificObjectFactory* factory)
{
    m_factories[RankedType{rank, &concrete}] = factory;
}

SpecificObjectFactory* AbstractObjectFactory::Find(const std::type_info& concrete) const
{
    for (const auto& [key, factory] : m_factories)
        if (*key.type == concrete)
            return factory.Get();
    return nullptr;
}

} // namespace BRIK
