#include "gamemessages/PropertyData.h"

#include "gamemessages/GameMessagePayload.h"

using P = GameMessagePayload;

namespace
{
// The property screens fill a record over several downloads, so a text that does not arrive (a count of 0,
// or a count the stream cannot hold) keeps what the record had; the message strings' reader clears it.
bool ReadKept(BitStream& s, std::u16string& v)
{
    uint32_t count = 0;
    if (!P::Read(s, count))
        return false;
    if (count == 0)
        return true;
    if (!P::HasRoomFor(s, count, 16))
        return false;
    std::u16string text(count, u'\0');
    if (!s.ReadBytes(text.data(), count * 2))
        return false;
    v = std::move(text);
    return true;
}
} // namespace

void PropertyData::Serialize(BitStream& s) const
{
    P::Write(s, propertyID);
    P::Write(s, secondID);
    P::Write(s, zoneID.mapID);
    P::Write(s, zoneID.instanceID);
    P::Write(s, zoneID.cloneID);
    P::Write(s, name);
    P::Write(s, description);
    P::Write(s, ownerName);
    P::Write(s, ownerID);
    P::Write(s, propertyType);
    P::Write(s, boundaryExempt);
    P::Write(s, value12);
    P::Write(s, rentCost);
    P::Write(s, rentDurationType);
    P::Write(s, dueDate);
    P::Write(s, renewalCost);
    P::Write(s, reputation);
    P::Write(s, text18);
    P::Write(s, templateName);
    P::Write(s, templateDescription);
    P::Write(s, rentDuration);
    P::Write(s, votesEarned);
    P::Write(s, value23);
    P::Write(s, renew);
    P::Write(s, cloneLimit25);
    P::Write(s, value26);
    P::Write(s, cloneLimit27);
    P::Write(s, ownerAccountID);
    P::Write(s, moderationStatus);
    P::Write(s, moderationText);
    P::Write(s, visibilityStatus);
    P::Write(s, visibilityChangeTime);
    P::Write(s, value33);
    P::Write(s, requiredAchievement);
    for (float v : values35)
        P::Write(s, v);
    P::Write(s, value36);
    P::Write(s, static_cast<uint32_t>(points.size()));
    for (const NiPoint3& point : points)
        P::Write(s, point);
}

bool PropertyData::Unserialize(BitStream& s)
{
    if (!(P::Read(s, propertyID) && P::Read(s, secondID) && P::Read(s, zoneID.mapID) &&
          P::Read(s, zoneID.instanceID) && P::Read(s, zoneID.cloneID) && ReadKept(s, name) &&
          ReadKept(s, description) && ReadKept(s, ownerName) && P::Read(s, ownerID) &&
          P::Read(s, propertyType) && P::Read(s, boundaryExempt) && P::Read(s, value12) &&
          P::Read(s, rentCost) && P::Read(s, rentDurationType) && P::Read(s, dueDate) &&
          P::Read(s, renewalCost) && P::Read(s, reputation) && ReadKept(s, text18) &&
          ReadKept(s, templateName) && ReadKept(s, templateDescription) && P::Read(s, rentDuration) &&
          P::Read(s, votesEarned) && P::Read(s, value23) && P::Read(s, renew) && P::Read(s, cloneLimit25) &&
          P::Read(s, value26) && P::Read(s, cloneLimit27) && P::Read(s, ownerAccountID) &&
          P::Read(s, moderationStatus) && ReadKept(s, moderationText) && P::Read(s, visibilityStatus) &&
          P::Read(s, visibilityChangeTime) && P::Read(s, value33) && P::Read(s, requiredAchievement)))
        return false;
    for (float& v : values35)
        if (!P::Read(s, v))
            return false;
    uint32_t count = 0;
    // The count comes from the server: one the unread bits cannot hold is refused before the list is sized
    // for it, so a hostile count costs nothing and a cut list leaves the old points whole.
    if (!P::Read(s, value36) || !P::Read(s, count) || !P::HasRoomFor(s, count, 96))
        return false;
    points.assign(count, NiPoint3(0.0f, 0.0f, 0.0f));
    for (NiPoint3& point : points)
        if (!P::Read(s, point))
            return false;
    return true;
}
