/*
 * Turns a character record into its wire form and back. One field list serves both directions, so
 * the two cannot drift apart, and the equipment follows it as a 16-bit count and that many items.
 */
#include "kynnetclient/KynCharacterRecord.h"

#include "gamemessages/BitStream.h"

namespace
{
// The order here is the wire order, and the chain stops at the first field that returns false.
template <typename Stream, typename Record> bool Fields(Stream&& each, Record& r)
{
    return each(r.objectID) && each(r.unknown1) && each(r.name) && each(r.rejectedName) &&
           each(r.renameRequired) && each(r.skinColor) && each(r.face) && each(r.torsoColor) &&
           each(r.torsoDecal) && each(r.legsColor) && each(r.hairStyle) && each(r.hairColor) &&
           each(r.unknown2) && each(r.unknown3) && each(r.eyebrows) && each(r.eyes) && each(r.mouth) &&
           each(r.unknown4) && each(r.lastZoneID) && each(r.unknown5);
}
} // namespace

void KynCharacterRecord::Write(BitStream& out) const
{
    Fields(
        [&out](const auto& field)
        {
            out.Write(field);
            return true;
        },
        *this);
    out.Write(static_cast<uint16_t>(equipment.size()));
    for (ZIM item : equipment)
    {
        out.Write(item);
    }
}

bool KynCharacterRecord::Read(BitStream& in)
{
    // Covers all the fixed fields at once, which is why the result of Fields goes unchecked below.
    if (in.GetNumberOfUnreadBits() < kWireSize * 8)
    {
        in.SetReadError();
        return false;
    }
    KynCharacterRecord read;
    Fields([&in](auto& field) { return in.Read(field); }, read);
    uint16_t count = 0;
    // Five items need 160 unread bits; testing before the resize keeps a false count from
    // allocating.
    if (!in.Read(count) || count > kMaxEquipment || in.GetNumberOfUnreadBits() < uint32_t(count) * 32)
    {
        in.SetReadError();
        return false;
    }
    read.equipment.resize(count);
    for (ZIM& item : read.equipment)
    {
        in.Read(item);
    }
    // The last unit of both names is the terminator whatever the server sent.
    read.name[kNameChars - 1] = 0;
    read.rejectedName[kNameChars - 1] = 0;
    *this = std::move(read);
    return true;
}

void KynCharacterRecord::SetName(const char16_t* text)
{
    int i = 0;
    for (; text != nullptr && text[i] != 0 && i < kNameChars - 1; ++i)
    {
        name[i] = text[i];
    }
    // Zeros up to the end leave nothing of a longer earlier name.
    for (; i < kNameChars; ++i)
    {
        name[i] = 0;
    }
}
