#include "gamemessages/GameMessagePayload.h"

#include "gamemessages/AMF3Reader.h"
#include "gamemessages/AMF3Writer.h"

#include "kynutil/KynNameValue.h"

bool GameMessagePayload::HasRoomFor(BitStream& s, uint64_t count, uint64_t bitsEach)
{
    if (count * bitsEach <= s.GetNumberOfUnreadBits())
        return true;
    s.SetReadError();
    return false;
}

void GameMessagePayload::Write(BitStream& s, const NiPoint2& v)
{
    s.Write(v.x);
    s.Write(v.y);
}

bool GameMessagePayload::Read(BitStream& s, NiPoint2& v)
{
    return s.Read(v.x) && s.Read(v.y);
}

void GameMessagePayload::Write(BitStream& s, const NiPoint3& v)
{
    s.Write(v.x);
    s.Write(v.y);
    s.Write(v.z);
}

bool GameMessagePayload::Read(BitStream& s, NiPoint3& v)
{
    return s.Read(v.x) && s.Read(v.y) && s.Read(v.z);
}

void GameMessagePayload::Write(BitStream& s, const NiQuaternion& v)
{
    s.Write(v.m_fW);
    s.Write(v.m_fX);
    s.Write(v.m_fY);
    s.Write(v.m_fZ);
}

bool GameMessagePayload::Read(BitStream& s, NiQuaternion& v)
{
    return s.Read(v.m_fW) && s.Read(v.m_fX) && s.Read(v.m_fY) && s.Read(v.m_fZ);
}

void GameMessagePayload::Write(BitStream& s, const std::string& v)
{
    const uint32_t count = static_cast<uint32_t>(v.size());
    s.Write(count);
    s.WriteBytes(v.data(), count);
}

bool GameMessagePayload::Read(BitStream& s, std::string& v)
{
    uint32_t count = 0;
    if (!s.Read(count))
        return false;
    if (count == 0)
    {
        v.clear();
        return true;
    }
    // Too short for the count: the field keeps what it held; only a failed byte read empties it.
    if (!HasRoomFor(s, count, 8))
        return false;
    v.resize(count);
    if (!s.ReadBytes(v.data(), count))
    {
        v.clear();
        return false;
    }
    return true;
}

void GameMessagePayload::Write(BitStream& s, const std::u16string& v)
{
    const uint32_t count = static_cast<uint32_t>(v.size());
    s.Write(count);
    s.WriteBytes(v.data(), count * 2);
}

bool GameMessagePayload::Read(BitStream& s, std::u16string& v)
{
    uint32_t count = 0;
    if (!s.Read(count))
        return false;
    if (count == 0)
    {
        v.clear();
        return true;
    }
    // Too short for the count: the field keeps what it held; only a failed byte read empties it.
    if (!HasRoomFor(s, count, 16))
        return false;
    v.resize(count);
    if (!s.ReadBytes(v.data(), count * 2))
    {
        v.clear();
        return false;
    }
    return true;
}

namespace
{
// A text whose count arrived but whose units did not is emptied; one cut inside its count keeps its value.
template <typename Text> bool ReadTextEmptyingCut(BitStream& s, Text& v)
{
    const bool countArrives = s.GetNumberOfUnreadBits() >= 32;
    if (GameMessagePayload::Read(s, v))
        return true;
    if (countArrives)
        v.clear();
    return false;
}
} // namespace

bool GameMessagePayload::ReadEmptyingCut(BitStream& s, std::string& v)
{
    return ReadTextEmptyingCut(s, v);
}

bool GameMessagePayload::ReadEmptyingCut(BitStream& s, std::u16string& v)
{
    return ReadTextEmptyingCut(s, v);
}

void GameMessagePayload::Write(BitStream& s, const TMapItem& v)
{
    s.Write(static_cast<uint32_t>(v.size()));
    for (const auto& [key, item] : v)
    {
        s.Write(key);
        WriteRaw(s, item);
    }
}

bool GameMessagePayload::Read(BitStream& s, TMapItem& v)
{
    // Entries are inserted as they complete, so a list cut short keeps the ones that arrived; nothing is set
    // aside for the count, which the data may not hold.
    uint32_t count = 0;
    if (!s.Read(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        KYNOBJID key = 0;
        InventoryItem item;
        if (!s.Read(key) || !ReadRaw(s, item))
            return false;
        v.emplace(key, item);
    }
    return true;
}

void GameMessagePayload::Write(BitStream& s, const GFxValue& v)
{
    AMF3Writer writer(s, false);
    writer.WriteValue(v);
}

bool GameMessagePayload::Read(BitStream& s, GFxValue& v)
{
    AMF3Reader reader(s);
    reader.ReadValue(v);
    // A value cut short shows in the next field; a malformed one is refused outright.
    return !reader.IsRefused();
}

void GameMessagePayload::Write(BitStream& s, const KynNameValue& v)
{
    const std::u16string text = v.WriteText();
    const uint32_t length = static_cast<uint32_t>(text.size());
    s.Write(length);
    if (length > 0)
        s.WriteBytes(text.c_str(), (length + 1) * 2);
}

bool GameMessagePayload::Read(BitStream& s, KynNameValue& v)
{
    uint32_t length = 0;
    if (!s.Read(length))
        return false;
    if (length == 0)
    {
        v.Clear();
        return true;
    }
    if (!HasRoomFor(s, uint64_t(length) + 1, 16))
        return false;
    std::u16string text(size_t(length) + 1, u'\0');
    if (!s.ReadBytes(text.data(), (length + 1) * 2))
        return false;
    // The received terminator is not relied upon.
    text[length] = 0;
    v.ParseText(text.c_str());
    return true;
}

bool GameMessagePayload::ReadEmptyingCut(BitStream& s, KynNameValue& v)
{
    const bool lengthArrives = s.GetNumberOfUnreadBits() >= 32;
    if (Read(s, v))
        return true;
    if (lengthArrives)
        v.Clear();
    return false;
}
