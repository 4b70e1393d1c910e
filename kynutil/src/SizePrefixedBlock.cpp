#include "kynutil/SizePrefixedBlock.h"

namespace
{

void WriteInt32(FILE* file, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16),
                                    static_cast<unsigned char>(bits >> 24)};
    std::fwrite(bytes, 1, sizeof(bytes), file);
}

} // namespace

SizePrefixedBlock::SizePrefixedBlock(FILE* file) : mFile(file)
{
    if (mFile == nullptr)
        return;
    mOffset = static_cast<int32_t>(std::ftell(mFile));
    WriteInt32(mFile, 0);
}

void SizePrefixedBlock::Finish()
{
    if (mFile == nullptr)
        return;
    int32_t size = static_cast<int32_t>(std::ftell(mFile)) - (mOffset + 4);
    if (size < 0)
        size = 0;
    std::fseek(mFile, mOffset, SEEK_SET);
    WriteInt32(mFile, size);
    std::fseek(mFile, 0, SEEK_END);
    mFile = nullptr;
    mOffset = 0;
}
