#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Growable bit buffer that carries game-message payloads, replica data and packet bodies, bit-packed with no
// alignment unless a caller asks for it; reads that run short set a sticky error flag.
class BitStream
{
public:
    static constexpr uint32_t kInlineBytes = 1024;
    static constexpr uint32_t kLinearGrowthBits = 1048576;

    BitStream();
    explicit BitStream(uint32_t initialBytes);
    BitStream(const uint8_t* bytes, uint32_t lengthInBytes, bool copyData);
    ~BitStream();

    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    // Positions and buffer.
    void Reset();
    void ResetReadPointer() { readOffset = 0; }
    void ResetWritePointer() { numberOfBitsUsed = 0; }
    void SetWriteOffset(uint32_t bitPosition) { numberOfBitsUsed = bitPosition; }
    void SetReadOffset(uint32_t bitPosition) { readOffset = bitPosition; }
    uint32_t GetNumberOfBitsUsed() const { return numberOfBitsUsed; }
    uint32_t GetWriteOffset() const { return numberOfBitsUsed; }
    uint32_t GetNumberOfBytesUsed() const { return (numberOfBitsUsed + 7) / 8; }
    uint32_t GetReadOffset() const { return readOffset; }
    uint32_t GetNumberOfUnreadBits() const
    {
        return readOffset >= numberOfBitsUsed ? 0 : numberOfBitsUsed - readOffset;
    }
    uint32_t GetBitsAllocated() const { return bitsAllocated; }
    void SetBitsAllocated(uint32_t bits) { bitsAllocated = bits; }
    const uint8_t* GetData() const { return data; }
    uint8_t* GetData() { return data; }
    bool OwnsData() const { return ownsData; }
    bool UsesInlineBuffer() const { return data == inlineBuffer; }
    bool GetReadError() const { return readError; }
    void ClearReadError() { readError = false; }
    // For readers that refuse a count from the data before reading it: the refusal counts as a short read.
    void SetReadError() { readError = true; }
    void SetData(uint8_t* bytes);
    void AssertCopyData();
    // The written bytes in a new block the caller frees with delete[]; returns the number of bits.
    uint32_t CopyData(uint8_t** out) const;
    void AddBitsAndReallocate(uint32_t bitCount);

    // Writes; none of them fails or touches the read side.
    void Write0();
    void Write1();
    void Write(bool value) { value ? Write1() : Write0(); }
    template <typename T> void Write(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>);
        WriteBits(reinterpret_cast<const uint8_t*>(&value), sizeof(T) * 8, true);
    }
    void WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned = true);
    void WriteBytes(const void* input, uint32_t byteCount);
    void WriteAlignedBytes(const void* input, uint32_t byteCount);
    void WriteAlignedBytesSafe(const void* input, uint32_t length, uint32_t maximum);
    void WriteCompressed(const uint8_t* input, uint32_t sizeInBits, bool unsignedData);
    template <typename T> void WriteCompressed(const T& value)
    {
        static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
        WriteCompressed(reinterpret_cast<const uint8_t*>(&value), sizeof(T) * 8, std::is_unsigned_v<T>);
    }
    void WriteBitStream(BitStream& source, uint32_t bitCount);
    void WriteBitStream(BitStream& source);
    void AlignWriteToByteBoundary();

    // Reads; a failure consumes nothing (apart from the alignment of the aligned reads) and sets the flag.
    bool ReadBit();
    bool ReadBool(bool& value);
    bool Read(bool& value) { return ReadBool(value); }
    template <typename T> bool Read(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>);
        return ReadBits(reinterpret_cast<uint8_t*>(&value), sizeof(T) * 8, true);
    }
    bool ReadBits(uint8_t* output, uint32_t bitCount, bool alignRight = true);
    bool ReadBytes(void* output, uint32_t byteCount);
    bool ReadAlignedBytes(void* output, uint32_t byteCount);
    bool ReadAlignedBytesSafe(void* output, uint32_t& length, uint32_t maximum);
    // Frees *output (delete[]) and hands out a new block of the length read, which the caller frees with
    // delete[].
    bool ReadAlignedBytesSafeAlloc(uint8_t** output, uint32_t& length, uint32_t maximum);
    bool ReadCompressed(uint8_t* output, uint32_t sizeInBits, bool unsignedData);
    template <typename T> bool ReadCompressed(T& value)
    {
        static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
        return ReadCompressed(reinterpret_cast<uint8_t*>(&value), sizeof(T) * 8, std::is_unsigned_v<T>);
    }
    bool ReadBitStream(BitStream& destination, uint32_t bitCount);
    bool ReadBitStream(BitStream& destination);
    // A 16-bit count, then that many bytes, into a buffer of outputSize bytes that always ends terminated.
    // A count that leaves no room for the terminator fails with the read-error flag set, the bytes unread.
    bool ReadCString(char* output, size_t outputSize);
    void AlignReadToByteBoundary();
    void IgnoreBits(uint32_t bitCount) { readOffset += bitCount; }
    void IgnoreBytes(uint32_t byteCount) { readOffset += byteCount * 8; }

    // Byte order and diagnostics.
    static bool DoEndianSwap() { return false; }
    static bool IsNetworkOrder();
    static bool IsBigEndian() { return IsNetworkOrder(); }
    static void ReverseBytes(const uint8_t* source, uint8_t* destination, uint32_t length);
    static void ReverseBytesInPlace(uint8_t* buffer, uint32_t length);
    void PrintBits() const;
    void AssertStreamEmpty() const;

private:
    void FreeHeapBlock();
    bool CopyAlignedBytes(void* output, uint32_t byteCount);

    uint32_t numberOfBitsUsed = 0;
    uint32_t bitsAllocated = kInlineBytes * 8;
    uint32_t readOffset = 0;
    bool readError = false;
    uint8_t* data = nullptr;
    bool ownsData = true;
    uint8_t inlineBuffer[kInlineBytes];
};
