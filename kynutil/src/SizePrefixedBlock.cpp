#include "kynutil/SizePrefixedBlock.h"

namespace
{

bool WriteInt32(FILE* file, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16),
                                    static_cast<unsigned char>(bits >> 24)};
    // The C library may take the bytes into its buffer and only note the failed write in the error flag.
    return std::fwrite(bytes, 1, sizeof(bytes), file) == sizeof(bytes) && std::ferror(file) == 0;
}

// The file position as the format's signed 32-bit offset; false when the file cannot tell it or it lies past
// what the offset holds.
bool Position(FILE* file, int32_t& position)
{
    const long at = std::ftell(file);
    if (at < 0 || at > INT32_MAX)
        return false;
    position = static_cast<int32_t>(at);
    return true;
}

} // namespace

SizePrefixedBlock::SizePrefixedBlock(FILE* file) : mFile(file)
{
    if (mFile == nullptr)
        return;
    mOk = Position(mFile, mOffset);
    mOk = WriteInt32(mFile, 0) && mOk;
}

bool SizePrefixedBlock::Finish()
{
    if (mFile == nullptr)
        return mOk;
    // The error flag stays set from a failed write of the block's body too: the block is only whole when
    // everything in it reached the file.
    int32_t end = 0;
    bool ok = mOk && std::ferror(mFile) == 0 && Position(mFile, end);
    if (ok)
    {
        const int64_t counted = int64_t{end} - (int64_t{mOffset} + 4);
        const int32_t size = counted < 0 ? 0 : static_cast<int32_t>(counted);
        ok = std::fseek(mFile, mOffset, SEEK_SET) == 0 && WriteInt32(mFile, size);
    }
    ok = std::fseek(mFile, 0, SEEK_END) == 0 && ok;
    mFile = nullptr;
    mOffset = 0;
    mOk = ok;
    return ok;
}
