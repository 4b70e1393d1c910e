#pragma once

#include "gamemessages/GameIds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The byte forms of the blueprint requests build mode sends to the world server and of the answers it reads
// back. Every number is little-endian; an answer is read only within the byte length it arrived with.
namespace BlueprintBytes
{
// The seven bytes in front of every body: connection type, packet id, a zero byte.
inline constexpr uint32_t kHeader = 7;
// The autosave's model, inflated, is refused above this many bytes: a model of the 500 bricks build mode
// allows stays far below it.
inline constexpr size_t kMaxModelBytes = 16u * 1024u * 1024u;

// Appends little-endian values to a packet.
class Writer
{
public:
    void U8(uint8_t value) { mBytes.push_back(value); }
    void U16(uint16_t value) { Little(value, 2); }
    void U32(uint32_t value) { Little(value, 4); }
    void I32(int32_t value) { Little(static_cast<uint32_t>(value), 4); }
    void I64(int64_t value) { Little(static_cast<uint64_t>(value), 8); }
    void F32(float value);
    // The units of the text as UTF-16LE, without a count or terminator.
    void UTF16(const std::u16string& text);
    void Bytes(const uint8_t* bytes, size_t count);
    std::vector<uint8_t> Take() { return std::move(mBytes); }

private:
    void Little(uint64_t value, int count);

    std::vector<uint8_t> mBytes;
};

// The load requests: the autosave's (packet 28, the header alone) and a model item's (packet 29, its id).
std::vector<uint8_t> LoadAutosaveRequest();
std::vector<uint8_t> LoadItemRequest(KYNOBJID item);

// The save answer's fields (client packet 20).
struct SaveAnswer
{
    KYNOBJID requestId = 0;
    KYNOBJID blueprintId = 0;
    int32_t saveKind = 0;
    int32_t resultCode = 0;
};
// False for a packet shorter than the fields.
bool ReadSaveAnswer(const uint8_t* packet, uint32_t length, SaveAnswer& answer);

// The autosave answer (client packet 21): found, then the data's length and the data.
struct AutosaveAnswer
{
    bool found = false;
    // The stored model's compressed data within the packet; null with a length of 0.
    const uint8_t* data = nullptr;
    uint32_t dataLength = 0;
    // The data length runs past the packet's end.
    bool truncated = false;
};
// False for a packet too short for found and the length.
bool ReadAutosaveAnswer(const uint8_t* packet, uint32_t length, AutosaveAnswer& answer);

// The model-item answer (client packet 22): success and the item id.
struct ItemAnswer
{
    bool success = false;
    KYNOBJID item = 0;
};
bool ReadItemAnswer(const uint8_t* packet, uint32_t length, ItemAnswer& answer);
} // namespace BlueprintBytes
