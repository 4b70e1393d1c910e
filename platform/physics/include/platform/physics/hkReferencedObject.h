#pragma once

#include <cstddef>
#include <cstdint>

// Base of every shared kit object: born with one reference (the creator's), deleted when the last goes; its
// memory comes from the kit's memory system.
class hkReferencedObject
{
public:
    hkReferencedObject() = default;
    hkReferencedObject(const hkReferencedObject&) = delete;
    hkReferencedObject& operator=(const hkReferencedObject&) = delete;

    void addReference() const;
    // Deletes the object when this was the last reference.
    void removeReference() const;
    int32_t getReferenceCount() const { return static_cast<int32_t>(m_referenceCount); }

    static void* operator new(size_t bytes);
    static void operator delete(void* block);

protected:
    virtual ~hkReferencedObject() = default;

private:
    // 32 bits: a shape shared by every body of a large file and of its clones must not wrap its count.
    mutable uint32_t m_referenceCount = 1;
};
