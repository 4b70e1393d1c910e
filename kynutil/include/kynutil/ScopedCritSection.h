#pragma once

class CritSection;

// Holds a CritSection for the life of a scope; a null lock is allowed and does nothing.
class ScopedCritSection
{
public:
    explicit ScopedCritSection(CritSection* lock);
    ~ScopedCritSection();
    ScopedCritSection(const ScopedCritSection&) = delete;
    ScopedCritSection& operator=(const ScopedCritSection&) = delete;

private:
    CritSection* mLock;
};
