#include "bricklib/SharedCriticalSection.h"

namespace BRIK
{

SharedCriticalSection::Lock::Lock(SharedCriticalSection* section) : m_section(section)
{
    m_section->m_mutex.lock();
    ++m_section->m_holders;
}

SharedCriticalSection::Lock::~Lock()
{
    m_section->Leave();
}

void SharedCriticalSection::AddReference()
{
    std::lock_guard<std::recursive_mutex> hold(m_mutex);
    ++m_holders;
}

void SharedCriticalSection::ReleaseReference()
{
    m_mutex.lock();
    Leave();
}

// Called with the section entered once by the caller: drops that holder and leaves, deleting the section when
// no holder is left (no other thread can be inside then, since every holder counts).
void SharedCriticalSection::Leave()
{
    const bool last = --m_holders <= 0;
    m_mutex.unlock();
    if (last)
        delete this;
}

} // namespace BRIK
