#include "gamemessages/AMF3Reader.h"

#include "gamemessages/BitStream.h"

#include "kynutil/KynLogger.h"

#include <cstring>

namespace
{
// The empty text handed back by reference, made on first use.
const std::string& NoString()
{
    static const std::string empty;
    return empty;
}
} // namespace

AMF3Reader::AMF3Reader(BitStream& stream)
    : mStream(stream), mDecodedBudget(kDecodedBytesFloor +
                                      kDecodedBytesPerInputByte * ((stream.GetNumberOfUnreadBits() + 7) / 8))
{
}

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

bool AMF3Reader::Spend(uint64_t bytes)
{
    if (bytes > mDecodedBudget - mDecodedBytes)
    {
        GetKynLogger().LogF(3, u"AMF3 value refused: it decodes to more than %I64u bytes of text",
                            static_cast<uint64_t>(mDecodedBudget));
        Refuse();
        return false;
    }
    mDecodedBytes += bytes;
    return true;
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
    return ReadStringEntry();
}

const std::string& AMF3Reader::ReadStringEntry()
{
    const uint32_t u29 = ReadU29();
    if (mRefused)
        return NoString();
    if (!(u29 & 1))
    {
        const uint32_t index = u29 >> 1;
        if (index >= mStrings.size())
        {
            Refuse();
            return NoString();
        }
        return mStrings[index];
    }
    const uint32_t length = u29 >> 1;
    if (length == 0)
        return NoString();
    if (!CanRead(length))
    {
        Refuse();
        return NoString();
    }
    std::string bytes(length, '\0');
    mStream.ReadBytes(bytes.data(), length);
    bytes.resize(std::strlen(bytes.c_str()));
    mStrings.push_back(std::move(bytes));
    return mStrings.back();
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
        const std::string& text = ReadStringEntry();
        if (!mRefused && Spend(text.size()))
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

bool AMF3Reader::CountHeld(const GFxValue& value, uint32_t& values, uint64_t& bytes)
{
    // Walking what a target held is work the input asks for too, so it counts against the same bound.
    if (++mValuesCounted > kMaxValues)
    {
        Refuse();
        return false;
    }
    ++values;
    switch (value.GetType())
    {
    case GFxValue::VT_String:
    case GFxValue::VT_StringW:
        bytes += value.GetSize();
        return true;
    case GFxValue::VT_Object:
        for (uint32_t i = 0; i < value.GetMemberCount(); ++i)
        {
            bytes += value.GetMemberName(i).size();
            if (!CountHeld(value.GetMemberValue(i), values, bytes))
                return false;
        }
        return true;
    case GFxValue::VT_Array:
        for (uint32_t i = 0; i < value.GetSize(); ++i)
            if (!CountHeld(*value.GetElement(i), values, bytes))
                return false;
        return true;
    default:
        return true;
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
        if (index >= mObjects.size() || !mObjects[index].isFinished ||
            mValuesMade + mObjects[index].values > kMaxValues)
        {
            Refuse();
            return;
        }
        if (!Spend(mObjects[index].bytes))
            return;
        mValuesMade += mObjects[index].values;
        target = mObjects[index].finished.SharedCopy();
        return;
    }
    const uint32_t denseCount = u29 >> 1;
    const size_t entry = mObjects.size();
    mObjects.emplace_back();
    uint32_t heldValues = 0;
    uint64_t heldBytes = 0;
    // A fresh target holds nothing; one read into twice (a member named again) keeps what it had, and so does
    // the entry that stands for it.
    if (target.GetType() == GFxValue::VT_Object || target.GetType() == GFxValue::VT_Array)
    {
        if (!CountHeld(target, heldValues, heldBytes))
            return;
        // The target itself is no value the entry adds.
        --heldValues;
    }
    const uint32_t valuesBefore = mValuesMade;
    const uint64_t bytesBefore = mDecodedBytes;

    for (;;)
    {
        // Every member list ends with the empty string, so data that runs out inside it is malformed.
        if (!CanRead(1))
        {
            Refuse();
            return;
        }
        const std::string& name = ReadStringEntry();
        if (mRefused)
            return;
        if (name.empty())
            break;
        if (!Spend(name.size()))
            return;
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
    // The table shares the target's members and elements; when the tree around the target grows or the target
    // is read into again, the table's copy stays as it was.
    Entry& finished = mObjects[entry];
    finished.values = mValuesMade - valuesBefore + heldValues;
    finished.bytes = mDecodedBytes - bytesBefore + heldBytes;
    finished.finished = target.SharedCopy();
    finished.isFinished = true;
}
