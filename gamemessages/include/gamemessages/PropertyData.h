#pragma once

#include "gamemessages/KynZoneID.h"

#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <string>
#include <vector>

class BitStream;

// The record of one player property (ids, names, rent, votes, reputation, moderation and its points), with
// the encoding it travels in to the property screens. Values the client only carries keep neutral names
// (valueN, textN: the N-th value of the encoding). The names of the second id, the boundary-exempt value,
// the renewal cost, the owner's account id, the moderation text, the visibility status and the time of its
// last change are our reading of where values of their widths stand in the encoding; the encoding itself
// is unchanged by them.
struct PropertyData
{
    uint64_t propertyID = 0; // 0 when nobody owns the property
    uint64_t secondID = 0;
    KynZoneID zoneID; // the clone id is the property's number
    std::u16string name;
    std::u16string description;
    std::u16string ownerName;
    uint64_t ownerID = 0;
    int32_t propertyType = 0;
    int32_t boundaryExempt = 0; // 1: every model and point counts as inside the boundary
    int32_t value12 = 0;
    int32_t rentCost = 0;
    uint64_t rentDurationType = 0; // the number of rental periods
    uint64_t dueDate = 0;          // when the rent ends, calendar seconds
    int32_t renewalCost = 0;       // coins
    uint64_t reputation = 0;
    std::u16string text18;
    std::u16string templateName; // the street of the property's address
    std::u16string templateDescription;
    int32_t rentDuration = 0; // the rental period: 0 forever, 1 seconds ... 7 years
    int32_t votesEarned = 0;
    int32_t value23 = 0;
    uint8_t renew = 0;
    int32_t cloneLimit25 =
        0; // with cloneLimit27: whether the property can be bought and how many clones remain
    int32_t value26 = 0;
    int32_t cloneLimit27 = 0;
    uint64_t ownerAccountID = 0;
    int32_t moderationStatus = 0;
    std::u16string moderationText;
    uint32_t visibilityStatus = 0;
    uint64_t visibilityChangeTime = 0; // calendar seconds
    uint32_t value33 = 0;
    int32_t requiredAchievement = 0;
    float values35[4] = {};
    uint64_t value36 = 0;
    std::vector<NiPoint3> points;

    void Serialize(BitStream& s) const;
    // False at the first value that cannot be read (the ones before it keep their new values); a text that
    // arrives empty or cannot be read keeps the value it had. A point count
    // that the unread bits cannot hold fails before the list is resized.
    bool Unserialize(BitStream& s);

    // As a message field, the record travels in its own encoding.
    static constexpr uint64_t kMinimumBits = 0;
    void Write(BitStream& s) const { Serialize(s); }
    bool Read(BitStream& s) { return Unserialize(s); }
};
