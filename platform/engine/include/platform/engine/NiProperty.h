#pragma once

#include "platform/engine/NiObjectNET.h"

#include <atomic>
#include <cstdint>

NiSmartPointer(NiProperty);

// Render state attached to a node; a child's property of a type overrides its parent's.
class NiProperty : public NiObjectNET
{
    NiDeclareRTTI(NiProperty, NiObjectNET);

public:
    enum PropertyType
    {
        ALPHA = 0,
        FOG,
        MATERIAL,
        STENCIL,
        TEXTURING,
        VERTEX_COLOR,
        WIREFRAME,
        ZBUFFER,
        MAX_TYPES
    };
    virtual int Type() const = 0;

    NiProperty() = default;
    NiProperty(const NiProperty&) = default;
    // An assignment over a property is an edit of it.
    NiProperty& operator=(const NiProperty& o)
    {
        NiObjectNET::operator=(o);
        Changed();
        return *this;
    }

    // Every edit of any property's drawn values takes the next number of one count over all properties (a
    // setter given the value the property already holds edits nothing). A drawn state resolved when the
    // count stood at N still holds while no property it was resolved from has a stamp above N.
    uint64_t GetStamp() const { return m_uiStamp; }
    static uint64_t GetLatestStamp() { return s_uiLatestStamp.load(std::memory_order_relaxed); }
    // The property the edit of a stamp edited, for the last EDIT_LOG_SIZE stamps: a holder of a state
    // resolved a few edits ago (the user interface edits the fresh properties it draws with every frame)
    // asks which properties those were instead of reading the stamp of each of its own.
    static constexpr uint64_t EDIT_LOG_SIZE = 256;
    static const NiProperty* GetEdited(uint64_t uiStamp)
    {
        return s_apkEditLog[uiStamp % EDIT_LOG_SIZE].load(std::memory_order_relaxed);
    }

protected:
    void Changed()
    {
        m_uiStamp = s_uiLatestStamp.fetch_add(1, std::memory_order_relaxed) + 1;
        s_apkEditLog[m_uiStamp % EDIT_LOG_SIZE].store(this, std::memory_order_relaxed);
    }
    // Sets the field and counts an edit when the value differs.
    template <class T, class U> void Edit(T& kField, const U& kValue)
    {
        if (!(kField == kValue))
        {
            kField = kValue;
            Changed();
        }
    }

private:
    uint64_t m_uiStamp = 0;
    static inline std::atomic<uint64_t> s_uiLatestStamp{0};
    static inline std::atomic<const NiProperty*> s_apkEditLog[EDIT_LOG_SIZE] = {};
};
