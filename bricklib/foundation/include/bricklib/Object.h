#pragma once

#include <atomic>
#include <cstdint>

namespace BRIK
{

// Reference-counted base of the library's classes: starts uncounted, deletes itself on the last Release.
class Object
{
public:
    Object() = default;
    // A count belongs to one object and is never copied.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    // Hook run once, while the object is still whole, just before it deletes itself.
    virtual void FinalRelease() {}
    virtual int32_t AddRef();
    virtual int32_t Release();

    int32_t GetReferenceCount() const { return m_referenceCount.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_referenceCount{0};
};

} // namespace BRIK
