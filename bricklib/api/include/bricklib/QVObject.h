#pragma once

#include "bricklib/Object.h"

#include <cstdint>

namespace BRIK
{

// The base of every public interface of the library. A returned interface carries one reference for the
// caller; an interface given as an argument is not taken over (where it is kept, the keeper adds its own).
// The count may be taken and dropped through a read-only interface as well.
class QVObject
{
public:
    // Returns the new count.
    virtual int32_t AddRef() const = 0;
    // At 0 or below the object deletes itself; the result is of no use to the caller.
    virtual int32_t Release() const = 0;
    virtual ~QVObject() = default;
};

// Joins an interface to the one count of BRIK::Object: implementations derive from this with their
// interface, and a new one starts at count 0.
template <class Interface> class QVImplementation : public virtual Object, public Interface
{
public:
    int32_t AddRef() override { return Object::AddRef(); }
    int32_t Release() override { return Object::Release(); }
    int32_t AddRef() const override { return const_cast<QVImplementation*>(this)->Object::AddRef(); }
    int32_t Release() const override { return const_cast<QVImplementation*>(this)->Object::Release(); }
};

// Hands a reference to the caller: adds one to the object (when there is one) and returns it.
template <class T> T* AddRefFor(T* object)
{
    if (object)
        object->AddRef();
    return object;
}

} // namespace BRIK
