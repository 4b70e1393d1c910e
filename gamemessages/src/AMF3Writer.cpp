/*
 * Encodes a GFxValue tree as AMF3 into a BitStream. WriteValue emits a type marker and then the
 * payload, and WriteArray calls back into it for each child, so nesting is handled by recursion.
 * Two tables live as long as the writer: strings already sent, and arrays or objects already sent.
 * A repeat is written as an index into its table, so the order of first appearance is part of the
 * format.
 */
#include "gamemessages/AMF3Writer.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/Utf8Text.h"

#include "kynutil/GFxValue.h"

#include <cstring>

namespace
{
constexpr uint8_t kUndefined = 0x00;
constexpr uint8_t kNull = 0x01;
constexpr uint8_t kFalse = 0x02;
constexpr uint8_t kTrue = 0x03;
constexpr uint8_t kDouble = 0x05;
constexpr uint8_t kString = 0x06;
constexpr uint8_t kArray = 0x09;
} // namespace

AMF3Writer::AMF3Writer(BitStream& stream, bool useObjectReferences)
    : mStream(stream), mUseObjectReferences(useObjectReferences)
{
}

void AMF3Writer::WriteByte(uint8_t byte)
{
    mStream.WriteBits(&byte, 8, true);
}

void AMF3Writer::WriteValue(const GFxValue& value)
{
    switch (value.GetType())
    {
    case GFxValue::VT_Undefined:
        WriteByte(kUndefined);
        break;
    case GFxValue::VT_Null:
        WriteByte(kNull);
        break;
    case GFxValue::VT_Boolean:
        WriteByte(value.GetBool() ? kTrue : kFalse);
        break;
    case GFxValue::VT_Number:
        WriteByte(kDouble);
        mStream.Write(value.GetNumber());
        break;
    case GFxValue::VT_String:
        WriteByte(kString);
        WriteString(value.GetString() ? value.GetString() : "");
        break;
    case GFxValue::VT_StringW:
        // The UTF-8 form goes through the same string table, so equal text shares one entry
        // whichever string type held it.
        WriteByte(kString);
        WriteString(Utf8Text::FromUtf16(value.GetStringW() ? value.GetStringW() : u""));
        break;
    case GFxValue::VT_Object:
    case GFxValue::VT_Array:
        WriteByte(kArray);
        WriteArray(value);
        break;
    }
}

void AMF3Writer::WriteU29(uint32_t value)
{
    // Only 29 bits can be encoded; higher bits are dropped. The top bit of each of the first three
    // bytes means another follows: 300 becomes 0x82 0x2C.
    value &= 0x1FFFFFFF;
    if (value < 0x80)
    {
        WriteByte(uint8_t(value));
    }
    else if (value < 0x4000)
    {
        WriteByte(uint8_t((value >> 7) | 0x80));
        WriteByte(uint8_t(value & 0x7F));
    }
    else if (value < 0x200000)
    {
        WriteByte(uint8_t((value >> 14) | 0x80));
        WriteByte(uint8_t(((value >> 7) & 0x7F) | 0x80));
        WriteByte(uint8_t(value & 0x7F));
    }
    else
    {
        // A fourth byte has no continuation flag and carries eight bits, hence shifts of 22, 15
        // and 8 instead of multiples of 7.
        WriteByte(uint8_t(((value >> 22) & 0x7F) | 0x80));
        WriteByte(uint8_t(((value >> 15) & 0x7F) | 0x80));
        WriteByte(uint8_t(((value >> 8) & 0x7F) | 0x80));
        WriteByte(uint8_t(value & 0xFF));
    }
}

void AMF3Writer::WriteString(const std::string& text)
{
    // Cuts the text at its first NUL, so the lookup key and the bytes sent agree.
    const std::string bytes(text.c_str(), std::strlen(text.c_str()));
    if (bytes.empty())
    {
        // The empty string is always sent inline and never enters the table, so it uses up no
        // index.
        WriteU29(0x01);
        return;
    }
    const auto found = mStrings.find(bytes);
    if (found != mStrings.end())
    {
        // A clear low bit marks a reference: entry 3 is written as 6.
        WriteU29(found->second << 1);
        return;
    }
    mStrings.emplace(bytes, static_cast<uint32_t>(mStrings.size()));
    WriteInlineString(bytes);
}

void AMF3Writer::WriteInlineString(const std::string& text)
{
    // A set low bit marks inline text: "abc" is written as 7 and then its three bytes.
    WriteU29((static_cast<uint32_t>(text.size()) << 1) | 1);
    mStream.WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
}

bool AMF3Writer::WriteObjectReference(const GFxValue& value)
{
    for (size_t i = 0; i < mWrittenValues.size(); ++i)
    {
        if (mWrittenValues[i]->IsEqual(value))
        {
            WriteU29(static_cast<uint32_t>(i) << 1);
            return true;
        }
    }
    // Only the address is kept, so the value must stay alive and in place while later values are
    // compared with it.
    mWrittenValues.push_back(&value);
    return false;
}

void AMF3Writer::WriteArray(const GFxValue& value)
{
    if (mUseObjectReferences && WriteObjectReference(value))
        return;
    if (value.GetType() == GFxValue::VT_Object)
    {
        // An object goes out as an array with no dense elements: name and value pairs, closed by
        // an empty name.
        WriteU29(0x01);
        for (uint32_t i = 0; i < value.GetMemberCount(); ++i)
        {
            WriteString(value.GetMemberName(i));
            WriteValue(value.GetMemberValue(i));
        }
        WriteU29(0x01);
        return;
    }
    const uint32_t count = value.GetSize();
    WriteU29((count << 1) | 1);
    // The empty name ends the named part at once; the dense elements follow it.
    WriteU29(0x01);
    for (uint32_t i = 0; i < count; ++i)
        WriteValue(*value.GetElement(i));
}
