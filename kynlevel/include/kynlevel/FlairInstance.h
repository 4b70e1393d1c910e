#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One painted flair instance as the terrain file stores it, byte for byte (36 bytes, little-endian). A
// chunk's flair list is a 32-bit count followed by that many records.
struct FlairInstance
{
    static constexpr size_t kSize = 36;

    uint32_t flairId = 0;
    float scale = 1.0f;
    float x = 0.0f;
    // The ground height; rewritten when the terrain under the instance is edited.
    float y = 0.0f;
    float z = 0.0f;
    // Radians about x, y and z.
    float rotX = 0.0f;
    float rotY = 0.0f;
    float rotZ = 0.0f;
    // Tint, 255 leaves the model's colour as it is.
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
    uint8_t spare = 0;

    // The records a list holds: its count, limited to the records that fit in its bytes.
    static size_t CountIn(const std::vector<uint8_t>& list);
    // Record i of a list; the caller keeps i below CountIn.
    static FlairInstance Read(const std::vector<uint8_t>& list, size_t i);
    void Write(std::vector<uint8_t>& list, size_t i) const;
    // A list of the records, count first.
    static std::vector<uint8_t> MakeList(const std::vector<FlairInstance>& instances);
};
static_assert(sizeof(FlairInstance) == FlairInstance::kSize, "the record is stored byte for byte");
