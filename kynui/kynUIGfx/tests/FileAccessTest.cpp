// The movie kit's files and images: the in-memory file under hostile offsets, the file opener's refusals and
// the image loader's routing between DDS files and UI images.
#include "kynUIGfx/UIImageSet.h"
#include "kynUIGfx/kynGFile.h"
#include "kynUIGfx/kynGFxFileOpener.h"
#include "kynUIGfx/kynGFxImageLoader.h"

#include "kynresmgr2/testing/ResMgrFileDouble.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

namespace
{
NiPointer<ResMgrFileData> Bytes(const std::string& text)
{
    return new ResMgrFileData(std::vector<uint8_t>(text.begin(), text.end()));
}

// Stands in for the UI images: it knows just the names a test puts in, and notes a request before
// the lookup, so misses are recorded too.
class RecordingImageSet : public UIImageSet
{
public:
    GFxImageResourcePtr GetImageResource(const char* name, GRenderer*) override
    {
        asked.push_back(name);
        return names.count(name) ? GFxImageResourcePtr(new GFxImageResource(NiTexturePtr())) : nullptr;
    }
    std::set<std::string> names;
    std::vector<std::string> asked;
};

// Puts a resource manager double behind a real interface table, so the opener's message travels
// its normal way.
struct FileAccess : ::testing::Test
{
    FileAccess()
    {
        table.RegisterInterface(&resources);
        // The capture is shared between tests, so lines left by an earlier one could satisfy a
        // Contains check.
        KynLogCapture::Get().Clear();
    }
    // Members are destroyed in reverse order, resources before table, so the table is reset while
    // the double it was given still exists.
    ~FileAccess() override { table.Reset(); }

    KYNInterfaceTable table;
    ResMgrFileDouble resources{"fixtures/"};
};
} // namespace

TEST(kynGFile, SeeksStayInsideTheFileWhateverTheOffset)
{
    struct Case
    {
        int32_t offset, origin, position;
    };
    // Each seek starts from position 2 in ten bytes, and an offset from the end counts backwards:
    // 3 gives 10 - 3 = 7, and -5 gives 15, held to 10. INT_MAX from the current place and INT_MIN
    // from the end would overflow if the sum were made in 32 bits.
    const Case cases[] = {
        {4, GFile::Seek_Set, 4},
        {-3, GFile::Seek_Set, 0},
        {11, GFile::Seek_Set, 10},
        {INT_MAX, GFile::Seek_Set, 10},
        {INT_MIN, GFile::Seek_Set, 0},
        {-20, GFile::Seek_Cur, 0},
        {INT_MAX, GFile::Seek_Cur, 10},
        {0, GFile::Seek_End, 10},
        {3, GFile::Seek_End, 7},
        {-5, GFile::Seek_End, 10},
        {INT_MIN, GFile::Seek_End, 10},
        {40, GFile::Seek_End, 0},
        {4, 9, 2}, // an origin the kit does not have leaves the place as it was
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.origin));
        // A new file for each case, because the read below runs to the end.
        kynGFile file("ten.bin", Bytes("0123456789"));
        file.Seek(2, GFile::Seek_Set);
        EXPECT_EQ(c.position, file.Seek(c.offset, c.origin));
        EXPECT_EQ(c.position, file.Tell());
        EXPECT_EQ(10 - c.position, file.BytesAvailable());
        uint8_t buffer[16] = {};
        // Asks for more than is left: after a seek to 4, six bytes come back, "456789".
        EXPECT_EQ(10 - c.position, file.Read(buffer, 16));
        EXPECT_EQ(std::string("0123456789").substr(static_cast<size_t>(c.position)),
                  std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(10 - c.position)));
        EXPECT_EQ(0, file.BytesAvailable());
    }
    kynGFile file("ten.bin", Bytes("0123456789"));
    // 64-bit seeks answer the same places.
    EXPECT_EQ(7, file.LSeek(3, GFile::Seek_End));
    EXPECT_EQ(7, file.LTell());
    // The low 32 bits of 2^40 are zero, so a narrowed offset would land at 0 instead of 10.
    EXPECT_EQ(10, file.LSeek(int64_t(1) << 40, GFile::Seek_Set));
}

TEST(kynGFile, ReadsAndSkipsNoMoreThanRemains)
{
    kynGFile file("ten.bin", Bytes("0123456789"));
    uint8_t buffer[8] = {};
    EXPECT_EQ(0, file.Read(buffer, -4));
    EXPECT_EQ(0, file.SkipBytes(-4));
    EXPECT_EQ(3, file.Read(buffer, 3));
    EXPECT_EQ(5, file.SkipBytes(5));
    // 3 read and 5 skipped leave 2 of the 10, so a skip of 50 moves by 2.
    EXPECT_EQ(2, file.SkipBytes(50));
    EXPECT_EQ(0, file.Read(buffer, 8));
    EXPECT_EQ(10, file.GetLength());
    EXPECT_EQ(10, file.LGetLength());
    EXPECT_EQ(0, file.GetErrorCode());
    EXPECT_FALSE(file.IsWritable());
    EXPECT_TRUE(file.Flush());
    EXPECT_STREQ("ten.bin", file.GetFilePath());
}

TEST(kynGFile, RefusesWritingAndReadsNothingOnceClosed)
{
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    kynGFile file("ui/login.gfx", Bytes("abc"));
    ASSERT_TRUE(file.IsValid());
    EXPECT_EQ(0, file.Write(reinterpret_cast<const uint8_t*>("x"), 1));
    EXPECT_FALSE(file.ChangeSize(1));
    // The file can be its own source here because the refusal looks at neither argument.
    EXPECT_EQ(0, file.CopyFromStream(&file, 1));
    EXPECT_TRUE(log.Contains(u"Trying to Write() on kynGFile ui/login.gfx", 3));
    EXPECT_TRUE(log.Contains(u"Trying to ChangeSize() on kynGFile ui/login.gfx", 3));
    EXPECT_TRUE(log.Contains(u"Trying to CopyFromStream() on kynGFile ui/login.gfx", 3));
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsValid());
    uint8_t buffer[4] = {};
    EXPECT_EQ(0, file.Read(buffer, 3));
    // The message still carries the path, so closing must not discard it.
    EXPECT_TRUE(log.Contains(u"Whoa, trying to Read() a kynGFile that is invalid: ui/login.gfx", 3));
    EXPECT_FALSE(kynGFile("empty", Bytes("")).IsValid());
    EXPECT_FALSE(kynGFile("none", nullptr).IsValid());
    // The bytes are there, but a null path makes DataOf return null, which leaves the file
    // invalid.
    EXPECT_FALSE(kynGFile(nullptr, Bytes("abc")).IsValid());
}

TEST_F(FileAccess, OpenerServesWholeFilesAndRefusesMissingAndEmptyOnes)
{
    resources.files["ui/hud.gfx"] = "movie";
    resources.files["ui/empty.gfx"] = "";
    NiPointer<kynGFxFileOpener> opener = new kynGFxFileOpener(table);
    // The call goes through the base type, which accepts the url alone; the override takes three
    // arguments and ignores the last two.
    GFilePtr file = static_cast<GFxFileOpener&>(*opener).OpenFile("ui/hud.gfx");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(5, file->GetLength());
    EXPECT_EQ(0, file->Tell());
    EXPECT_EQ(nullptr, static_cast<GFxFileOpener&>(*opener).OpenFile("ui/empty.gfx"));
    EXPECT_EQ(nullptr, static_cast<GFxFileOpener&>(*opener).OpenFile("ui/missing.gfx"));
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"File Failed to Open ui/empty.gfx\n", 3));
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"File Failed to Open ui/missing.gfx\n", 3));
}

TEST_F(FileAccess, ImageLoaderSendsDDSFilesToTheOpenerAndOtherNamesToTheImageSet)
{
    RecordingImageSet images;
    images.names = {"avatar1", ".dds"};
    NiPointer<kynGFxImageLoader> loader =
        new kynGFxImageLoader(new kynGFxFileOpener(table), nullptr, &images);

    GFxImageResourcePtr icon = loader->LoadImage("img://icon.DDS");
    EXPECT_EQ(nullptr, icon);
    // The suffix matches in either case, but the name is passed on as written: the double is asked
    // for icon.DDS, and that request fails.
    EXPECT_EQ((std::vector<std::string>{"icon.DDS"}), resources.opened);
    icon = loader->LoadImage("file://icon.dds");
    ASSERT_NE(nullptr, icon);
    ASSERT_NE(nullptr, icon->GetImage());
    EXPECT_EQ(2u, icon->GetImage()->GetWidth());
    EXPECT_EQ(255, icon->GetImage()->GetTexel(0, 0)[0]); // the fixture's top left texel is red
    EXPECT_TRUE(KynLogCapture::Get().Contains(u".dds file failed to open or is null icon.DDS\n", 3));

    // Four characters are no DDS file name: ".dds" alone is a UI image.
    EXPECT_NE(nullptr, loader->LoadImage("img://.dds"));
    EXPECT_NE(nullptr, loader->LoadImage("img://avatar1"));
    KynLogCapture::Get().Clear();
    EXPECT_EQ(nullptr, loader->LoadImage("img://avatar2"));
    // An unknown UI image is a silent null, unlike a DDS file that fails to open.
    EXPECT_TRUE(KynLogCapture::Get().lines.empty());
    EXPECT_EQ((std::vector<std::string>{".dds", "avatar1", "avatar2"}), images.asked);
    // No "//": no image, and nobody is asked.
    EXPECT_EQ(nullptr, loader->LoadImage("avatar1"));
    EXPECT_EQ(nullptr, loader->LoadImage(nullptr));
    EXPECT_EQ(3u, images.asked.size());
    // Still just icon.DDS and icon.dds: neither the UI image names nor the urls without "//"
    // reached the resource manager.
    EXPECT_EQ(2u, resources.opened.size());
}

TEST_F(FileAccess, AFileThatIsNoDDSImageGivesNoImage)
{
    // The text starts with the four magic bytes of a DDS file, "DDS ", but its 14 bytes are far
    // too few for the header that must follow, so opening succeeds and decoding fails.
    resources.files["bad.dds"] = "DDS not really";
    RecordingImageSet images;
    NiPointer<kynGFxImageLoader> loader =
        new kynGFxImageLoader(new kynGFxFileOpener(table), nullptr, &images);
    EXPECT_EQ(nullptr, loader->LoadImage("img://bad.dds"));
    // A DDS name that cannot be decoded does not fall back to the UI image set.
    EXPECT_TRUE(images.asked.empty());
}
