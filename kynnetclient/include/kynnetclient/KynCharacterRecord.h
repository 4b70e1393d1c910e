#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <vector>

class BitStream;

// One character of the account as the world server lists it: the fixed 216-byte wire record and the template
// numbers of what the character wears.
struct KynCharacterRecord
{
    static constexpr uint32_t kWireSize = 216;
    static constexpr int kNameChars = 33;
    // More than any character can wear; a longer list is refused as damaged.
    static constexpr uint16_t kMaxEquipment = 64;

    KYNOBJID objectID = 0;
    uint32_t unknown1 = 0;
    char16_t name[kNameChars] = {};
    char16_t rejectedName[kNameChars] = {};
    uint32_t renameRequired = 0;
    uint32_t skinColor = 0;
    uint32_t face = 0;
    uint32_t torsoColor = 0;
    uint32_t torsoDecal = 0;
    uint32_t legsColor = 0;
    uint32_t hairStyle = 0;
    uint32_t hairColor = 0;
    uint32_t unknown2 = 0;
    uint32_t unknown3 = 0;
    uint32_t eyebrows = 0;
    uint32_t eyes = 0;
    uint32_t mouth = 0;
    uint32_t unknown4 = 0;
    uint64_t lastZoneID = 0;
    uint64_t unknown5 = 0;
    std::vector<ZIM> equipment;

    // The wire record, then a 16-bit count and the 32-bit template numbers.
    void Write(BitStream& out) const;
    // False, leaving the stream's read-error flag set, when the record or its list is cut short or the list
    // is longer than kMaxEquipment.
    bool Read(BitStream& in);
    void SetName(const char16_t* text);
};
