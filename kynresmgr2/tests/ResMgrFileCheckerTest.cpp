/*
 * Checks how a file's bytes are judged current against a manifest and a table of earlier checks.
 * The fixture writes a manifest to disk, loads it, and gives it and the table to one checker. A
 * test can then seed the table before a check or read back what a check stored in it. The digest
 * function is pinned separately with known values.
 */
#include "kynresmgr2/ResMgrFileChecker.h"
#include "kynutil/KynQuickCheckTable.h"
#include "kynutil/ResourceManifest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A manifest listing fixtures/res/scripts/hello.lua under a hash that its bytes do not have.
class FileCheckerTest : public ::testing::Test
{
protected:
    FileCheckerTest()
    {
        const std::string manifestPath =
            (std::filesystem::temp_directory_path() / ("kynresmgr2-manifest-" + std::to_string(getpid())))
                .string();
        // The unnamed stream closes at the end of this statement, so the manifest is on disk
        // before LoadFile opens it.
        std::ofstream(manifestPath) << "[version]\n1,1.0\n[files]\nclient/res/scripts/hello.lua,15,"
                                    << kListed << ",0,a,b\n";
        EXPECT_TRUE(manifest.LoadFile(manifestPath.c_str(), nullptr));
        std::filesystem::remove(manifestPath);
    }
    bool IsCurrent(const std::string& relative, const std::string& content)
    {
        return checker.IsCurrent(relative, "fixtures/res/" + relative,
                                 reinterpret_cast<const uint8_t*>(content.data()), content.size());
    }

    static constexpr const char* kListed = "0123456789abcdef0123456789abcdef";
    const std::string hello = "print(\"hello\")\n";
    ResourceManifest manifest;
    KynQuickCheckTable quickCheck;
    // Members are built in declaration order, so this must stay below the manifest and the table
    // it is given.
    ResMgrFileChecker checker{&manifest, quickCheck};
};
} // namespace

TEST_F(FileCheckerTest, AnUnlistedFileIsCurrentAndAListedOneIsHashed)
{
    EXPECT_TRUE(IsCurrent("ui/login.txt", "english\n"));
    EXPECT_FALSE(IsCurrent("scripts/hello.lua", hello));
    std::string hash;
    ASSERT_TRUE(quickCheck.GetHash("scripts/hello.lua", hash));
    // The table holds the digest of the bytes, not the listed one, although the check failed.
    EXPECT_EQ(hash,
              ResMgrFileChecker::HashText(reinterpret_cast<const uint8_t*>(hello.data()), hello.size()));
}

TEST_F(FileCheckerTest, AMatchingQuickCheckRecordIsTrustedWithoutHashing)
{
    const std::string time = KynQuickCheckTable::WriteTimeText("fixtures/res/scripts/hello.lua");
    // The record carries the listed hash, which the bytes do not have, so a true result can come
    // only from the record: the 15 bytes and the fixture's own write time both match.
    quickCheck.SetRecord("scripts/hello.lua", kListed, 15, time.c_str());
    EXPECT_TRUE(IsCurrent("scripts/hello.lua", hello));
    // Another write time or size: the record no longer vouches for the file.
    quickCheck.SetRecord("scripts/hello.lua", kListed, 15, "1.000000");
    EXPECT_FALSE(IsCurrent("scripts/hello.lua", hello));
    // hello has 15 bytes, so 14 makes the size differ while the time is right.
    quickCheck.SetRecord("scripts/hello.lua", kListed, 14, time.c_str());
    EXPECT_FALSE(IsCurrent("scripts/hello.lua", hello));
}

TEST(ResMgrFileCheckerHashTest, HashTextIsTheLowerCaseDigest)
{
    const std::string abc = "abc";
    EXPECT_EQ(ResMgrFileChecker::HashText(reinterpret_cast<const uint8_t*>(abc.data()), abc.size()),
              "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ResMgrFileChecker::HashText(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
}
