// The bit stream's reads over hostile bytes: the first byte says how many of the next bytes choose reads
// (kind and size), the rest is the stream they read from, as a packet's body would be.
#include "gamemessages/BitStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Runs one read per choice byte and goes on after a failed one, so reads on a stream already in
// error are exercised too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    // At most 31 choices, and no more than the bytes that follow: with size 10 and a first byte of
    // 40, bytes 1 to 8 are choices and one byte is left as the stream.
    const size_t reads = std::min<size_t>(data[0] % 32, size - 1);
    const uint8_t* choices = data + 1;
    BitStream stream(data + 1 + reads, static_cast<uint32_t>(size - 1 - reads), false);
    uint8_t buffer[256];
    for (size_t i = 0; i < reads; ++i)
    {
        const uint32_t amount = choices[i] / 12;
        // The remainder picks the read and the quotient its size: 100 gives case 4 with amount 8.
        // The amount is at most 21, so the byte reads ask for up to 252 bytes and fit the buffer.
        switch (choices[i] % 12)
        {
        case 0:
            stream.ReadBit();
            break;
        case 1:
            stream.ReadBits(buffer, amount * 9 + 1, (amount & 1) != 0);
            break;
        case 2:
            stream.ReadBytes(buffer, amount * 12);
            break;
        case 3:
            stream.ReadAlignedBytes(buffer, amount * 12);
            break;
        case 4:
        {
            uint32_t length = 0;
            stream.ReadAlignedBytesSafe(buffer, length, sizeof(buffer));
            break;
        }
        case 5:
        {
            // Must start null, because the call frees the old block with delete[] before handing
            // out a new one.
            uint8_t* block = nullptr;
            uint32_t length = 0;
            stream.ReadAlignedBytesSafeAlloc(&block, length, 4096);
            delete[] block;
            break;
        }
        case 6:
        {
            uint32_t value = 0;
            // Widths of 8, 16, 24 or 32 bits, so the value is never overrun.
            stream.ReadCompressed(reinterpret_cast<uint8_t*>(&value), 8 + 8 * (amount % 4),
                                  (amount & 4) != 0);
            break;
        }
        case 7:
        {
            BitStream part;
            stream.ReadBitStream(part, amount * 37);
            part.ReadBit();
            break;
        }
        case 8:
        {
            char text[64];
            // The amount reaches 20 here (choice 248), so the size passed runs from 1, room for
            // the terminator alone, to 61 of the 64 bytes.
            stream.ReadCString(text, 1 + amount * 3);
            break;
        }
        case 9:
        {
            uint64_t wide = 0;
            float real = 0;
            stream.Read(wide);
            stream.Read(real);
            break;
        }
        case 10:
            stream.AlignReadToByteBoundary();
            break;
        default:
        {
            int16_t small = 0;
            stream.ReadCompressed(small);
            break;
        }
        }
    }
    return 0;
}
