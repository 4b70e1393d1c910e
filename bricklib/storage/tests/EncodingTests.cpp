/*
 * Checks the byte-level helpers: text encodings, Base64, CRC-32, the clocks, reading a file whole
 * and opening a host file by a wide path. Most tests compare results with byte sequences or
 * numbers written out by hand, and the checksum also with zlib. Output strings often start as
 * "stale", which shows whether a call replaces, empties or keeps what was there. Reading a file
 * whole runs on the memory volume, while opening by name creates and removes a real file.
 */
#include "StorageFixture.h"

#include "bricklib/Base64.h"
#include "bricklib/Crc32.h"
#include "bricklib/LibraryClock.h"
#include "bricklib/ReadWholeFile.h"
#include "bricklib/SystemInformation.h"
#include "bricklib/TextEncoding.h"

#include <zlib.h>

namespace BrikTest
{
namespace
{

// The length is passed along because encoded text may contain zero bytes, at which a plain C
// string would end.
std::string Bytes(const BRIK::AString& s)
{
    return std::string(s.GetBuffer(), s.GetLength());
}

TEST(TextEncodingTest, RoundTripsWithSurrogatePairsInEveryEncoding)
{
    // The characters take one, two, three and four bytes in UTF-8, and the last kind takes two
    // units in UTF-16.
    const String text(u"Brick \u00e9\u20ac \U0001F9F1 end");
    for (int32_t encoding :
         {BRIK::kTextEncodingUtf8, BRIK::kTextEncodingUtf16BigEndian, BRIK::kTextEncodingUtf16LittleEndian})
    {
        BRIK::AString bytes;
        BRIK::EncodeText(bytes, encoding, text, 0, String::kToEnd);
        String back;
        // DecodeText counts code units, not bytes. The 15 units of this text take 30 bytes in
        // UTF-16, so 15 must be passed there, while UTF-8 passes its byte length.
        const uint32_t count =
            encoding == BRIK::kTextEncodingUtf8 ? bytes.GetLength() : bytes.GetLength() / 2;
        BRIK::DecodeText(back, encoding, bytes.GetBuffer(), count);
        EXPECT_EQ(Text(text), Text(back)) << encoding;
    }
    BRIK::AString utf8;
    // Start and count are in UTF-16 units. Units 6 to 10 are the accented letter, the euro sign, a
    // space and both halves of the pair, giving 2 + 3 + 1 + 4 = 10 bytes.
    BRIK::EncodeText(utf8, BRIK::kTextEncodingUtf8, text, 6, 5);
    EXPECT_EQ("\xc3\xa9\xe2\x82\xac \xf0\x9f\xa7\xb1", Bytes(utf8));
    // A range that cuts the pair leaves a lone surrogate.
    BRIK::EncodeText(utf8, BRIK::kTextEncodingUtf8, text, 6, 4);
    EXPECT_EQ("\xc3\xa9\xe2\x82\xac \xef\xbf\xbd", Bytes(utf8));
    BRIK::AString big;
    BRIK::EncodeText(big, BRIK::kTextEncodingUtf16BigEndian, String(u"A\u20ac"), 0, 2);
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // string at once.
    EXPECT_EQ(std::string("\x00\x41\x20\xac", 4), Bytes(big));
}

TEST(TextEncodingTest, UnknownEncodingsAndEmptyRangesGiveEmptyText)
{
    BRIK::AString out("stale");
    // 3 is an encoding the functions do not know. The output is emptied, so a caller does not see
    // old text.
    BRIK::EncodeText(out, 3, String(u"abc"), 0, 3);
    EXPECT_EQ("", Bytes(out));
    // A start at the end of the text gives an empty range; below, a count of 100 from unit 1 is
    // cut to the two units left.
    BRIK::EncodeText(out, BRIK::kTextEncodingUtf8, String(u"abc"), 3, 1);
    EXPECT_EQ("", Bytes(out));
    BRIK::EncodeText(out, BRIK::kTextEncodingUtf8, String(u"abc"), 1, 100);
    EXPECT_EQ("bc", Bytes(out));
    String wide(u"stale");
    BRIK::DecodeText(wide, 3, "abc", 3);
    EXPECT_EQ(u"", Text(wide));
}

TEST(TextEncodingTest, MalformedInputBecomesReplacementCharacters)
{
    struct Case
    {
        std::string bytes;
        std::u16string text;
    };
    // Some literals are split in two because a hex escape takes every hex digit that follows:
    // without the split, b or A would become part of the escape.
    const Case cases[] = {
        {"a\xff"
         "b",
         u"a\ufffdb"}, // a byte that starts nothing
        {"\xe2\x82"
         "A",
         u"\ufffdA"},                                      // a cut sequence counts once
        {"\xc0\xaf", u"\ufffd\ufffd"},                     // overlong form
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},           // an encoded surrogate
        {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"}, // above U+10FFFF
        {"\xe2\x82\xac", u"\u20ac"},
    };
    // E2 82 is a valid beginning of a sequence, so the two bytes give one mark. In the overlong,
    // surrogate and out-of-range rows the first two bytes can never begin a character, so each
    // byte gives its own mark.
    for (const Case& c : cases)
    {
        String decoded;
        BRIK::DecodeText(decoded, BRIK::kTextEncodingUtf8, c.bytes.data(),
                         static_cast<uint32_t>(c.bytes.size()));
        EXPECT_EQ(c.text, Text(decoded)) << c.bytes.size();
    }
    // A lone surrogate cannot be written as UTF-8.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00};
    BRIK::AString bytes;
    // The array has no terminating zero, so its length is given. Both halves are alone: D800 is
    // followed by y, and DC00 stands without a high half before it.
    BRIK::EncodeText(bytes, BRIK::kTextEncodingUtf8, String(lone, 4), 0, 4);
    EXPECT_EQ("x\xef\xbf\xbdy\xef\xbf\xbd", Bytes(bytes));
}

TEST(TextEncodingTest, CodePagesAreLatinOne)
{
    BRIK::AString narrow;
    // The euro sign has no place in Latin-1 and becomes a question mark, while each accented
    // letter becomes the single byte E9.
    BRIK::ToCodePage(narrow, String(u"\u00e9t\u00e9\u20ac"), 0, 4, BRIK::GetCodePageSetting().codePage);
    EXPECT_EQ("\xe9t\xe9?", Bytes(narrow));
    String wide;
    BRIK::FromCodePage(wide, "\xe9t", 2, BRIK::GetCodePageSetting().codePage);
    EXPECT_EQ(u"\u00e9t", Text(wide));
}

TEST(Base64Test, PaddingForZeroToFourBytes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& [input, expected] : cases)
    {
        BRIK::AString out("stale");
        EXPECT_TRUE(BRIK::EncodeBase64(input.data(), static_cast<uint32_t>(input.size()), out));
        EXPECT_EQ(expected, Bytes(out));
        // Every started group of three bytes gives four characters, so the four bytes of "foob"
        // give eight.
        EXPECT_EQ(expected.size(), BRIK::Base64EncodedLength(input.size()));
    }
}

TEST(Base64Test, SizesBeyondFourGiBAreComputedAndRefused)
{
    const uint64_t kGiB = 1024ull * 1024 * 1024;
    // 3221225469 bytes are 1073741823 full groups, hence 4294967292 characters. One more byte
    // starts another group and gives 4294967296, which no longer fits in 32 bits.
    const std::pair<uint64_t, uint64_t> sizes[] = {
        {3 * kGiB + kGiB / 2, 5010795180ull}, // 3.5 GiB
        {3221225469ull, 4294967292ull},       // the largest input whose text a byte string holds
        {3221225470ull, 4294967296ull},       // one more byte wraps a 32-bit size to 0
        {0xFFFFFFFFull, 5726623060ull},
    };
    for (const auto& [count, length] : sizes)
        EXPECT_EQ(length, BRIK::Base64EncodedLength(count)) << count;

    // Refused before any byte is read, so a one-byte buffer stands in for the gigabytes.
    const char one = 'x';
    for (uint32_t count : {3221225470u, static_cast<uint32_t>(3 * kGiB + kGiB / 2), 0xFFFFFFFFu})
    {
        BRIK::AString out("stale");
        EXPECT_FALSE(BRIK::EncodeBase64(&one, count, out)) << count;
        EXPECT_EQ(0u, out.GetLength());
    }
}

TEST(Crc32Test, MatchesTheStandardCheckValueAndZlib)
{
    const char check[] = "123456789";
    // The array also holds a terminating zero; the count of 9 leaves it out of the checksum.
    EXPECT_EQ(0xCBF43926u, BRIK::UpdateCrc32(0, check, 9));
    EXPECT_EQ(0x77073096u, BRIK::Crc32Table()[1]);
    std::string data(10000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31 + 7);
    // The result of the first part is the start value for the second, so data can arrive in
    // pieces. zlib computes the same bytes in one call.
    const uint32_t ours =
        BRIK::UpdateCrc32(BRIK::UpdateCrc32(0, data.data(), 4000), data.data() + 4000, 6000);
    EXPECT_EQ(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), 10000)), ours);
}

TEST(ClockTest, ClocksAgreeAndNeverGoBack)
{
    const uint64_t micro = BRIK::GetMicroseconds();
    const uint64_t milli = BRIK::GetMilliseconds();
    // The microseconds are read first, so they should not be ahead; the extra millisecond allows
    // for rounding between the two clocks.
    EXPECT_LE(micro / 1000, milli + 1);
    EXPECT_GE(BRIK::GetMicroseconds(), micro);
    EXPECT_TRUE(BRIK::GetSystemInformation().isNt);
    EXPECT_GT(BRIK::GetSystemInformation().majorVersion, 0u);
}

using ReadWholeFileTest = MemoryVolumeTest;

TEST_F(ReadWholeFileTest, ReadsTheReportedSizeAndKeepsTheTextOnFailure)
{
    RefPointer<File> file = MakeFile("whole", "file bytes");
    // Reading starts at the current position, so the handle must go back to the beginning first.
    ASSERT_TRUE(file->Seek(0));
    BRIK::AString out;
    ASSERT_TRUE(BRIK::ReadWholeFile(*file, out));
    EXPECT_EQ("file bytes", Bytes(out));
    // From the end nothing can be read: the text stays.
    EXPECT_FALSE(BRIK::ReadWholeFile(*file, out));
    EXPECT_EQ("file bytes", Bytes(out));
}

} // namespace
} // namespace BrikTest

#include "bricklib/OpenFileByName.h"

#include <unistd.h>

namespace BrikTest
{
namespace
{

TEST(OpenFileByNameTest, WidePathsReachTheHostAsUtf8)
{
    EXPECT_EQ(nullptr, BRIK::OpenFileByName(String(), "wb"));
    // The process id keeps runs at the same time apart. The accented letter is given as its UTF-8
    // bytes, so a path passed on in another encoding would name another file.
    const std::string host = ::testing::TempDir() + "brik_\xc3\xa9_" + std::to_string(::getpid()) + ".txt";
    String wide;
    BRIK::DecodeText(wide, BRIK::kTextEncodingUtf8, host.data(), static_cast<uint32_t>(host.size()));
    std::FILE* file = BRIK::OpenFileByName(wide, "wb");
    ASSERT_NE(nullptr, file);
    std::fclose(file);
    // The narrow path is used here, to check that the host knows the file under these very bytes.
    EXPECT_EQ(0, ::access(host.c_str(), F_OK));
    std::remove(host.c_str());
}

} // namespace
} // namespace BrikTest
