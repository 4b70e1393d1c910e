#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRTTI.h"
#include "platform/engine/NiRefObject.h"

#include <type_traits>

NiSmartPointer(NiObject);

// Base of every scene-graph object: reference counting and cloning.
class NiObject : public NiRefObject
{
public:
    static constexpr NiRTTI ms_RTTI{"NiObject", nullptr};
    virtual const NiRTTI* GetRTTI() const { return &ms_RTTI; }
    bool IsKindOf(const char* pcTypeName) const { return GetRTTI()->IsKindOf(pcTypeName); }

    // A copy of the object; nodes copy their children, geometry shares its data and properties.
    NiObjectPtr Clone() const { return CreateClone(); }

protected:
    // Null for objects that cannot be copied.
    virtual NiObject* CreateClone() const { return nullptr; }
};

// True for a class that gives itself a type record (NiDeclareRTTI), rather than inheriting its parent's.
template <class T>
inline constexpr bool NiHasOwnRTTI = std::is_same_v<decltype(&T::GetRTTI), const NiRTTI* (T::*)() const>;

// Type queries walk the object's chain of type records, which is far cheaper than the language's dynamic
// cast on the scene graph's per-frame walks. A class without a record of its own (a test's subclass, say)
// shares its parent's record, so a query for such a class falls back to the language's cast.
template <class T> T* NiDynamicCast(NiObject* pkObject)
{
    if constexpr (NiHasOwnRTTI<T>)
    {
        return pkObject && pkObject->GetRTTI()->IsKindOf(T::ms_RTTI) ? static_cast<T*>(pkObject) : nullptr;
    }
    else
    {
        return dynamic_cast<T*>(pkObject);
    }
}
template <class T> const T* NiDynamicCast(const NiObject* pkObject)
{
    return NiDynamicCast<T>(const_cast<NiObject*>(pkObject));
}
template <class T> bool NiIsKindOf(const NiObject* pkObject)
{
    return NiDynamicCast<T>(pkObject) != nullptr;
}
