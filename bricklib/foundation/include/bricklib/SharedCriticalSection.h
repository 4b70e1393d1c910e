#pragma once

#include <cstdint>
#include <mutex>

namespace BRIK
{

// Re-entrant lock shared by an object factory and its registered factories; it lives as long as its last
// holder.
class SharedCriticalSection
{
public:
    // Scoped hold: enters the section and counts itself as a holder until it ends.
    class Lock
    {
    public:
        explicit Lock(SharedCriticalSection* section);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SharedCriticalSection* m_section;
    };

    // Made on the heap with no holder; the first AddReference keeps it.
    static SharedCriticalSection* Create() { return new SharedCriticalSection(); }
    // Made with its creator's reference already counted: nobody else can see it yet, so no lock is taken
    // (creating one inside another lock then orders nothing).
    static SharedCriticalSection* CreateReferenced()
    {
        auto* section = new SharedCriticalSection();
        section->m_holders = 1;
        return section;
    }

    void AddReference();
    // Drops one holder; the last one deletes the section.
    void ReleaseReference();
    int32_t GetHolderCount() const { return m_holders; }

private:
    SharedCriticalSection() = default;
    ~SharedCriticalSection() = default;
    void Leave();

    std::recursive_mutex m_mutex;
    int32_t m_holders = 0;
};

} // namespace BRIK
