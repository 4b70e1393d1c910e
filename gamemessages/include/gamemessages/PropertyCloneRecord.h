#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <string>

class BitStream;

// One property that the player can enter, as the property entrance's page of properties lists it.
struct PropertyCloneRecord
{
    // A page is read record by record and keeps the complete ones when it runs out, so its count is not
    // checked ahead (324 bits is the smallest record, with three empty wide strings).
    static constexpr uint64_t kMinimumBits = 0;

    uint64_t entryID = 0;
    uint32_t cloneID = 0;
    KYNOBJID ownerID = 0;
    std::u16string ownerName;
    std::u16string name;
    std::u16string description;
    float reputation = 0.0f;
    bool isBff = false;
    bool isFriend = false;
    bool isGuildmate = false;
    bool isModerated = false;
    uint32_t visitors = 0;

    void Write(BitStream& s) const;
    bool Read(BitStream& s);
};
