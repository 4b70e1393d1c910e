#include "kynutil/Md5.h"

#include <cstring>

namespace
{

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline uint32_t RotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // One loop per round keeps the round function out of the inner branch.
    auto step = [&](uint32_t f, int i, int g, int shift)
    {
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + x[g], shift);
        a = d;
        d = c;
        c = b;
        b = next;
    };
    for (int i = 0; i < 16; ++i)
        step((b & c) | (~b & d), i, i, kShift[0][i % 4]);
    for (int i = 16; i < 32; ++i)
        step((d & b) | (~d & c), i, (5 * i + 1) % 16, kShift[1][i % 4]);
    for (int i = 32; i < 48; ++i)
        step(b ^ c ^ d, i, (3 * i + 5) % 16, kShift[2][i % 4]);
    for (int i = 48; i < 64; ++i)
        step(c ^ (b | ~d), i, (7 * i) % 16, kShift[3][i % 4]);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void Md5Init(Md5Context& context)
{
    context.bitCount[0] = context.bitCount[1] = 0;
    context.state[0] = 0x67452301;
    context.state[1] = 0xEFCDAB89;
    context.state[2] = 0x98BADCFE;
    context.state[3] = 0x10325476;
}

void Md5Update(Md5Context& context, const uint8_t* bytes, int32_t length)
{
    if (length <= 0 || bytes == nullptr)
        return;
    const uint32_t count = static_cast<uint32_t>(length);
    uint32_t used = (context.bitCount[0] >> 3) & 63;
    const uint32_t low = context.bitCount[0] + (count << 3);
    if (low < context.bitCount[0])
        ++context.bitCount[1];
    context.bitCount[0] = low;
    context.bitCount[1] += count >> 29;

    uint32_t offset = 0;
    if (used != 0)
    {
        const uint32_t room = 64 - used;
        if (count < room)
        {
            std::memcpy(context.buffer + used, bytes, count);
            return;
        }
        std::memcpy(context.buffer + used, bytes, room);
        Transform(context.state, context.buffer);
        offset = room;
    }
    for (; offset + 64 <= count; offset += 64)
        Transform(context.state, bytes + offset);
    std::memcpy(context.buffer, bytes + offset, count - offset);
}

void Md5Final(Md5Context& context, uint8_t digest[16])
{
    // Padding works on a copy so that the caller's context stays as it was.
    Md5Context work = context;
    uint8_t lengthBytes[8];
    for (int i = 0; i < 4; ++i)
    {
        lengthBytes[i] = static_cast<uint8_t>(work.bitCount[0] >> (8 * i));
        lengthBytes[4 + i] = static_cast<uint8_t>(work.bitCount[1] >> (8 * i));
    }
    static const uint8_t kPadding[64] = {0x80};
    const uint32_t used = (work.bitCount[0] >> 3) & 63;
    const uint32_t padLength = used < 56 ? 56 - used : 120 - used;
    Md5Update(work, kPadding, static_cast<int32_t>(padLength));
    Md5Update(work, lengthBytes, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<uint8_t>(work.state[i] >> (8 * j));
}

void Md5ToHex(const uint8_t digest[16], char out[32])
{
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i)
    {
        out[i * 2] = kDigits[digest[i] >> 4];
        out[i * 2 + 1] = kDigits[digest[i] & 15];
    }
}
