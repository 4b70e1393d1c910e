#include "gamemessages/BitStream.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
#if defined(__SSE2__)
// Sixteen bytes of a stream k bits (1-7) into its byte: each output byte is the top 8 - k bits of one input
// byte under the low k bits of the one before it, i.e. (before << (8 - k)) | (byte >> k). Lane shifts move
// bits between the two bytes of a lane; the masks keep only each byte's own.
inline __m128i ShiftedBytes(__m128i before, __m128i bytes, int k)
{
    const __m128i high = _mm_and_si128(_mm_sll_epi16(before, _mm_cvtsi32_si128(8 - k)),
                                       _mm_set1_epi8(static_cast<char>(0xFF << (8 - k))));
    const __m128i low = _mm_and_si128(_mm_srl_epi16(bytes, _mm_cvtsi32_si128(k)),
                                      _mm_set1_epi8(static_cast<char>(0xFF >> k)));
    return _mm_or_si128(high, low);
}
#endif

// Bit counts are 32-bit on the wire and in the stream's bookkeeping; anything that would not fit is refused
// rather than wrapped round.
uint32_t CheckedBits(uint64_t bits)
{
    if (bits > 0xFFFFFFFFull)
        throw std::length_error("BitStream larger than 2^32 bits");
    return static_cast<uint32_t>(bits);
}

uint8_t* AllocateBlock(uint32_t bytes)
{
    auto* block = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
    if (!block)
        throw std::bad_alloc();
    return block;
}
} // namespace

BitStream::BitStream() : data(inlineBuffer) {}

BitStream::BitStream(uint32_t initialBytes)
{
    if (initialBytes > kInlineBytes)
    {
        bitsAllocated = CheckedBits(uint64_t(initialBytes) * 8);
        data = AllocateBlock(initialBytes);
    }
    else
    {
        data = inlineBuffer;
    }
}

BitStream::BitStream(const uint8_t* bytes, uint32_t lengthInBytes, bool copyData)
{
    numberOfBitsUsed = CheckedBits(uint64_t(lengthInBytes) * 8);
    if (!copyData)
    {
        data = const_cast<uint8_t*>(bytes);
        bitsAllocated = numberOfBitsUsed;
        ownsData = false;
        return;
    }
    if (lengthInBytes == 0)
    {
        data = nullptr;
        bitsAllocated = 0;
    }
    else if (lengthInBytes < kInlineBytes)
    {
        data = inlineBuffer;
        std::memcpy(data, bytes, lengthInBytes);
    }
    else
    {
        data = AllocateBlock(lengthInBytes);
        bitsAllocated = numberOfBitsUsed;
        std::memcpy(data, bytes, lengthInBytes);
    }
}

BitStream::~BitStream()
{
    FreeHeapBlock();
}

void BitStream::FreeHeapBlock()
{
    if (ownsData && data && data != inlineBuffer)
        std::free(data);
}

void BitStream::Reset()
{
    numberOfBitsUsed = 0;
    readOffset = 0;
    readError = false;
}

void BitStream::SetData(uint8_t* bytes)
{
    FreeHeapBlock();
    data = bytes;
    ownsData = false;
}

void BitStream::AssertCopyData()
{
    if (ownsData)
        return;
    const uint32_t bytes = (bitsAllocated + 7) / 8;
    uint8_t* copy = nullptr;
    if (bytes > 0)
    {
        copy = AllocateBlock(bytes);
        std::memcpy(copy, data, bytes);
    }
    data = copy;
    ownsData = true;
}

uint32_t BitStream::CopyData(uint8_t** out) const
{
    const uint32_t bytes = GetNumberOfBytesUsed();
    *out = new uint8_t[bytes ? bytes : 1];
    if (bytes)
        std::memcpy(*out, data, bytes);
    return numberOfBitsUsed;
}

void BitStream::AddBitsAndReallocate(uint32_t bitCount)
{
    if (bitCount == 0)
        return;
    // A stream over a caller's bytes never writes into them: it takes its own copy first.
    if (!ownsData)
        AssertCopyData();
    const uint32_t need = CheckedBits(uint64_t(numberOfBitsUsed) + bitCount);
    if ((uint64_t(need) + 7) / 8 <= (uint64_t(bitsAllocated) + 7) / 8)
    {
        bitsAllocated = std::max(bitsAllocated, need);
        return;
    }
    const uint32_t newBits = need > kLinearGrowthBits ? CheckedBits(uint64_t(need) + kLinearGrowthBits)
                                                      : CheckedBits(uint64_t(need) * 2);
    const uint32_t bytes = static_cast<uint32_t>((uint64_t(newBits) + 7) / 8);
    if (data == inlineBuffer)
    {
        if (bytes > kInlineBytes)
        {
            uint8_t* block = AllocateBlock(bytes);
            std::memcpy(block, inlineBuffer, std::min<uint32_t>((bitsAllocated + 7) / 8, kInlineBytes));
            data = block;
        }
    }
    else
    {
        auto* block = static_cast<uint8_t*>(std::realloc(data, bytes));
        if (!block)
            throw std::bad_alloc();
        data = block;
    }
    bitsAllocated = std::max(bitsAllocated, newBits);
}

void BitStream::Write0()
{
    AddBitsAndReallocate(1);
    if ((numberOfBitsUsed & 7) == 0)
        data[numberOfBitsUsed >> 3] = 0;
    ++numberOfBitsUsed;
}

void BitStream::Write1()
{
    AddBitsAndReallocate(1);
    const uint32_t k = numberOfBitsUsed & 7;
    if (k == 0)
        data[numberOfBitsUsed >> 3] = 0x80;
    else
        data[numberOfBitsUsed >> 3] |= uint8_t(0x80 >> k);
    ++numberOfBitsUsed;
}

void BitStream::WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned)
{
    if (bitCount == 0)
        return;
    // Most writes fit the block the stream already owns: only the others pay for the call.
    if (!ownsData || uint64_t(numberOfBitsUsed) + bitCount > bitsAllocated)
        AddBitsAndReallocate(bitCount);
    const uint32_t k = numberOfBitsUsed & 7;
    uint8_t* out = data + (numberOfBitsUsed >> 3);
    if (k == 0 && (bitCount & 7) == 0)
    {
        std::memcpy(out, input, bitCount >> 3);
        numberOfBitsUsed += bitCount;
        return;
    }
    uint32_t remaining = bitCount;
#if defined(__SSE2__)
    if (k != 0 && remaining >= 8 * 17)
    {
        // Sixteen bytes at a time after the first, which keeps the k bits already in it; each block reads
        // the input byte before it, so no value runs from one block to the next, and the last block may
        // overlap the one before it, storing the same bytes again.
        const uint32_t taken = remaining / 8;
        out[0] = uint8_t((out[0] & (0xFF << (8 - k))) | (input[0] >> k));
        for (uint32_t j = 1; j < taken; j += 16)
        {
            const uint32_t at = std::min(j, taken - 16);
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + at - 1));
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), ShiftedBytes(before, bytes, int(k)));
        }
        // The last byte's low k bits open the next output byte, as the word loop below leaves it too.
        out[taken] = uint8_t(input[taken - 1] << (8 - k));
        input += taken;
        out += taken;
        numberOfBitsUsed += taken * 8;
        remaining -= taken * 8;
    }
#endif
    if (k != 0 && remaining >= 64)
    {
        // Eight bytes at a time, each run stored whole: the bits already in the current byte ride at the
        // top of the first word, and the low k bits of each word wait at the top of the next. Locals only
        // inside the loop, since the byte stores could otherwise alias the stream's own fields.
        uint64_t carry = uint64_t(*out >> (8 - k)) << (64 - k);
        const uint32_t words = remaining / 64;
        for (uint32_t i = 0; i < words; ++i)
        {
            uint64_t word;
            std::memcpy(&word, input + i * 8, 8);
            word = __builtin_bswap64(word);
            const uint64_t stored = __builtin_bswap64(carry | (word >> k));
            std::memcpy(out + i * 8, &stored, 8);
            carry = word << (64 - k);
        }
        input += words * 8;
        out += words * 8;
        numberOfBitsUsed += words * 64;
        remaining -= words * 64;
        *out = uint8_t(carry >> 56);
    }
    while (remaining > 0)
    {
        uint8_t b = *input++;
        if (remaining < 8 && rightAligned)
            b = uint8_t(b << (8 - remaining));
        if (k == 0)
        {
            *out = b;
        }
        else
        {
            *out |= uint8_t(b >> k);
            if (remaining > 8 - k)
                out[1] = uint8_t(b << (8 - k));
        }
        const uint32_t step = remaining >= 8 ? 8 : remaining;
        numberOfBitsUsed += step;
        remaining -= step;
        ++out;
    }
}

void BitStream::WriteBytes(const void* input, uint32_t byteCount)
{
    if (byteCount == 0)
        return;
    const uint32_t bits = CheckedBits(uint64_t(byteCount) * 8);
    if ((numberOfBitsUsed & 7) != 0)
    {
        WriteBits(static_cast<const uint8_t*>(input), bits, true);
        return;
    }
    AddBitsAndReallocate(bits);
    std::memcpy(data + (numberOfBitsUsed >> 3), input, byteCount);
    numberOfBitsUsed += bits;
}

void BitStream::WriteAlignedBytes(const void* input, uint32_t byteCount)
{
    AlignWriteToByteBoundary();
    WriteBytes(input, byteCount);
}

void BitStream::WriteAlignedBytesSafe(const void* input, uint32_t length, uint32_t maximum)
{
    if (!input || length == 0)
    {
        WriteCompressed(uint32_t(0));
        return;
    }
    WriteCompressed(length);
    WriteAlignedBytes(input, std::min(length, maximum));
}

void BitStream::WriteCompressed(const uint8_t* input, uint32_t sizeInBits, bool unsignedData)
{
    const uint8_t match = unsignedData ? 0x00 : 0xFF;
    const uint32_t bytes = sizeInBits / 8;
    if (bytes == 0)
        return;
    for (uint32_t i = bytes - 1; i >= 1; --i)
    {
        if (input[i] == match)
        {
            Write1();
            continue;
        }
        Write0();
        WriteBits(input, (i + 1) * 8, true);
        return;
    }
    const uint8_t high = input[0] & 0xF0;
    if ((unsignedData && high == 0x00) || (!unsignedData && high == 0xF0))
    {
        Write1();
        WriteBits(input, 4, true);
    }
    else
    {
        Write0();
        WriteBits(input, 8, true);
    }
}

void BitStream::WriteBitStream(BitStream& source, uint32_t bitCount)
{
    AddBitsAndReallocate(bitCount);
    for (uint32_t i = 0; i < bitCount; ++i)
    {
        if (source.readOffset >= source.numberOfBitsUsed)
            return;
        const bool bit = (source.data[source.readOffset >> 3] & (0x80 >> (source.readOffset & 7))) != 0;
        ++source.readOffset;
        bit ? Write1() : Write0();
    }
}

void BitStream::WriteBitStream(BitStream& source)
{
    WriteBitStream(source, source.numberOfBitsUsed);
}

void BitStream::AlignWriteToByteBoundary()
{
    numberOfBitsUsed = (numberOfBitsUsed + 7) & ~7u;
}

bool BitStream::ReadBit()
{
    if (readOffset >= numberOfBitsUsed)
    {
        readError = true;
        return false;
    }
    const bool bit = (data[readOffset >> 3] & (0x80 >> (readOffset & 7))) != 0;
    ++readOffset;
    return bit;
}

bool BitStream::ReadBool(bool& value)
{
    if (readOffset >= numberOfBitsUsed)
    {
        readError = true;
        return false;
    }
    value = (data[readOffset >> 3] & (0x80 >> (readOffset & 7))) != 0;
    ++readOffset;
    return true;
}

bool BitStream::ReadBits(uint8_t* output, uint32_t bitCount, bool alignRight)
{
    if (bitCount == 0)
        return false;
    if (uint64_t(readOffset) + bitCount > numberOfBitsUsed)
    {
        readError = true;
        return false;
    }
    const uint32_t k = readOffset & 7;
    if (k == 0 && (bitCount & 7) == 0)
    {
        std::memcpy(output, data + (readOffset >> 3), bitCount >> 3);
        readOffset += bitCount;
        return true;
    }
    // Every output byte below is stored whole, so nothing needs clearing first.
    uint32_t remaining = bitCount;
#if defined(__SSE2__)
    if (k != 0 && remaining >= 8 * 16)
    {
        // Sixteen bytes at a time: output byte j is (src[j] << k) | (src[j + 1] >> (8 - k)), and the byte
        // after the last one still lies within the written bits. The last block may overlap the one before.
        const uint8_t* src = data + (readOffset >> 3);
        const uint32_t taken = remaining / 8;
        for (uint32_t j = 0; j < taken; j += 16)
        {
            const uint32_t at = std::min(j, taken - 16);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at + 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(output + at), ShiftedBytes(bytes, after, int(8 - k)));
        }
        output += taken;
        readOffset += taken * 8;
        remaining -= taken * 8;
    }
#endif
    if (k != 0)
    {
        // Eight bytes at a time; the ninth source byte holds the last k bits and lies within the written
        // bits. Locals only inside the loop, since the byte stores could otherwise alias the stream's fields.
        const uint8_t* src = data + (readOffset >> 3);
        const uint32_t words = remaining / 64;
        for (uint32_t i = 0; i < words; ++i)
        {
            uint64_t word;
            std::memcpy(&word, src + i * 8, 8);
            word = (__builtin_bswap64(word) << k) | (src[i * 8 + 8] >> (8 - k));
            word = __builtin_bswap64(word);
            std::memcpy(output + i * 8, &word, 8);
        }
        output += words * 8;
        readOffset += words * 64;
        remaining -= words * 64;
    }
    while (remaining > 0)
    {
        const uint8_t* src = data + (readOffset >> 3);
        uint8_t b = uint8_t(src[0] << k);
        if (k > 0 && remaining > 8 - k)
            b |= uint8_t(src[1] >> (8 - k));
        if (remaining >= 8)
        {
            *output++ = b;
            readOffset += 8;
            remaining -= 8;
        }
        else
        {
            if (alignRight)
                b = uint8_t(b >> (8 - remaining));
            *output++ = b;
            readOffset += remaining;
            remaining = 0;
        }
    }
    return true;
}

bool BitStream::ReadBytes(void* output, uint32_t byteCount)
{
    if ((readOffset & 7) != 0)
    {
        const uint64_t bits = uint64_t(byteCount) * 8;
        if (bits > 0xFFFFFFFFull)
        {
            readError = true;
            return false;
        }
        return ReadBits(static_cast<uint8_t*>(output), static_cast<uint32_t>(bits), true);
    }
    if (byteCount == 0)
        return true;
    return CopyAlignedBytes(output, byteCount);
}

bool BitStream::CopyAlignedBytes(void* output, uint32_t byteCount)
{
    if (uint64_t(readOffset) + uint64_t(byteCount) * 8 > numberOfBitsUsed)
    {
        readError = true;
        return false;
    }
    std::memcpy(output, data + (readOffset >> 3), byteCount);
    readOffset += byteCount * 8;
    return true;
}

bool BitStream::ReadAlignedBytes(void* output, uint32_t byteCount)
{
    if (byteCount == 0)
        return false;
    AlignReadToByteBoundary();
    return CopyAlignedBytes(output, byteCount);
}

bool BitStream::ReadAlignedBytesSafe(void* output, uint32_t& length, uint32_t maximum)
{
    if (!ReadCompressed(length))
        return false;
    length = std::min(length, maximum);
    if (length == 0)
        return true;
    return ReadAlignedBytes(output, length);
}

bool BitStream::ReadAlignedBytesSafeAlloc(uint8_t** output, uint32_t& length, uint32_t maximum)
{
    delete[] * output;
    *output = nullptr;
    if (!ReadCompressed(length))
        return false;
    length = std::min(length, maximum);
    if (length == 0)
        return true;
    // The length comes from the data: nothing is allocated for more bytes than are left after alignment.
    const uint64_t alignedOffset = (uint64_t(readOffset) + 7) & ~uint64_t(7);
    if (alignedOffset + uint64_t(length) * 8 > numberOfBitsUsed)
    {
        AlignReadToByteBoundary();
        readError = true;
        return false;
    }
    *output = new uint8_t[length];
    return ReadAlignedBytes(*output, length);
}

bool BitStream::ReadCompressed(uint8_t* output, uint32_t sizeInBits, bool unsignedData)
{
    const uint8_t match = unsignedData ? 0x00 : 0xFF;
    const uint8_t halfMatch = unsignedData ? 0x00 : 0xF0;
    const uint32_t bytes = sizeInBits / 8;
    if (bytes == 0)
        return false;
    for (uint32_t i = bytes - 1; i >= 1; --i)
    {
        if (readOffset >= numberOfBitsUsed)
        {
            readError = true;
            return false;
        }
        if (ReadBit())
        {
            output[i] = match;
            continue;
        }
        return ReadBits(output, (i + 1) * 8, true);
    }
    if (readOffset >= numberOfBitsUsed)
    {
        readError = true;
        return false;
    }
    if (ReadBit())
    {
        if (!ReadBits(output, 4, true))
            return false;
        output[0] |= halfMatch;
        return true;
    }
    return ReadBits(output, 8, true);
}

bool BitStream::ReadBitStream(BitStream& destination, uint32_t bitCount)
{
    if (GetNumberOfUnreadBits() < bitCount)
    {
        readError = true;
        return false;
    }
    destination.WriteBitStream(*this, bitCount);
    return true;
}

bool BitStream::ReadBitStream(BitStream& destination)
{
    destination.WriteBitStream(*this);
    return true;
}

bool BitStream::ReadCString(char* output, size_t outputSize)
{
    if (outputSize == 0)
    {
        readError = true;
        return false;
    }
    output[0] = 0;
    uint16_t count = 0;
    if (!Read(count))
        return false;
    if (count >= outputSize)
    {
        readError = true;
        return false;
    }
    if (count != 0 && !ReadAlignedBytes(output, count))
    {
        output[0] = 0;
        return false;
    }
    output[count] = 0;
    return true;
}

void BitStream::AlignReadToByteBoundary()
{
    readOffset = (readOffset + 7) & ~7u;
}

bool BitStream::IsNetworkOrder()
{
    static const bool networkOrder = htonl(12345) == 12345;
    return networkOrder;
}

void BitStream::ReverseBytes(const uint8_t* source, uint8_t* destination, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        destination[i] = source[length - 1 - i];
}

void BitStream::ReverseBytesInPlace(uint8_t* buffer, uint32_t length)
{
    for (uint32_t i = 0; i < length / 2; ++i)
        std::swap(buffer[i], buffer[length - 1 - i]);
}

void BitStream::PrintBits() const
{
    if (numberOfBitsUsed == 0)
    {
        std::fputs("No bits\n", stdout);
        return;
    }
    const uint32_t bytes = GetNumberOfBytesUsed();
    for (uint32_t i = 0; i < bytes; ++i)
    {
        const uint32_t bits = (i + 1 == bytes && (numberOfBitsUsed & 7)) ? (numberOfBitsUsed & 7) : 8;
        for (uint32_t b = 0; b < bits; ++b)
            std::fputc((data[i] & (0x80 >> b)) ? '1' : '0', stdout);
        std::fputc(' ', stdout);
    }
    std::fputc('\n', stdout);
}

void BitStream::AssertStreamEmpty() const
{
    assert(readOffset == numberOfBitsUsed && "BitStream");
}
