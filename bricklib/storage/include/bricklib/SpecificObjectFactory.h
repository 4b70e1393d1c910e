#pragma once

#include "bricklib/Object.h"
#include "bricklib/ObjectFactoryArgs.h"
#include "bricklib/RefPointer.h"
#include "bricklib/SharedCriticalSection.h"

#include <cstdint>

namespace BRIK
{

// A factory for one or more concrete classes, registered with the object factory and sharing its lock.
class SpecificObjectFactory : public virtual Object
{
public:
    SpecificObjectFactory() = default;
    ~SpecificObjectFactory() override;

    // A new object for these arguments, or null when they are not for this factory.
    virtual RefPointer<Object> Create(const ObjectFactoryArgs& args) = 0;
    // Called at the first registration only; false refuses it.
    virtual bool OnFirstRegistration() { return true; }
    virtual void OnLastUnregistration() {}

    uint32_t GetRegistrationCount() const { return m_registrations; }

private:
    friend class ObjectFactory;
    // Takes a reference to the object factory's lock, dropping any held before.
    void AttachLock(SharedCriticalSection* lock);
    void DetachLock();

    SharedCriticalSection* m_lock = nullptr;
    uint32_t m_registrations = 0;
};

} // namespace BRIK
