#include "kyngame/KYNReplicaWString.h"

#include "gamemessages/BitStream.h"

#include <cstdint>

void KYNReplicaWString::Write(BitStream& stream, const std::u16string& text)
{
    const auto count = static_cast<uint32_t>(text.size());
    stream.Write(count);
    if (count != 0)
    {
        stream.WriteBits(reinterpret_cast<const uint8_t*>(text.data()), count * 16, true);
    }
}

bool KYNReplicaWString::Read(BitStream& stream, std::u16string& text)
{
    uint32_t count = 0;
    if (!stream.Read(count))
    {
        return false;
    }
    if (count == 0)
    {
        return true;
    }
    // The count comes off the wire: check it against what is left before it sizes anything.
    if (static_cast<uint64_t>(count) * 16 > stream.GetNumberOfUnreadBits())
    {
        stream.SetReadError();
        return false;
    }
    // With the room checked the read cannot fail, so the text is filled in place.
    text.resize(count);
    return stream.ReadBits(reinterpret_cast<uint8_t*>(text.data()), count * 16, true);
}
