#include "bricklib/ObjectFactory.h"

#include "bricklib/CheckedCast.h"
#include "bricklib/FileSystemLock.h"
#include "bricklib/ObjectRegistry.h"

namespace BRIK
{

namespace
{

// Makes the registry's object factory.
class ObjectFactoryInstantiator : public ObjectRegistryInstantiator
{
public:
    RefPointer<Object> Instantiate() override { return RefPointer<Object>(new ObjectFactory()); }
};

} // namespace

ObjectFactory::ObjectFactory() : m_lock(SharedCriticalSection::CreateReferenced()) {}

ObjectFactory::~ObjectFactory()
{
    m_abstractFactories.clear();
    m_specificFactories.clear();
    m_lock->ReleaseReference();
}

RefPointer<ObjectFactory> ObjectFactory::Instance()
{
    ObjectFactoryInstantiator instantiator;
    RefPointer<Object> object =
        ObjectRegistry::Instance().GetOrCreate(ObjectRegistry::kObjectFactoryKey, instantiator);
    return RefPointer<ObjectFactory>(CheckedCast<ObjectFactory>(object.Get()));
}

RefPointer<Object> ObjectFactory::Create(const std::type_info& type, const ObjectFactoryArgs& args)
{
    // The storage factories open files, so the file-system lock comes first.
    FileSystemLock::Hold fileSystem;
    SharedCriticalSection::Lock hold(m_lock);
    auto specific = m_specificFactories.find(&type);
    if (specific != m_specificFactories.end())
        return specific->second->Create(args);
    auto abstract = m_abstractFactories.find(&type);
    if (abstract == m_abstractFactories.end())
        return nullptr;
    return abstract->second->Create(type, args);
}

bool ObjectFactory::Register(const std::type_info& concrete, SpecificObjectFactory* factory,
                             const std::type_info& abstract, int32_t rank)
{
    if (!factory)
        return false;
    FileSystemLock::Hold fileSystem;
    SharedCriticalSection::Lock hold(m_lock);
    if (m_specificFactories.count(&concrete) || m_abstractFactories.count(&concrete) ||
        m_specificFactories.count(&abstract))
        return false;
    if (factory->m_registrations == 0)
    {
        factory->AttachLock(m_lock);
        if (!factory->OnFirstRegistration())
        {
            factory->DetachLock();
            return false;
        }
    }
    ++factory->m_registrations;
    RefPointer<AbstractObjectFactory>& served = m_abstractFactories[&abstract];
    if (!served)
        served = new AbstractObjectFactory();
    m_abstractFactories[&concrete] = served;
    served->Add(concrete, rank, factory);
    return true;
}

} // namespace BRIK
