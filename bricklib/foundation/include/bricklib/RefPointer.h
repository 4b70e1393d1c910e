#pragma once

#include <cstddef>
#include <utility>

namespace BRIK
{

// Counted reference to an object that offers AddRef and Release (a BRIK::Object, wherever it sits as a base).
template <class T> class RefPointer
{
public:
    RefPointer() = default;
    RefPointer(std::nullptr_t) {}
    RefPointer(T* object) : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    RefPointer(const RefPointer& other) : RefPointer(other.m_object) {}
    template <class U> RefPointer(const RefPointer<U>& other) : RefPointer(other.Get()) {}
    RefPointer(RefPointer&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~RefPointer()
    {
        if (m_object)
            m_object->Release();
    }

    RefPointer& operator=(const RefPointer& other) { return Assign(other.m_object); }
    RefPointer& operator=(T* object) { return Assign(object); }
    RefPointer& operator=(RefPointer&& other) noexcept
    {
        if (this != &other)
        {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old)
                old->Release();
        }
        return *this;
    }

    // The new object is counted before the old one is released, so assigning an object that only the old
    // one keeps alive is safe; the object already held touches no count.
    RefPointer& Assign(T* object)
    {
        if (object == m_object)
            return *this;
        T* old = m_object;
        m_object = object;
        if (m_object)
            m_object->AddRef();
        if (old)
            old->Release();
        return *this;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const RefPointer& other) const { return m_object == other.m_object; }
    bool operator==(const T* object) const { return m_object == object; }

    // Hands the reference over to the caller without releasing it.
    T* Detach() { return std::exchange(m_object, nullptr); }

private:
    T* m_object = nullptr;
};

} // namespace BRIK
