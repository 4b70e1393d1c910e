#include "kynutil/testing/KynKillHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// The tool replaces a physics file whole: killed while it writes, the file is the old one or one whole
// version; on a full disk the tool fails, the old file stays and no temporary file is left.
TEST(HkxToolTest, AMadeFileIsWholeAfterAKillAndOldOnAFullDisk)
{
    char pattern[] = "/tmp/hkxtool-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/";
    std::string descriptions[2];
    for (int version : {0, 1})
    {
        descriptions[version] = folder + "crates" + std::to_string(version) + ".txt";
        std::ofstream text(descriptions[version]);
        text << "shape crate box 0.5 0.5 0.5 0.05\nsystem\n";
        for (int i = 0; i < 2000 + 500 * version; ++i)
        {
            text << "body crate position " << i << " 2 0\n";
        }
    }
    const std::string made = folder + "crates.hkx";
    KynKillHarness harness;
    harness.kills = 40;
    harness.maxDelayMicroseconds = 30000;
    harness.killGroup = true;
    EXPECT_EQ(
        harness.CheckWholeFileWriter(
            made,
            [&](int version) {
                return KynKillHarness::RunProgram({KYN_HKXTOOL, "make", descriptions[version], made}) == 0;
            },
            4096, folder),
        "");
    std::filesystem::remove_all(pattern);
}

// A folder named as the tool's input is an input that cannot be read: each command fails with status 1
// instead of stopping on the stream's first read.
TEST(HkxToolTest, AFolderAsTheInputFailsEachCommand)
{
    char pattern[] = "/tmp/hkxtool-input-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string input = std::string(pattern) + "/input.hkx";
    std::filesystem::create_directory(input);
    const std::vector<std::vector<std::string>> commands = {
        {KYN_HKXTOOL, "make", input, std::string(pattern) + "/made.hkx"},
        {KYN_HKXTOOL, "dump", input},
        {KYN_HKXTOOL, "check", input},
    };
    for (const std::vector<std::string>& command : commands)
    {
        EXPECT_EQ(KynKillHarness::RunProgram(command), 1) << command[1];
    }
    EXPECT_FALSE(std::filesystem::exists(std::string(pattern) + "/made.hkx"));
    std::filesystem::remove_all(pattern);
}
