#include "kynutil/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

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
    Md5Update(context, bytes, -5);
    Md5Update(context, bytes, 0);
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", HexOf(context));

    Md5Update(context, bytes, 3);
    uint8_t digest[16];
    Md5Final(context, digest);
    Md5Final(context, digest);
    char hex[33] = {};
    Md5ToHex(digest, hex);
    EXPECT_STREQ("900150983cd24fb0d6963f7d28e17f72", hex);
}
