#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BitStream;
class GFxValue;

// Writes UI value trees as AMF3 straight into a message's bit stream, at whatever bit it stands: doubles in
// little-endian order, objects as associative arrays, strings through the string reference table.
class AMF3Writer
{
public:
    AMF3Writer(BitStream& stream, bool useObjectReferences);

    void WriteValue(const GFxValue& value);

    void WriteU29(uint32_t value);
    void WriteString(const std::string& text);
    void WriteInlineString(const std::string& text);
    // With references on: true when an equal array or object was written before (its reference is then
    // written); otherwise the value is recorded and false returned.
    bool WriteObjectReference(const GFxValue& value);
    void WriteArray(const GFxValue& value);

private:
    void WriteByte(uint8_t byte);

    BitStream& mStream;
    bool mUseObjectReferences;
    std::map<std::string, uint32_t> mStrings;
    std::vector<const GFxValue*> mWrittenValues;
};
