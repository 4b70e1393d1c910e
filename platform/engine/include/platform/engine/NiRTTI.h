#pragma once

#include <cstring>
#include <type_traits>

// Type record of an engine class: its name and its parent's record, for type queries by name.
class NiRTTI
{
public:
    constexpr NiRTTI(const char* pcName, const NiRTTI* pkBase) : m_pcName(pcName), m_pkBase(pkBase) {}
    const char* GetName() const { return m_pcName; }
    const NiRTTI* GetBaseRTTI() const { return m_pkBase; }
    // True for this record or any record it derives from.
    bool IsKindOf(const NiRTTI& kOther) const
    {
        for (const NiRTTI* pk = this; pk; pk = pk->m_pkBase)
        {
            if (pk == &kOther)
            {
                return true;
            }
        }
        return false;
    }
    bool IsKindOf(const char* pcName) const
    {
        for (const NiRTTI* pk = this; pk; pk = pk->m_pkBase)
        {
            if (std::strcmp(pk->m_pcName, pcName) == 0)
            {
                return true;
            }
        }
        return false;
    }

private:
    const char* m_pcName;
    const NiRTTI* m_pkBase;
};

// Gives a class of the object tree its type record; placed first in the class body.
#define NiDeclareRTTI(classname, basename)                                                                   \
public:                                                                                                      \
    static constexpr NiRTTI ms_RTTI{#classname, &basename::ms_RTTI};                                         \
    const NiRTTI* GetRTTI() const override                                                                   \
    {                                                                                                        \
        static_assert(std::is_base_of_v<basename, classname>, "the record's base is the class's");           \
        return &ms_RTTI;                                                                                     \
    }                                                                                                        \
                                                                                                             \
private:
