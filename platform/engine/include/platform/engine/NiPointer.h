/*
 * Shares ownership of an object whose count lives in the object itself: taking a pointer adds one
 * reference, dropping it gives one back, and null is held without counting. Because of this, a raw
 * pointer to a live object can be wrapped again and joins the same count. Moves hand the reference
 * over without touching the count.
 */
#pragma once

#include <cstddef>
#include <utility>

// Smart pointer holding one reference on an NiRefObject.
template <class T> class NiPointer
{
public:
    NiPointer() = default;
    NiPointer(T* pkObject) : m_pkObject(pkObject) { Acquire(); }
    NiPointer(const NiPointer& o) : m_pkObject(o.m_pkObject) { Acquire(); }
    NiPointer(NiPointer&& o) noexcept : m_pkObject(o.m_pkObject) { o.m_pkObject = nullptr; }
    template <class U> NiPointer(const NiPointer<U>& o) : m_pkObject(o.data()) { Acquire(); }
    ~NiPointer() { Release(); }

    NiPointer& operator=(T* pkObject)
    {
        // The new object gains its reference before the old one loses its own, so an object that
        // only the old one keeps alive survives the switch.
        if (pkObject != m_pkObject)
        {
            T* pkOld = m_pkObject;
            m_pkObject = pkObject;
            Acquire();
            if (pkOld)
            {
                pkOld->DecRefCount();
            }
        }
        return *this;
    }
    NiPointer& operator=(const NiPointer& o) { return *this = o.m_pkObject; }
    NiPointer& operator=(NiPointer&& o) noexcept
    {
        if (this != &o)
        {
            Release();
            m_pkObject = o.m_pkObject;
            o.m_pkObject = nullptr;
        }
        return *this;
    }

    T* operator->() const { return m_pkObject; }
    T& operator*() const { return *m_pkObject; }
    // Yields a borrowed pointer: no reference is added for the receiver.
    operator T*() const { return m_pkObject; }
    T* data() const { return m_pkObject; }

private:
    void Acquire()
    {
        if (m_pkObject)
        {
            m_pkObject->IncRefCount();
        }
    }
    void Release()
    {
        if (m_pkObject)
        {
            m_pkObject->DecRefCount();
            m_pkObject = nullptr;
        }
    }

    T* m_pkObject = nullptr;
};

#define NiSmartPointer(classname)                                                                            \
    class classname;                                                                                         \
    using classname##Ptr = NiPointer<classname>
