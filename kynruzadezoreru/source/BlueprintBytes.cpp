/*
 * Builds the client's blueprint load requests and reads the answers to saves and loads. Requests
 * start from a shared world header and gain their fields through Writer; the readers step over the
 * header with Body and take the fields in wire order. A reader that returns false may have filled
 * part of its answer already.
 */
#include "kynruzadezoreru/BlueprintBytes.h"

#include "kynnetclient/KynPacketIds.h"
#include "kynutil/BoundedReader.h"

#include <cstring>

namespace BlueprintBytes
{
// Puts the lowest byte first whatever the host's own order: 0x0102 with a count of 2 appends 02,
// then 01. The count must not pass 8, as a shift by 64 bits is undefined.
void Writer::Little(uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
    {
        mBytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void Writer::F32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    U32(bits);
}

void Writer::UTF16(const std::u16string& text)
{
    // Neither a length nor a terminator is written, so a caller whose format needs one has to add
    // it.
    for (const char16_t unit : text)
    {
        U16(static_cast<uint16_t>(unit));
    }
}

void Writer::Bytes(const uint8_t* bytes, size_t count)
{
    if (count != 0)
    {
        mBytes.insert(mBytes.end(), bytes, bytes + count);
    }
}

namespace
{
Writer WorldHeader(uint32_t packetID)
{
    Writer out;
    out.U16(KYN_CONN_WORLD);
    out.U32(packetID);
    out.U8(0);
    return out;
}

// A reader over the body of a packet that holds at least the header; false otherwise.
bool Body(const uint8_t* packet, uint32_t length, BoundedReader& reader)
{
    // Without the length test the unsigned subtraction below would wrap to a huge size for a short
    // packet.
    if (packet == nullptr || length < kHeader)
    {
        return false;
    }
    reader = BoundedReader(packet + kHeader, length - kHeader);
    return true;
}
} // namespace

std::vector<uint8_t> LoadAutosaveRequest()
{
    return WorldHeader(MSG_WORLD_CLIENT_BLUEPRINT_LOAD_AUTOSAVE_REQUEST).Take();
}

std::vector<uint8_t> LoadItemRequest(KYNOBJID item)
{
    Writer out = WorldHeader(MSG_WORLD_CLIENT_BLUEPRINT_LOAD_ITEM_REQUEST);
    out.I64(static_cast<int64_t>(item));
    return out.Take();
}

bool ReadSaveAnswer(const uint8_t* packet, uint32_t length, SaveAnswer& answer)
{
    BoundedReader body(nullptr, size_t{0});
    if (!Body(packet, length, body))
    {
        return false;
    }
    uint64_t request = 0;
    uint64_t blueprint = 0;
    body.ReadU64(request);
    body.ReadU64(blueprint);
    // These eight bytes lie between the blueprint id and the save kind; without the skip both
    // integers below would be read from the wrong place.
    body.Skip(8);
    body.ReadI32(answer.saveKind);
    body.ReadI32(answer.resultCode);
    answer.requestId = static_cast<KYNOBJID>(request);
    answer.blueprintId = static_cast<KYNOBJID>(blueprint);
    return body.Ok();
}

bool ReadAutosaveAnswer(const uint8_t* packet, uint32_t length, AutosaveAnswer& answer)
{
    BoundedReader body(nullptr, size_t{0});
    if (!Body(packet, length, body))
    {
        return false;
    }
    uint8_t found = 0;
    body.ReadU8(found);
    body.ReadU32(answer.dataLength);
    if (!body.Ok())
    {
        return false;
    }
    answer.found = found != 0;
    // A stated length of 100 with 60 bytes left sets truncated and leaves data null, yet the call
    // still returns true, so callers have to look at truncated too.
    answer.truncated = answer.dataLength > body.Remaining();
    answer.data = answer.dataLength != 0 && !answer.truncated ? body.Position() : nullptr;
    return true;
}

bool ReadItemAnswer(const uint8_t* packet, uint32_t length, ItemAnswer& answer)
{
    BoundedReader body(nullptr, size_t{0});
    if (!Body(packet, length, body))
    {
        return false;
    }
    uint8_t success = 0;
    uint64_t item = 0;
    body.ReadU8(success);
    body.ReadU64(item);
    answer.success = success != 0;
    answer.item = static_cast<KYNOBJID>(item);
    return body.Ok();
}
} // namespace BlueprintBytes
