/*
 * Packs bytes into a magic header followed by chunks, each a four-byte length and one complete
 * zlib stream, and unpacks that layout again. Packing cuts the input at kChunkInputBytes, and
 * unpacking relies on that bound both to reserve its output and to refuse longer streams. It walks
 * the lengths once before inflating, so the second walk reads them without checking bounds again.
 * The caller's maxBytes caps the output, and tooLarge tells that refusal from damaged data.
 */
#include "kynresmgr2/ChunkedCompression.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// Low byte first whatever the machine's byte order: 0x01020304 goes out as 04 03 02 01.
void AppendUint32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

uint32_t ReadUint32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

enum class Inflated
{
    Whole,
    Corrupt,
    PastRoom,
};

// One whole zlib stream that must inflate to at most the chunk input size and to at most room bytes;
// appended to out.
Inflated InflateChunk(const uint8_t* bytes, uint32_t count, size_t room, std::vector<uint8_t>& out)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
    {
        return Inflated::Corrupt;
    }
    // One byte more than may come tells a stream that does not fit from one that fills the room exactly.
    const bool roomBinds = room < ChunkedCompression::kChunkInputBytes;
    const size_t space = roomBinds ? room + 1 : ChunkedCompression::kChunkInputBytes;
    const size_t start = out.size();
    out.resize(start + space);
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = count;
    stream.next_out = out.data() + start;
    stream.avail_out = static_cast<uInt>(space);
    // Z_FINISH asks for the whole stream in one call, so a cut stream or one longer than space
    // does not end in Z_STREAM_END. Input left over also fails, as the stored length must match
    // the stream exactly.
    const int result = inflate(&stream, Z_FINISH);
    const size_t produced = space - stream.avail_out;
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    out.resize(start + produced);
    // Tested before whole: a stream that ends exactly on the extra byte is still past the room.
    if (produced > room)
    {
        return Inflated::PastRoom;
    }
    return whole ? Inflated::Whole : Inflated::Corrupt;
}
} // namespace

bool ChunkedCompression::HasMagic(const uint8_t* bytes, size_t count)
{
    return count >= sizeof(kMagic) && std::memcmp(bytes, kMagic, sizeof(kMagic)) == 0;
}

std::vector<uint8_t> CompressChunked(const uint8_t* bytes, size_t count)
{
    using ChunkedCompression::kChunkInputBytes;
    std::vector<uint8_t> out(std::begin(ChunkedCompression::kMagic), std::end(ChunkedCompression::kMagic));
    // An empty input leaves the magic alone, which UncompressChunked accepts as an empty output.
    for (size_t offset = 0; offset < count; offset += kChunkInputBytes)
    {
        const uLong input = static_cast<uLong>(std::min(kChunkInputBytes, count - offset));
        uLongf packed = compressBound(input);
        const size_t lengthAt = out.size();
        // Holds the place of the length, known once compress2 has set packed. It is found again by
        // index, since the resize may move the buffer.
        AppendUint32(out, 0);
        out.resize(lengthAt + 4 + packed);
        compress2(out.data() + lengthAt + 4, &packed, bytes + offset, input, Z_DEFAULT_COMPRESSION);
        out.resize(lengthAt + 4 + packed);
        const uint32_t length = static_cast<uint32_t>(packed);
        for (int i = 0; i < 4; ++i)
        {
            out[lengthAt + i] = static_cast<uint8_t>(length >> (8 * i));
        }
    }
    return out;
}

bool UncompressChunked(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out, size_t maxBytes,
                       bool* tooLarge)
{
    out.clear();
    if (tooLarge != nullptr)
    {
        *tooLarge = false;
    }
    if (!ChunkedCompression::HasMagic(bytes, count))
    {
        return false;
    }
    // The chunk lengths first: a file cut or padded is refused before anything inflates, and the chunk count
    // bounds the output, so it is reserved once instead of growing by doubling past the cap.
    size_t chunks = 0;
    for (size_t offset = sizeof(ChunkedCompression::kMagic); offset < count; ++chunks)
    {
        const uint32_t length = count - offset < 4 ? 0 : ReadUint32(bytes + offset);
        if (length == 0 || length > count - offset - 4)
        {
            return false;
        }
        offset += 4 + length;
    }
    const size_t mostOut = chunks > SIZE_MAX / ChunkedCompression::kChunkInputBytes
                               ? SIZE_MAX
                               : chunks * ChunkedCompression::kChunkInputBytes;
    // One byte above maxBytes, because InflateChunk briefly grows the output to room + 1.
    out.reserve(std::min(mostOut, maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes));
    for (size_t offset = sizeof(ChunkedCompression::kMagic); offset < count;)
    {
        const uint32_t length = ReadUint32(bytes + offset);
        offset += 4;
        // The subtraction cannot wrap: a chunk that went past maxBytes has already ended the loop.
        const Inflated inflated = InflateChunk(bytes + offset, length, maxBytes - out.size(), out);
        if (inflated != Inflated::Whole)
        {
            if (tooLarge != nullptr)
            {
                *tooLarge = inflated == Inflated::PastRoom;
            }
            out.clear();
            out.shrink_to_fit();
            return false;
        }
        offset += length;
    }
    return true;
}
