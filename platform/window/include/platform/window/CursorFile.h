#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A colour cursor read from a ".cur" file: its first image as top-down 0xAARRGGBB pixels and its hotspot.
class CursorFile
{
public:
    // Images of 1, 4, 8, 24 and 32 bits with their masks; anything else, or an entry, image, palette or mask
    // past the data's end, is refused with one log line naming the source.
    bool Read(const uint8_t* data, size_t size, const std::string& source);
    bool Load(const std::string& path);

    int32_t width = 0;
    int32_t height = 0;
    int32_t hotspotX = 0;
    int32_t hotspotY = 0;
    std::vector<uint32_t> pixels;
};
