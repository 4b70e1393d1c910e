#pragma once

#include <cstdint>
#include <cstdio>

// A block of a binary file that starts with its own size: a 4-byte little-endian signed count of the bytes
// written between the constructor and Finish.
class SizePrefixedBlock
{
public:
    // The file is not owned; a null file makes a block that does nothing.
    explicit SizePrefixedBlock(FILE* file);
    SizePrefixedBlock(const SizePrefixedBlock&) = delete;
    SizePrefixedBlock& operator=(const SizePrefixedBlock&) = delete;

    // Writes the size into the placeholder and leaves the file position at the end of the file.
    void Finish();

private:
    FILE* mFile;
    int32_t mOffset = 0;
};
