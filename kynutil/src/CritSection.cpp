/*
 * A recursive lock: the thread that holds it may call Lock again, and must call Unlock once for
 * each Lock.
 */
#include "kynutil/CritSection.h"

CritSection::CritSection() : mSection(std::make_unique<std::recursive_mutex>()) {}

CritSection::CritSection(uint32_t spinCount)
    : mSection(std::make_unique<std::recursive_mutex>()), mSpinCount(spinCount)
{
}

// The copy gets its own unlocked mutex and shares only the spin count's value.
CritSection::CritSection(const CritSection& other)
    : mSection(std::make_unique<std::recursive_mutex>()), mSpinCount(other.mSpinCount)
{
}

CritSection::~CritSection() = default;

void CritSection::Lock()
{
    mSection->lock();
}

void CritSection::Unlock()
{
    mSection->unlock();
}
