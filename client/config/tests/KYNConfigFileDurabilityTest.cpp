/*
 * Puts both writers of KYNConfigFile through a harness that kills saves and fills the disk, then
 * checks that the file on disk still has one complete content. The first test gives the harness a
 * save callback and its own check of the file, and does the full-disk step separately. The second
 * hands the path, the callback and the folder to a single harness call. In both, the version
 * number passed to the callback picks which of two prepared contents is saved.
 */
#include "ConfigTestSupport.h"

#include "client/KYNConfigFile.h"

#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynKillHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

// The settings file is replaced whole: a save killed at any moment leaves the old or the new file, and a
// full disk leaves the old one.
TEST(KYNConfigFileDurabilityTest, AKilledOrFullDiskSaveKeepsAWholeFile)
{
    TempFolder temp;
    const std::string path = temp.Write("kyn.xml", "original");
    const std::string versions[2] = {KynKillHarness::Version(0, 70000), KynKillHarness::Version(1, 9000)};
    KynKillHarness harness;
    harness.kills = 60;
    const std::string problem =
        harness.Run([&](int version) { return KYNConfigFile::ReplaceFile(path, versions[version]); },
                    [&]() -> std::string
                    {
                        const std::string content = temp.Read("kyn.xml");
                        // Three contents count as whole: "original", as a kill may come before the
                        // first replacement is done, and either version. The empty text returned
                        // below means that no problem was found.
                        if (content != "original" && content != versions[0] && content != versions[1])
                        {
                            return "a cut file of " + std::to_string(content.size()) + " bytes";
                        }
                        return "";
                    });
    EXPECT_EQ(problem, "");

    // The kill run may have left either version here, and the check after the full-disk save
    // compares with exactly this text.
    temp.Write("kyn.xml", "original");
    EXPECT_FALSE(KynKillHarness::SaveOnFullDisk(
        [&](int version) { return KYNConfigFile::ReplaceFile(path, versions[version]); }, 0, 4096));
    EXPECT_EQ(temp.Read("kyn.xml"), "original");
    EXPECT_EQ(KynKillHarness::Leftovers(temp.Folder()), "") << "the unfinished copy is removed";
}

// The text settings are replaced whole as well.
TEST(KYNConfigFileDurabilityTest, AKilledOrFullDiskTextSaveKeepsAWholeFile)
{
    TempFolder temp;
    const std::string path = temp.Folder() + "settings.cfg";
    KynNameValue sets[2];
    for (int version : {0, 1})
    {
        for (int i = 0; i < 3000; ++i)
        {
            // KEY_5 holds 5 in the first set and 10 in the second, so the two saves share their
            // keys but differ in their values.
            sets[version].SetInt32(UTF8ToWString("KEY_" + std::to_string(i)), i * (version + 1));
        }
    }
    KynKillHarness harness;
    harness.kills = 40;
    harness.maxDelayMicroseconds = 20000;
    EXPECT_EQ(harness.CheckWholeFileWriter(
                  path, [&](int version) { return KYNConfigFile::WriteTextConfig(path, &sets[version]); },
                  4096, temp.Folder()),
              "");
}
