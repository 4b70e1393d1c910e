/*
 * Objects delete themselves when their last reference is dropped; their storage comes from
 * hkMemorySystem and returns there, so they count in its statistics.
 */
#include "platform/physics/hkReferencedObject.h"

#include "platform/physics/hkMemorySystem.h"

void hkReferencedObject::addReference() const
{
    ++m_referenceCount;
}

void hkReferencedObject::removeReference() const
{
    if (--m_referenceCount == 0)
        delete this;
}

void* hkReferencedObject::operator new(size_t bytes)
{
    return hkMemorySystem::getInstance().allocate(bytes);
}

void hkReferencedObject::operator delete(void* block)
{
    hkMemorySystem::getInstance().deallocate(block);
}
