#pragma once

#include <cstdint>

// Incremental MD5 digest (RFC 1321) of the resource manager's downloaded files and pack entries.
struct Md5Context
{
    uint32_t bitCount[2]; // low word first
    uint32_t state[4];
    uint8_t buffer[64];
};

void Md5Init(Md5Context& context);
// A length of 0 or less hashes nothing.
void Md5Update(Md5Context& context, const uint8_t* bytes, int32_t length);
// The context is left as it is; start a new one for the next message.
void Md5Final(Md5Context& context, uint8_t digest[16]);
// Two lower-case hexadecimal digits per byte; writes no terminator.
void Md5ToHex(const uint8_t digest[16], char out[32]);
