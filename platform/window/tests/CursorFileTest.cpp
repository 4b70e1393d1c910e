/*
 * Tests the cursor file reader against files built in memory. MakeCursor writes a complete
 * one-image file from a colour function and a mask function, and the tests compare the decoded
 * pixels with the same functions. The refusal test takes one good file and spoils a single
 * property in each copy, so its byte offsets depend on the layout that MakeCursor writes.
 */
#include "platform/window/CursorFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Low byte first, as the file format stores its numbers; bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A one-image cursor of the bit depth, w x h, hotspot (1, 2); colour(x, y) gives the pixel's palette index or
// its 0xAARRGGBB value, mask(x, y) whether it is transparent. Rows are written bottom-up as the format has
// them.
template <typename Color, typename Mask>
std::vector<uint8_t> MakeCursor(uint16_t bits, uint32_t w, uint32_t h, Color color, Mask mask)
{
    std::vector<uint8_t> image;
    Put32(image, 40);
    Put32(image, w);
    // The header's height counts the colour rows and the mask rows together, hence twice the
    // image's.
    Put32(image, h * 2);
    Put16(image, 1);
    Put16(image, bits);
    // Six zero fields bring the header to its 40 bytes: 16 are written above and 24 here. The
    // first is the compression at offset 16, the fifth the palette count at offset 32, where 0
    // means the full palette.
    for (int field = 0; field < 6; ++field)
    {
        Put32(image, 0);
    }
    if (bits <= 8)
    {
        // Palette entry i is blue i, green 2i, red 3i.
        for (uint32_t index = 0; index < (1u << bits); ++index)
        {
            image.insert(image.end(), {static_cast<uint8_t>(index), static_cast<uint8_t>(index * 2),
                                       static_cast<uint8_t>(index * 3), 0});
        }
    }
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 16
    // bytes, and the 5 mask bits take 4.
    const uint32_t colorStride = ((w * bits + 31) / 32) * 4;
    const uint32_t maskStride = ((w + 31) / 32) * 4;
    // The test comes before the decrement, so the body sees h - 1 down to 0 and the unsigned
    // counter ends the loop properly.
    for (uint32_t row = h; row-- > 0;)
    {
        std::vector<uint8_t> line(colorStride);
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint32_t value = color(x, row);
            if (bits <= 8)
            {
                const uint32_t bit = x * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 is shifted by 4
                // and x = 1 by 0, both within byte 0.
                line[bit / 8] |= static_cast<uint8_t>(value << (8 - bits - bit % 8));
            }
            else
            {
                // Low byte first gives blue, green, red and, at 32 bits, alpha; at 24 bits the
                // value's top byte is left out.
                for (uint32_t byte = 0; byte < bits / 8u; ++byte)
                {
                    line[x * (bits / 8) + byte] = static_cast<uint8_t>(value >> (8 * byte));
                }
            }
        }
        image.insert(image.end(), line.begin(), line.end());
    }
    for (uint32_t row = h; row-- > 0;)
    {
        std::vector<uint8_t> line(maskStride);
        for (uint32_t x = 0; x < w; ++x)
        {
            if (mask(x, row))
            {
                line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        image.insert(image.end(), line.begin(), line.end());
    }
    // A 6-byte directory and one 16-byte entry precede the image, which is why its offset is 22.
    std::vector<uint8_t> file;
    Put16(file, 0);
    // Type 2 marks a cursor; 1 would be an icon.
    Put16(file, 2);
    Put16(file, 1);
    file.insert(file.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(h), 0, 0});
    // In a cursor's entry these two fields hold the hotspot, x = 1 and y = 2.
    Put16(file, 1);
    Put16(file, 2);
    Put32(file, static_cast<uint32_t>(image.size()));
    Put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// The opaque colour that MakeCursor's palette gives an index: 5 becomes 0xFF0F0A05. It holds up to
// index 85, beyond which red no longer fits a byte; the pictures here stay at 6 or below.
uint32_t Palette(uint32_t index)
{
    return 0xFF000000u | (index * 3) << 16 | (index * 2) << 8 | index;
}
} // namespace

// A 5 x 3 image has unequal sides and rows that need padding, so swapped dimensions or a wrong
// stride show up in the pixels.
TEST(CursorFileTest, EveryBitDepthWithItsMask)
{
    for (const uint16_t bits : {1, 4, 8, 24, 32})
    {
        const uint32_t colors = bits <= 8 ? (1u << bits) : 0;
        auto color = [&](uint32_t x, uint32_t y) -> uint32_t
        {
            if (bits <= 8)
            {
                return (x + y) % colors;
            }
            // Only the 32-bit value carries an alpha, 0x80; the 24-bit file has no room for one,
            // so the expected pixel gets 0xFF.
            return bits == 32 ? 0x80102030u + x : 0x00102030u + x;
        };
        auto mask = [](uint32_t x, uint32_t y) { return x == 0 && y == 0; };
        const std::vector<uint8_t> file = MakeCursor(bits, 5, 3, color, mask);
        CursorFile cursor;
        ASSERT_TRUE(cursor.Read(file.data(), file.size(), "fixture")) << bits;
        EXPECT_EQ(cursor.width, 5);
        EXPECT_EQ(cursor.height, 3);
        EXPECT_EQ(cursor.hotspotX, 1);
        EXPECT_EQ(cursor.hotspotY, 2);
        // An ASSERT, because the loops below index the pixels.
        ASSERT_EQ(cursor.pixels.size(), 15u);
        for (uint32_t y = 0; y < 3; ++y)
        {
            for (uint32_t x = 0; x < 5; ++x)
            {
                uint32_t expected =
                    bits <= 8 ? Palette(color(x, y)) : (color(x, y) | (bits == 24 ? 0xFF000000u : 0));
                // The mask makes a pixel transparent except in a 32-bit image, whose alpha speaks for itself.
                if (mask(x, y) && bits != 32)
                {
                    expected = 0;
                }
                EXPECT_EQ(cursor.pixels[y * 5 + x], expected) << bits << " at " << x << "," << y;
            }
        }
    }
}

// Every pixel's alpha byte is 0, which is read as no alpha at all: the unmasked pixel becomes
// opaque and the masked one 0.
TEST(CursorFileTest, ThirtyTwoBitsWithoutAlphaTakeTheMask)
{
    const std::vector<uint8_t> file = MakeCursor(
        32, 2, 1, [](uint32_t, uint32_t) { return 0x00ABCDEFu; },
        [](uint32_t x, uint32_t) { return x == 1; });
    CursorFile cursor;
    ASSERT_TRUE(cursor.Read(file.data(), file.size(), "fixture"));
    EXPECT_EQ(cursor.pixels, (std::vector<uint32_t>{0xFFABCDEFu, 0}));
}

// Each damaged file is refused without a read past its end.
TEST(CursorFileTest, DamagedFilesAreRefused)
{
    const std::vector<uint8_t> good = MakeCursor(
        8, 4, 4, [](uint32_t x, uint32_t) { return x; }, [](uint32_t, uint32_t) { return false; });
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Ten bytes hold the 6-byte directory but only part of its entry.
    cases.push_back({"cut inside the directory", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
    // The mask comes last in the file, so one missing byte cuts its final row.
    cases.push_back({"cut inside the mask", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    std::vector<uint8_t> icon = good;
    icon[2] = 1;
    cases.push_back({"an icon", icon});
    std::vector<uint8_t> offset = good;
    // Bytes 18 to 21 are the entry's image offset, here 0x7FFFFFFF.
    offset[18] = 0xFF;
    offset[19] = 0xFF;
    offset[20] = 0xFF;
    offset[21] = 0x7F;
    cases.push_back({"an entry past the end", offset});
    std::vector<uint8_t> png = good;
    // The PNG signature replaces the start of the bitmap header, which begins at byte 22.
    png[22] = 0x89;
    png[23] = 'P';
    png[24] = 'N';
    png[25] = 'G';
    cases.push_back({"a PNG image", png});
    std::vector<uint8_t> depth = good;
    // Offset 14 in the bitmap header is the bit depth.
    depth[22 + 14] = 16;
    cases.push_back({"16 bits", depth});
    std::vector<uint8_t> rle = good;
    rle[22 + 16] = 1;
    cases.push_back({"compressed", rle});
    std::vector<uint8_t> palette = good;
    // The palette count becomes 0x0101, or 257, one more than 8 bits can index.
    palette[22 + 32] = 0x01;
    palette[22 + 33] = 0x01;
    cases.push_back({"a palette past 256", palette});
    std::vector<uint8_t> wide = good;
    // The width's bytes 00 10 make 0x1000, or 4096.
    wide[22 + 4] = 0;
    wide[22 + 5] = 0x10;
    cases.push_back({"4096 wide", wide});
    for (const Case& entry : cases)
    {
        CursorFile cursor;
        EXPECT_FALSE(cursor.Read(entry.bytes.data(), entry.bytes.size(), entry.what)) << entry.what;
        // A refused file must leave no pixels behind either.
        EXPECT_TRUE(cursor.pixels.empty()) << entry.what;
    }
    CursorFile missing;
    EXPECT_FALSE(missing.Load("no such cursor.cur"));
    // A folder under the name reports the largest offset as its size; it is a file that does not open.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("cursor folder " + std::to_string(::getpid()) + ".cur");
    std::filesystem::create_directories(folder);
    CursorFile inPlace;
    EXPECT_FALSE(inPlace.Load(folder.string()));
    std::filesystem::remove_all(folder);
}
