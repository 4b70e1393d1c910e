/*
 * Counts references atomically; the Release that brings the count to zero runs FinalRelease and
 * then deletes the object.
 */
#include "bricklib/Object.h"

namespace BRIK
{

int32_t Object::AddRef()
{
    return m_referenceCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t Object::Release()
{
    // Kept in a local because the member is gone after the delete.
    const int32_t count = m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count <= 0)
    {
        FinalRelease();
        delete this;
    }
    return count;
}

} // namespace BRIK
