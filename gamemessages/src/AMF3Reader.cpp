#include "gamemessages/AMF3Reader.h"

#include "gamemessages/BitStream.h"

#include "kynutil/GFxValue.h"

#include <cstring>

AMF3Reader::AMF3Reader(BitStream& stream) : mStream(stream) {}

AMF3Reader::~AMF3Reader() = default;

void AMF3Reader::Refuse()
{
    mRefused = true;
    mStream.SetReadError();
    mStream.SetReadOffset(mStream.GetNumberOfBitsUsed());
}

bool AMF3Reader::CanRead(uint64_t bytes) const
{
    return bytes * 8 <= mStream.GetNumberOfUnreadBits();
}

uint8_t AMF3Reader::ReadByte()
{
    uint8_t byte = 0;
    if (mRefused || !mStream.ReadBits(&byte, 8, true))
        return 0;
    return byte;
}

uint32_t AMF3Reader::ReadU29()
{
    uint32_t value = 0;
    for (int i = 0; i < 3; ++i)
    {
        const uint8_t byte = ReadByte();
        if (!(byte & 0x80))
            return (value << 7) | byte;
        value = (value << 7) | (byte & 0x7F);
    }
    return (value << 8) | ReadByte();
}

std::string AMF3Reader::ReadString()
{
    const uint32_t u29 = ReadU29();
    if (mRefused)
        return std::string();
    if (!(u29 & 1))
    {
        const uint32_t index = u29 >> 1;
        if (index >= mStrings.size())
        {
            Refuse();
            return std::string();
        }
        return mStrings[index];
    }
    const uint32_t length = u29 >> 1;
    if (length == 0)
        return std::string();
    if (!CanRead(length))
    {
        Refuse();
        return std::string();
    }
    std::string bytes(length, '\0');
    mStream.ReadBytes(bytes.data(), length);
    bytes.resize(std::strlen(bytes.c_str()));
    mStrings.push_back(bytes);
    return bytes;
}

void AMF3Reader::ReadValue(GFxValue& target)
{
    ReadValueAt(target, 0);
}

void AMF3Reader::ReadArray(GFxValue& target)
{
    ReadArrayAt(target, 1);
}

void AMF3Reader::ReadValueAt(GFxValue& target, int depth)
{
    if (mRefused)
        return;
    if (++mValuesMade > kMaxValues)
    {
        Refuse();
        return;
    }
    switch (ReadByte())
    {
    case 0x00:
        target.SetUndefined();
        break;
    case 0x01:
        target.SetNull();
        break;
    case 0x02:
        target.SetBoolean(false);
        break;
    case 0x03:
        target.SetBoolean(true);
        break;
    case 0x04:
    {
        uint32_t value = ReadU29();
        // The four-byte form carries a signed 29-bit integer.
        if (value & 0x10000000)
            value |= 0xE0000000;
        target.SetNumber(static_cast<int32_t>(value));
        break;
    }
    case 0x05:
    {
        uint8_t bytes[8];
        for (uint8_t& byte : bytes)
            byte = ReadByte();
        double number = 0;
        std::memcpy(&number, bytes, sizeof number);
        target.SetNumber(number);
        break;
    }
    case 0x06:
    {
        const std::string text = ReadString();
        if (!mRefused)
            target.SetString(text.c_str());
        break;
    }
    case 0x09:
        ReadArrayAt(target, depth + 1);
        break;
    default:
        // Markers without meaning here: the target stays as it was and nothing more is read.
        break;
    }
}

void AMF3Reader::ReadArrayAt(GFxValue& target, int depth)
{
    if (depth > kMaxDepth)
    {
        Refuse();
        return;
    }
    const uint32_t u29 = ReadU29();
    if (mRefused)
        return;
    if (!(u29 & 1))
    {
        // A reference: only to an array or object whose reading has finished, so no value can contain itself.
        const uint32_t index = u29 >> 1;
        if (index >= mObjects.size() || !mObjects[index].finished ||
            mValuesMade + mObjects[index].values > kMaxValues)
        {
            Refuse();
            return;
        }
        mValuesMade += mObjects[index].values;
        target = *mObjects[index].finished;
        return;
    }
    const uint32_t denseCount = u29 >> 1;
    const size_t entry = mObjects.size();
    mObjects.emplace_back();
    const uint32_t valuesBefore = mValuesMade;

    for (;;)
    {
        // Every member list ends with the empty string, so data that runs out inside it is malformed.
        if (!CanRead(1))
        {
            Refuse();
            return;
        }
        const std::string name = ReadString();
        if (mRefused)
            return;
        if (name.empty())
            break;
        ReadValueAt(target.GetOrCreateMember(name.c_str()), depth);
        if (mRefused)
            return;
    }
    // Each element needs at least its marker byte.
    if (!CanRead(denseCount))
    {
        Refuse();
        return;
    }
    for (uint32_t i = 0; i < denseCount; ++i)
    {
        ReadValueAt(target.GetOrCreateElement(i), depth);
        if (mRefused)
            return;
    }
    // The table keeps its own copy, so later growth of the tree around the target cannot invalidate it.
    mObjects[entry].values = mValuesMade - valuesBefore;
    mObjects[entry].finished = std::make_unique<GFxValue>(target);
}
