/*
 * Computes MD5 digests over data that arrives in pieces. Md5Init must come first; Md5Update may
 * follow any number of times, and Md5Final gives the digest of what was added so far. The context
 * carries the four state words, the message length in bits and a buffer for an incomplete block,
 * whose fill level is worked out from the length. Whole blocks go straight from the input to
 * Transform without passing through the buffer.
 */
#include "kynutil/Md5.h"

#include <bit>
#include <cstring>

namespace
{

// One constant per step, used in this order; a changed or swapped entry alters the digests.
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
// n must lie between 1 and 31, since a shift by 32 would be undefined. The steps below use 4 to
// 23.
inline uint32_t RotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// The round functions in the forms that need one operation fewer than their textbook ones.
inline uint32_t F(uint32_t b, uint32_t c, uint32_t d)
{
    // Each bit of b chooses: where it is 1 the result is c, as d ^ c ^ d leaves c, and where it is
    // 0 the result is d.
    return d ^ (b & (c ^ d));
}
// The two terms share no bit, so their sum is their union; the second does not wait for b, the newest word.
inline uint32_t G(uint32_t b, uint32_t c, uint32_t d)
{
    return (c & ~d) + (b & d);
}
inline uint32_t H(uint32_t b, uint32_t c, uint32_t d)
{
    return b ^ c ^ d;
}
inline uint32_t I(uint32_t b, uint32_t c, uint32_t d)
{
    return c ^ (b | ~d);
}

// The 64 steps written out: each its own word, constant and shift, with no table look-up or register
// rotation at run time.
// The word and the constant are added first: they do not wait for the step before.
#define KYN_MD5_STEP(f, a, b, c, d, word, sine, shift)                                                       \
    a += (word) + (sine);                                                                                    \
    a += f(b, c, d);                                                                                         \
    a = b + RotateLeft(a, shift)

// The message words are little-endian: on such a processor one plain load each.
inline uint32_t Word(const uint8_t* at)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        uint32_t word;
        // The input pointer may have any alignment, so the word is copied rather than read through
        // a cast pointer. Bytes 01 02 03 04 give 0x04030201 on either branch.
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    else
    {
        return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    }
}

// One block, with the state words as the caller holds them.
[[gnu::always_inline]] inline void Block(uint32_t& sa, uint32_t& sb, uint32_t& sc, uint32_t& sd,
                                         const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = Word(block + i * 4);
    // The steps work on copies because the old state is needed again for the sums at the end.
    uint32_t a = sa, b = sb, c = sc, d = sd;

    // The first sixteen steps take the words in order. The roles of the variables rotate instead
    // of their values: a, d, c and b are updated in turn, and after four steps the naming is back
    // where it began.
    KYN_MD5_STEP(F, a, b, c, d, x[0], kSine[0], 7);
    KYN_MD5_STEP(F, d, a, b, c, x[1], kSine[1], 12);
    KYN_MD5_STEP(F, c, d, a, b, x[2], kSine[2], 17);
    KYN_MD5_STEP(F, b, c, d, a, x[3], kSine[3], 22);
    KYN_MD5_STEP(F, a, b, c, d, x[4], kSine[4], 7);
    KYN_MD5_STEP(F, d, a, b, c, x[5], kSine[5], 12);
    KYN_MD5_STEP(F, c, d, a, b, x[6], kSine[6], 17);
    KYN_MD5_STEP(F, b, c, d, a, x[7], kSine[7], 22);
    KYN_MD5_STEP(F, a, b, c, d, x[8], kSine[8], 7);
    KYN_MD5_STEP(F, d, a, b, c, x[9], kSine[9], 12);
    KYN_MD5_STEP(F, c, d, a, b, x[10], kSine[10], 17);
    KYN_MD5_STEP(F, b, c, d, a, x[11], kSine[11], 22);
    KYN_MD5_STEP(F, a, b, c, d, x[12], kSine[12], 7);
    KYN_MD5_STEP(F, d, a, b, c, x[13], kSine[13], 12);
    KYN_MD5_STEP(F, c, d, a, b, x[14], kSine[14], 17);
    KYN_MD5_STEP(F, b, c, d, a, x[15], kSine[15], 22);

    // From here the word index starts at 1 and grows by 5 modulo 16: 1, 6, 11, 0 and so on.
    KYN_MD5_STEP(G, a, b, c, d, x[1], kSine[16], 5);
    KYN_MD5_STEP(G, d, a, b, c, x[6], kSine[17], 9);
    KYN_MD5_STEP(G, c, d, a, b, x[11], kSine[18], 14);
    KYN_MD5_STEP(G, b, c, d, a, x[0], kSine[19], 20);
    KYN_MD5_STEP(G, a, b, c, d, x[5], kSine[20], 5);
    KYN_MD5_STEP(G, d, a, b, c, x[10], kSine[21], 9);
    KYN_MD5_STEP(G, c, d, a, b, x[15], kSine[22], 14);
    KYN_MD5_STEP(G, b, c, d, a, x[4], kSine[23], 20);
    KYN_MD5_STEP(G, a, b, c, d, x[9], kSine[24], 5);
    KYN_MD5_STEP(G, d, a, b, c, x[14], kSine[25], 9);
    KYN_MD5_STEP(G, c, d, a, b, x[3], kSine[26], 14);
    KYN_MD5_STEP(G, b, c, d, a, x[8], kSine[27], 20);
    KYN_MD5_STEP(G, a, b, c, d, x[13], kSine[28], 5);
    KYN_MD5_STEP(G, d, a, b, c, x[2], kSine[29], 9);
    KYN_MD5_STEP(G, c, d, a, b, x[7], kSine[30], 14);
    KYN_MD5_STEP(G, b, c, d, a, x[12], kSine[31], 20);

    // The word index starts at 5 and grows by 3 modulo 16: 5, 8, 11, 14, 1.
    KYN_MD5_STEP(H, a, b, c, d, x[5], kSine[32], 4);
    KYN_MD5_STEP(H, d, a, b, c, x[8], kSine[33], 11);
    KYN_MD5_STEP(H, c, d, a, b, x[11], kSine[34], 16);
    KYN_MD5_STEP(H, b, c, d, a, x[14], kSine[35], 23);
    KYN_MD5_STEP(H, a, b, c, d, x[1], kSine[36], 4);
    KYN_MD5_STEP(H, d, a, b, c, x[4], kSine[37], 11);
    KYN_MD5_STEP(H, c, d, a, b, x[7], kSine[38], 16);
    KYN_MD5_STEP(H, b, c, d, a, x[10], kSine[39], 23);
    KYN_MD5_STEP(H, a, b, c, d, x[13], kSine[40], 4);
    KYN_MD5_STEP(H, d, a, b, c, x[0], kSine[41], 11);
    KYN_MD5_STEP(H, c, d, a, b, x[3], kSine[42], 16);
    KYN_MD5_STEP(H, b, c, d, a, x[6], kSine[43], 23);
    KYN_MD5_STEP(H, a, b, c, d, x[9], kSine[44], 4);
    KYN_MD5_STEP(H, d, a, b, c, x[12], kSine[45], 11);
    KYN_MD5_STEP(H, c, d, a, b, x[15], kSine[46], 16);
    KYN_MD5_STEP(H, b, c, d, a, x[2], kSine[47], 23);

    // The word index starts at 0 and grows by 7 modulo 16: 0, 7, 14, 5.
    KYN_MD5_STEP(I, a, b, c, d, x[0], kSine[48], 6);
    KYN_MD5_STEP(I, d, a, b, c, x[7], kSine[49], 10);
    KYN_MD5_STEP(I, c, d, a, b, x[14], kSine[50], 15);
    KYN_MD5_STEP(I, b, c, d, a, x[5], kSine[51], 21);
    KYN_MD5_STEP(I, a, b, c, d, x[12], kSine[52], 6);
    KYN_MD5_STEP(I, d, a, b, c, x[3], kSine[53], 10);
    KYN_MD5_STEP(I, c, d, a, b, x[10], kSine[54], 15);
    KYN_MD5_STEP(I, b, c, d, a, x[1], kSine[55], 21);
    KYN_MD5_STEP(I, a, b, c, d, x[8], kSine[56], 6);
    KYN_MD5_STEP(I, d, a, b, c, x[15], kSine[57], 10);
    KYN_MD5_STEP(I, c, d, a, b, x[6], kSine[58], 15);
    KYN_MD5_STEP(I, b, c, d, a, x[13], kSine[59], 21);
    KYN_MD5_STEP(I, a, b, c, d, x[4], kSine[60], 6);
    KYN_MD5_STEP(I, d, a, b, c, x[11], kSine[61], 10);
    KYN_MD5_STEP(I, c, d, a, b, x[2], kSine[62], 15);
    KYN_MD5_STEP(I, b, c, d, a, x[9], kSine[63], 21);

    // Adding the result to the incoming state chains the blocks, so each one depends on those
    // before it. The sums wrap modulo 2^32 as the algorithm requires.
    sa += a;
    sb += b;
    sc += c;
    sd += d;
}

// Whole blocks one after the other; the state words stay in registers from one block to the next.
void Transform(uint32_t state[4], const uint8_t* blocks, uint32_t count)
{
    // Local copies let the compiler keep the state in registers, as it need not assume that the
    // block data overlaps them. A count of 0 leaves the state as it was.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (uint32_t i = 0; i < count; ++i)
        Block(a, b, c, d, blocks + i * 64);
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

#undef KYN_MD5_STEP

} // namespace

void Md5Init(Md5Context& context)
{
    // A length of zero also marks the buffer as empty, so its bytes need no clearing.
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
    // Bits divided by 8, modulo 64, is the number of bytes waiting in the buffer.
    uint32_t used = (context.bitCount[0] >> 3) & 63;
    const uint32_t low = context.bitCount[0] + (count << 3);
    // A sum smaller than before has wrapped, so one is carried into the high word. The shift by 3
    // also drops the top three bits of count, and these are added as count >> 29: a count of 2^29
    // bytes adds 0 below and 1 above.
    if (low < context.bitCount[0])
        ++context.bitCount[1];
    context.bitCount[0] = low;
    context.bitCount[1] += count >> 29;

    uint32_t offset = 0;
    if (used != 0)
    {
        // With 60 bytes waiting and 100 arriving, 4 complete the buffered block, one block of 64
        // is taken from the input and 32 are left for the buffer.
        const uint32_t room = 64 - used;
        if (count < room)
        {
            std::memcpy(context.buffer + used, bytes, count);
            return;
        }
        std::memcpy(context.buffer + used, bytes, room);
        Transform(context.state, context.buffer, 1);
        offset = room;
    }
    const uint32_t blocks = (count - offset) / 64;
    Transform(context.state, bytes + offset, blocks);
    offset += blocks * 64;
    // At most 63 bytes remain. They go to the start of the buffer, which is free by now, since a
    // waiting block has just been used up.
    std::memcpy(context.buffer, bytes + offset, count - offset);
}

void Md5Final(Md5Context& context, uint8_t digest[16])
{
    // Padding works on a copy so that the caller's context stays as it was.
    Md5Context work = context;
    // The length is saved before the padding goes in, because Md5Update counts the padding as
    // message too.
    uint8_t lengthBytes[8];
    for (int i = 0; i < 4; ++i)
    {
        lengthBytes[i] = static_cast<uint8_t>(work.bitCount[0] >> (8 * i));
        lengthBytes[4 + i] = static_cast<uint8_t>(work.bitCount[1] >> (8 * i));
    }
    static const uint8_t kPadding[64] = {0x80};
    const uint32_t used = (work.bitCount[0] >> 3) & 63;
    // Padding runs up to byte 56 of a block so that the 8 length bytes finish it: 10 waiting bytes
    // need 46. From 56 on there is no room, so it runs into the next block: 60 bytes need 60, and
    // 60 + 60 + 8 is 128. The range is 1 to 64, which kPadding covers.
    const uint32_t padLength = used < 56 ? 56 - used : 120 - used;
    Md5Update(work, kPadding, static_cast<int32_t>(padLength));
    Md5Update(work, lengthBytes, 8);
    // Each state word is written lowest byte first, so 0x67452301 becomes 01 23 45 67.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<uint8_t>(work.state[i] >> (8 * j));
}

// Writes exactly 32 lowercase digits, high half of each byte first, so 0xAF becomes "af". No
// terminating zero is added; a caller that wants a C string must add its own.
void Md5ToHex(const uint8_t digest[16], char out[32])
{
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i)
    {
        out[i * 2] = kDigits[digest[i] >> 4];
        out[i * 2 + 1] = kDigits[digest[i] & 15];
    }
}
