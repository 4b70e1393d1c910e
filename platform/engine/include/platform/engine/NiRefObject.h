/*
 * Keeps the count inside the object, starting at zero, so the first holder makes it one.
 */
#pragma once

#include "platform/engine/NiMemObject.h"

#include <atomic>

// Intrusively reference-counted object; deleted when the last reference is released.
class NiRefObject : public NiMemObject
{
public:
    NiRefObject() = default;
    // A copy starts at zero, since the source's holders hold no reference on it.
    NiRefObject(const NiRefObject&) : NiMemObject() {}
    NiRefObject& operator=(const NiRefObject&) { return *this; }
    virtual ~NiRefObject() = default;

    void IncRefCount() const { m_uiRefCount.fetch_add(1, std::memory_order_relaxed); }
    void DecRefCount() const
    {
        // fetch_sub returns the count before the decrement, so 1 means none remain.
        if (m_uiRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete this;
        }
    }
    unsigned int GetRefCount() const { return m_uiRefCount.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<unsigned int> m_uiRefCount{0};
};
