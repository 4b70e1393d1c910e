#pragma once

#include <array>
#include <cstdint>
#include <string>

// What the session keeps of the login password: a salted hash of its case-folded text, so that a typed text
// can be compared with it later without the password itself staying in memory.
class KynLoginSecret
{
public:
    void Set(const std::u16string& password);
    void Clear();
    bool IsSet() const { return mSet; }
    // Compares without regard to letter case.
    bool Matches(const std::u16string& text) const;

private:
    std::array<uint8_t, 32> Hash(const std::u16string& text) const;

    std::array<uint8_t, 16> mSalt{};
    std::array<uint8_t, 32> mDigest{};
    bool mSet = false;
};
