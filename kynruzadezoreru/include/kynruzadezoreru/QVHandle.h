#pragma once

#include <utility>

// One counted reference to a brick library object, released once: when the handle is reset, given another
// object or destroyed. A handle takes over the reference it is given; it adds none of its own.
template <class Interface> class QVHandle
{
public:
    QVHandle() = default;
    explicit QVHandle(Interface* object) : mObject(object) {}
    ~QVHandle() { reset(); }
    QVHandle(const QVHandle&) = delete;
    QVHandle& operator=(const QVHandle&) = delete;
    QVHandle(QVHandle&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    QVHandle& operator=(QVHandle&& other) noexcept
    {
        if (this != &other)
        {
            reset(std::exchange(other.mObject, nullptr));
        }
        return *this;
    }

    void reset(Interface* object = nullptr)
    {
        Interface* old = std::exchange(mObject, object);
        if (old != nullptr)
        {
            old->Release();
        }
    }
    Interface* get() const { return mObject; }
    Interface* operator->() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    Interface* mObject = nullptr;
};
