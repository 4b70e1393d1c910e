#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRTTI.h"
#include "platform/engine/NiRefObject.h"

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

template <class T> T* NiDynamicCast(NiObject* pkObject)
{
    return dynamic_cast<T*>(pkObject);
}
template <class T> const T* NiDynamicCast(const NiObject* pkObject)
{
    return dynamic_cast<const T*>(pkObject);
}
template <class T> bool NiIsKindOf(const NiObject* pkObject)
{
    return dynamic_cast<const T*>(pkObject) != nullptr;
}
