#pragma once

#include "kynutil/GFxValue.h"
#include "kynutil/KynLifetime.h"

#include <array>
#include <cstring>
#include <memory>
#include <type_traits>

// An object and one of its member functions, called as a UI message listener (arguments) or a UI service
// handler (arguments, reply), with the liveness token of the object's owner: a delegate whose owner is gone
// is never called, so a registration removed by a post that arrives after its object was destroyed is
// harmless. Two delegates are equal when both the object and the member function are, so the UI's handler
// tables can refuse a second registration and remove exactly the one that was added.
class UIDelegate
{
public:
    UIDelegate() = default;

    template <typename T>
    UIDelegate(T* object, void (T::*listener)(const GFxValue& arguments), const KynLifetime& owner)
        : mObject(object), mCall(&CallListener<T>), mLife(owner.Token())
    {
        Store(listener);
    }

    template <typename T>
    UIDelegate(T* object, void (T::*service)(const GFxValue& arguments, GFxValue& reply),
               const KynLifetime& owner)
        : mObject(object), mCall(&CallService<T>), mLife(owner.Token())
    {
        Store(service);
    }

    bool IsNull() const { return mObject == nullptr || mCall == nullptr; }
    // False once the owner is gone (and for a null delegate).
    bool IsAlive() const { return !IsNull() && !mLife.expired(); }

    // A listener ignores the reply; a service called without one answers into a value nobody reads. A dead
    // owner's delegate does nothing; the answer says whether the call was made.
    bool Invoke(const GFxValue& arguments) const
    {
        GFxValue unread;
        return Invoke(arguments, unread);
    }
    bool Invoke(const GFxValue& arguments, GFxValue& reply) const
    {
        if (!IsAlive())
        {
            return false;
        }
        mCall(mObject, mMember, arguments, reply);
        return true;
    }

    bool operator==(const UIDelegate& other) const
    {
        return mObject == other.mObject && mCall == other.mCall && mMember == other.mMember;
    }
    bool operator!=(const UIDelegate& other) const { return !(*this == other); }

private:
    // Large enough for a member function pointer of any class without virtual bases.
    using MemberBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    using Call = void (*)(void* object, const MemberBytes& member, const GFxValue& arguments,
                          GFxValue& reply);

    template <typename M> void Store(M member)
    {
        static_assert(sizeof(M) <= sizeof(MemberBytes) && std::is_trivially_copyable_v<M>);
        std::memcpy(mMember.data(), &member, sizeof(M));
    }
    template <typename M> static M Load(const MemberBytes& bytes)
    {
        M member;
        std::memcpy(&member, bytes.data(), sizeof(M));
        return member;
    }

    template <typename T>
    static void CallListener(void* object, const MemberBytes& member, const GFxValue& arguments, GFxValue&)
    {
        (static_cast<T*>(object)->*Load<void (T::*)(const GFxValue&)>(member))(arguments);
    }
    template <typename T>
    static void CallService(void* object, const MemberBytes& member, const GFxValue& arguments,
                            GFxValue& reply)
    {
        (static_cast<T*>(object)->*Load<void (T::*)(const GFxValue&, GFxValue&)>(member))(arguments, reply);
    }

    void* mObject = nullptr;
    Call mCall = nullptr;
    MemberBytes mMember = {};
    std::weak_ptr<const void> mLife;
};
