#pragma once

#include "bricklib/IUnknown.h"
#include "bricklib/InterfaceId.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace BRIK::Testing
{

// Count and QueryInterface of the physics double's objects: count 1 at creation, deleted at 0, answering
// the listed identifiers with the interface itself. Every live object is counted in the ledger it was made
// for, so a test sees what the scene core leaked (the
// ledger outlives the physics object that keeps it).
template <class Interface> class TestPhysicsCounted : public Interface
{
public:
    TestPhysicsCounted(std::shared_ptr<int32_t> ledger, std::initializer_list<const InterfaceId*> answered)
        : m_ledger(std::move(ledger)), m_answered(answered)
    {
        ++*m_ledger;
    }
    TestPhysicsCounted(const TestPhysicsCounted&) = delete;
    TestPhysicsCounted& operator=(const TestPhysicsCounted&) = delete;
    ~TestPhysicsCounted() override { --*m_ledger; }

    int32_t QueryInterface(const InterfaceId& id, void** out) override
    {
        if (!out)
            return IUnknown::kFail;
        for (const InterfaceId* known : m_answered)
            if (InterfaceIdEquals(*known, id))
            {
                *out = static_cast<Interface*>(this);
                AddRef();
                return IUnknown::kOk;
            }
        *out = nullptr;
        return IUnknown::kFail;
    }
    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override
    {
        const int32_t count = --m_count;
        if (count == 0)
            delete this;
        return count;
    }
    int32_t GetCount() const { return m_count; }

private:
    int32_t m_count = 1;
    std::shared_ptr<int32_t> m_ledger;
    std::vector<const InterfaceId*> m_answered;
};

} // namespace BRIK::Testing
