/*
 * Decodes the first picture of a cursor file into rows of 32-bit ARGB pixels, top row first, with
 * the hotspot. Load reads a whole file into memory and hands the bytes to Read, which can also be
 * given bytes from elsewhere. Read checks each size and offset before following it, decodes into a
 * local buffer and fills the object's fields only at the end. A refusal is logged with its reason
 * through Refuse and returned as false.
 */
#include "platform/window/CursorFile.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{
constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kInfoHeaderSize = 40;
constexpr int32_t kMaxSide = 256;
// Larger files are no cursor; refusing them keeps a hostile one from being read whole.
constexpr std::streamoff kMaxFileSize = 4 * 1024 * 1024;

// Joins two bytes, low byte first, so 0x34 0x12 gives 0x1234. Reading by bytes needs no alignment
// and does not depend on the machine's byte order.
uint16_t U16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// Each byte is widened before its shift: a top byte of 0x80 or more shifted left by 24 as a signed
// int would reach the sign bit.
uint32_t U32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

bool Refuse(const std::string& source, const char16_t* why)
{
    GetKynLogger().LogF(3, u"Cursor %s not loaded: %s", UTF8ToWString(source).c_str(), why);
    return false;
}
} // namespace

// A failure before Read is called leaves the fields as they were; Read itself empties them first.
bool CursorFile::Load(const std::string& path)
{
    std::ifstream file;
    if (!OpenRegularFile(file, path, std::ios::binary))
    {
        return Refuse(path, u"the file does not open");
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg answers -1 when the position cannot be had, so a negative size is refused here before
    // it can become a huge vector length.
    if (size < 0 || size > kMaxFileSize)
    {
        return Refuse(path, u"the file is too large");
    }
    file.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!file)
    {
        return Refuse(path, u"the file does not read");
    }
    return Read(bytes.data(), bytes.size(), path);
}

bool CursorFile::Read(const uint8_t* data, size_t size, const std::string& source)
{
    // Emptied before any check, so that a refused image leaves an empty cursor and not the
    // previous one.
    pixels.clear();
    width = height = hotspotX = hotspotY = 0;
    if (data == nullptr || size < kDirectorySize + kEntrySize)
    {
        return Refuse(source, u"shorter than its directory");
    }
    if (U16(data) != 0 || U16(data + 2) != 2 || U16(data + 4) == 0)
    {
        return Refuse(source, u"not a cursor directory");
    }
    const uint8_t* entry = data + kDirectorySize;
    const uint32_t imageSize = U32(entry + 8);
    const uint32_t imageOffset = U32(entry + 12);
    // The offset is tested first because the subtraction would wrap if it lay past the end. With
    // 100 bytes and an offset of 90, at most 10 bytes of image are accepted.
    if (imageOffset > size || imageSize > size - imageOffset)
    {
        return Refuse(source, u"the image lies past the end of the file");
    }
    const uint8_t* image = data + imageOffset;
    // The length test must come first: it ensures that the four bytes read by U32(image), and the
    // header fields read below, exist.
    if (imageSize < kInfoHeaderSize || U32(image) < kInfoHeaderSize || U32(image) > imageSize)
    {
        return Refuse(source, u"the image has no bitmap header (another image kind)");
    }
    const int32_t bitmapWidth = static_cast<int32_t>(U32(image + 4));
    const int32_t bitmapHeight = static_cast<int32_t>(U32(image + 8));
    const uint16_t planes = U16(image + 12);
    const uint16_t bits = U16(image + 14);
    const uint32_t compression = U32(image + 16);
    const uint32_t colorsUsed = U32(image + 32);
    // The height counts the colour rows and the mask rows.
    if (bitmapWidth < 1 || bitmapWidth > kMaxSide || bitmapHeight < 2 || bitmapHeight > 2 * kMaxSide ||
        bitmapHeight % 2 != 0 || planes != 1 || compression != 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    {
        return Refuse(source, u"an image kind this reader does not take");
    }
    const size_t w = static_cast<size_t>(bitmapWidth);
    // Half the stored height is the picture: a header of 32 x 64 gives 32 x 32 pixels.
    const size_t h = static_cast<size_t>(bitmapHeight / 2);
    size_t paletteCount = 0;
    if (bits <= 8)
    {
        // A count of 0 stands for the full palette of the bit depth, 16 colours at 4 bits.
        paletteCount = colorsUsed == 0 ? (size_t{1} << bits) : colorsUsed;
        if (paletteCount > (size_t{1} << bits))
        {
            return Refuse(source, u"the palette is larger than its bit depth allows");
        }
    }
    const size_t headerSize = U32(image);
    // Rows are padded to whole groups of four bytes. A row of 5 pixels at 24 bits has 120 bits and
    // takes 16 bytes; a mask row of 33 pixels takes 8.
    const size_t colorStride = ((w * bits + 31) / 32) * 4;
    const size_t maskStride = ((w + 31) / 32) * 4;
    const size_t paletteAt = headerSize;
    const size_t colorAt = paletteAt + paletteCount * 4;
    const size_t maskAt = colorAt + colorStride * h;
    if (maskAt + maskStride * h > imageSize)
    {
        return Refuse(source, u"the colour rows or the mask lie past the end of the image");
    }
    const uint8_t* palette = image + paletteAt;
    bool anyAlpha = false;
    std::vector<uint32_t> read(w * h);
    for (size_t row = 0; row < h; ++row)
    {
        // Rows are stored bottom-up.
        const uint8_t* colors = image + colorAt + (h - 1 - row) * colorStride;
        const uint8_t* mask = image + maskAt + (h - 1 - row) * maskStride;
        for (size_t column = 0; column < w; ++column)
        {
            uint32_t argb = 0;
            if (bits <= 8)
            {
                const size_t bitOffset = column * bits;
                const uint8_t byte = colors[bitOffset / 8];
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits, column 3
                // starts at bit 12: byte 1, shift 0, the low half.
                const size_t shift = 8 - bits - (bitOffset % 8);
                const size_t index = (byte >> shift) & ((1u << bits) - 1);
                // An index past a shortened palette leaves the pixel fully transparent instead of
                // reading colour rows as palette.
                if (index < paletteCount)
                {
                    const uint8_t* bgr = palette + index * 4;
                    argb = 0xFF000000u | (uint32_t{bgr[2]} << 16) | (uint32_t{bgr[1]} << 8) | bgr[0];
                }
            }
            else
            {
                const uint8_t* bgr = colors + column * (bits / 8);
                const uint32_t alpha = bits == 32 ? bgr[3] : 0xFF;
                anyAlpha = anyAlpha || (bits == 32 && alpha != 0);
                argb = (alpha << 24) | (uint32_t{bgr[2]} << 16) | (uint32_t{bgr[1]} << 8) | bgr[0];
            }
            const bool transparent = ((mask[column / 8] >> (7 - column % 8)) & 1) != 0;
            // At 32 bits the mask has to wait: whether the image carries alpha of its own is known
            // only after the last pixel.
            if (bits != 32 && transparent)
            {
                argb = 0;
            }
            read[row * w + column] = argb;
        }
    }
    // A 32-bit image without any alpha takes its transparency from the mask.
    if (bits == 32 && !anyAlpha)
    {
        for (size_t row = 0; row < h; ++row)
        {
            const uint8_t* mask = image + maskAt + (h - 1 - row) * maskStride;
            for (size_t column = 0; column < w; ++column)
            {
                const bool transparent = ((mask[column / 8] >> (7 - column % 8)) & 1) != 0;
                uint32_t& argb = read[row * w + column];
                argb = transparent ? 0 : (argb | 0xFF000000u);
            }
        }
    }
    width = bitmapWidth;
    height = static_cast<int32_t>(h);
    // The hotspot is kept inside the picture: 40 in a cursor 32 wide becomes 31.
    hotspotX = std::min<int32_t>(U16(entry + 4), width - 1);
    hotspotY = std::min<int32_t>(U16(entry + 6), height - 1);
    pixels = std::move(read);
    return true;
}
