#pragma once

#include <memory>

// The liveness of an object that hands out callbacks to itself: a member of the object, it dies with it, and
// every token taken from it tells from then on that the object is gone. A copy of the object is a new life.
class KynLifetime
{
public:
    KynLifetime() : mLife(std::make_shared<const char>('\0')) {}
    KynLifetime(const KynLifetime&) : KynLifetime() {}
    KynLifetime& operator=(const KynLifetime&) { return *this; }

    std::weak_ptr<const void> Token() const { return mLife; }

private:
    std::shared_ptr<const char> mLife;
};
