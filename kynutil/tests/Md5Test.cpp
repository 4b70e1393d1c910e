/*
 * Checks the MD5 functions against published digests, against themselves with the input cut into
 * pieces, and against a second implementation kept here. A context goes through Md5Init, then any
 * number of Md5Update calls, then Md5Final, and Md5ToHex makes the digest comparable as text. Most
 * input lengths sit around the 64-byte block, where buffering and padding change course.
 */
#include "kynutil/Md5.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <string>

namespace
{

// Finishes a copy, so the caller's context can take more bytes afterwards. The buffer holds 32 hex
// digits and a terminating zero.
std::string HexOf(const Md5Context& context)
{
    Md5Context copy = context;
    uint8_t digest[16];
    Md5Final(copy, digest);
    char hex[33] = {};
    Md5ToHex(digest, hex);
    return hex;
}

std::string DigestOf(const std::string& text)
{
    Md5Context context;
    Md5Init(context);
    Md5Update(context, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
    return HexOf(context);
}

} // namespace

TEST(Md5Test, Rfc1321TestSuite)
{
    // The 62-character message needs a second block for its padding alone, since 62 + 1 + 8 = 71
    // bytes exceed 64; the 80-character one fills more than a block by itself.
    const struct
    {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.digest, DigestOf(c.message)) << '"' << c.message << '"';
}

TEST(Md5Test, PiecesOfAnySizeGiveTheDigestOfTheWhole)
{
    std::string message;
    for (int i = 0; i < 1000; ++i)
        message.push_back(static_cast<char>(i * 7 + 3));
    const std::string whole = DigestOf(message);
    // Pieces of 63 and 65 bytes shift the block boundary through the piece from call to call, 64
    // hits it each time, and 200 carries three whole blocks and 8 bytes over.
    for (size_t piece : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(200)})
    {
        Md5Context context;
        Md5Init(context);
        // Odd offsets also feed the compression function from unaligned bytes.
        for (size_t at = 0; at < message.size(); at += piece)
        {
            const size_t n = std::min(piece, message.size() - at);
            Md5Update(context, reinterpret_cast<const uint8_t*>(message.data()) + at,
                      static_cast<int32_t>(n));
        }
        EXPECT_EQ(whole, HexOf(context)) << "pieces of " << piece;
    }
}

TEST(Md5Test, NonPositiveLengthHashesNothingAndFinalLeavesTheContext)
{
    Md5Context context;
    Md5Init(context);
    const uint8_t bytes[] = {'a', 'b', 'c'};
    // A negative length has to be ignored, not converted to a huge unsigned count.
    Md5Update(context, bytes, -5);
    Md5Update(context, bytes, 0);
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", HexOf(context));

    Md5Update(context, bytes, 3);
    uint8_t digest[16];
    Md5Final(context, digest);
    // The second call must see the context as it was before the first: padding left behind by the
    // first would change this digest.
    Md5Final(context, digest);
    char hex[33] = {};
    Md5ToHex(digest, hex);
    EXPECT_STREQ("900150983cd24fb0d6963f7d28e17f72", hex);
}

namespace
{
// The digest's rounds as loops over the step tables, the way they are usually first written: the steps
// written out must give the same digest for every input.
std::string LoopedMd5(const std::vector<uint8_t>& bytes)
{
    static const int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    uint32_t sine[64];
    // Step i uses the integer part of |sin(i + 1)| * 2^32, with the angle in radians; i = 0 gives
    // 0xD76AA478.
    for (int i = 0; i < 64; ++i)
        sine[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    std::vector<uint8_t> message = bytes;
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    message.push_back(0x80);
    // Leaves 8 bytes of the last block for the bit count. 55 bytes plus the 0x80 marker need no
    // zeros and give one block; 56 bytes are padded up to 120 and give two.
    while (message.size() % 64 != 56)
        message.push_back(0);
    for (int i = 0; i < 8; ++i)
        message.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    uint32_t h[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    for (size_t block = 0; block < message.size(); block += 64)
    {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = uint32_t(message[block + i * 4]) | uint32_t(message[block + i * 4 + 1]) << 8 |
                   uint32_t(message[block + i * 4 + 2]) << 16 | uint32_t(message[block + i * 4 + 3]) << 24;
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i)
        {
            uint32_t f;
            int g;
            // Each round of 16 steps mixes b, c and d differently and reads the words in another
            // order: step 16 starts at word 1, step 32 at word 5 and step 48 at word 0.
            if (i < 16)
                f = (b & c) | (~b & d), g = i;
            else if (i < 32)
                f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
            else if (i < 48)
                f = b ^ c ^ d, g = (3 * i + 5) % 16;
            else
                f = c ^ (b | ~d), g = (7 * i) % 16;
            const uint32_t sum = a + f + sine[i] + x[g];
            const int shift = shifts[i / 16][i % 4];
            // Rotates left. The shifts run from 4 to 23, so neither shift count reaches 32, which
            // would be undefined.
            const uint32_t next = b + ((sum << shift) | (sum >> (32 - shift)));
            a = d;
            d = c;
            c = b;
            b = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    uint8_t digest[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<uint8_t>(h[i] >> (8 * j));
    char hex[33] = {};
    Md5ToHex(digest, hex);
    return hex;
}
} // namespace

TEST(Md5Test, TheWrittenOutRoundsGiveTheDigestOfTheLoopedOnes)
{
    uint32_t seed = 7;
    // 55 and 56 lie on either side of the length where padding spills into another block; 65537 is
    // 1024 blocks and one byte.
    for (size_t length : {size_t{0}, size_t{1}, size_t{55}, size_t{56}, size_t{63}, size_t{64}, size_t{65},
                          size_t{1000}, size_t{65537}})
    {
        std::vector<uint8_t> bytes(length);
        for (uint8_t& b : bytes)
        {
            // The fixed seed makes each run use the same bytes. The top byte is taken because the
            // low bits of such a generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            b = static_cast<uint8_t>(seed >> 24);
        }
        Md5Context context;
        Md5Init(context);
        Md5Update(context, bytes.data(), static_cast<int32_t>(bytes.size()));
        uint8_t digest[16];
        Md5Final(context, digest);
        char hex[33] = {};
        Md5ToHex(digest, hex);
        EXPECT_EQ(std::string(hex), LoopedMd5(bytes)) << length;
    }
}
