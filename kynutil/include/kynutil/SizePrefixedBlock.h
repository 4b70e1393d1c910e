#pragma once

#include <cstdint>
#include <cstdio>

// A block of a binary file that starts with its own size: a 4-byte little-endian signed count of the bytes
// written between the constructor and Finish.
class SizePrefixedBlock
{
public:
    // The file is not owned; a null file makes a block that does nothing. The file must be able to seek back
    // to the size field.
    explicit SizePrefixedBlock(FILE* file);
    SizePrefixedBlock(const SizePrefixedBlock&) = delete;
    SizePrefixedBlock& operator=(const SizePrefixedBlock&) = delete;

    // Writes the size into the placeholder and leaves the file position at the end of the file. False when
    // the placeholder, the size or any write in between did not reach the file (its error flag is set), or
    // the file could not tell or seek its position
    // (a size written at the wrong place would misplace every later block for the reader); a saver then
    // discards the file.
    bool Finish();

private:
    FILE* mFile;
    int32_t mOffset = 0;
    bool mOk = true;
};
