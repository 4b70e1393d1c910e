#include "bricklib/SpecificObjectFactory.h"

namespace BRIK
{

SpecificObjectFactory::~SpecificObjectFactory()
{
    DetachLock();
}

void SpecificObjectFactory::AttachLock(SharedCriticalSection* lock)
{
    lock->AddReference();
    DetachLock();
    m_lock = lock;
}

void SpecificObjectFactory::DetachLock()
{
    if (m_lock)
        m_lock->ReleaseReference();
    m_lock = nullptr;
}

} // namespace BRIK
