#include "kynutil/testing/KynKillHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The fire of the round-trip test with a path of many points, placed by the version, so that the effect file
// is large enough for a kill to land while it is written.
std::string EffectText(int version)
{
    std::ifstream fire("fire.psbtext");
    std::string text;
    constexpr int kPoints = 20000;
    for (std::string line; std::getline(fire, line);)
    {
        if (line.rfind("point ", 0) == 0 || line.rfind("segment ", 0) == 0)
        {
            continue;
        }
        if (line == "subemitter")
        {
            for (int i = 0; i < kPoints; ++i)
            {
                text += "point " + std::to_string(i + version) + " 0 0\n";
            }
            for (int i = 0; i < kPoints; ++i)
            {
                text += "segment " + std::to_string(i) + " 0 0\n";
            }
        }
        text += (line == "  length 2" ? "  length " + std::to_string(kPoints) : line) + "\n";
    }
    return text;
}
} // namespace

// The tool replaces an effect file whole: killed while writing it, the file is the old one or one whole
// effect; on a full disk the tool fails, the old file stays and no temporary file is left.
TEST(PsbToolTest, AWrittenEffectIsWholeAfterAKillAndOldOnAFullDisk)
{
    char pattern[] = "/tmp/psbtool-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/";
    std::string texts[2];
    for (int version : {0, 1})
    {
        texts[version] = folder + "fire" + std::to_string(version) + ".psbtext";
        std::ofstream(texts[version]) << EffectText(version);
    }
    const std::string effect = folder + "fire.psb";
    KynKillHarness harness;
    harness.kills = 40;
    harness.maxDelayMicroseconds = 30000;
    harness.killGroup = true;
    EXPECT_EQ(harness.CheckWholeFileWriter(
                  effect,
                  [&](int version) {
                      return KynKillHarness::RunProgram({KYN_PSBTOOL, "write", texts[version], effect}) == 0;
                  },
                  4096, folder),
              "");
    std::filesystem::remove_all(pattern);
}

// A folder named as the tool's input is an input that cannot be read: each command fails with status 1
// instead of stopping on the stream's first read.
TEST(PsbToolTest, AFolderAsTheInputFailsEachCommand)
{
    char pattern[] = "/tmp/psbtool-input-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string input = std::string(pattern) + "/input.psb";
    std::filesystem::create_directory(input);
    const std::vector<std::vector<std::string>> commands = {
        {KYN_PSBTOOL, "write", input, std::string(pattern) + "/written.psb"},
        {KYN_PSBTOOL, "dump", input},
        {KYN_PSBTOOL, "check", input},
    };
    for (const std::vector<std::string>& command : commands)
    {
        EXPECT_EQ(KynKillHarness::RunProgram(command), 1) << command[1];
    }
    EXPECT_FALSE(std::filesystem::exists(std::string(pattern) + "/written.psb"));
    std::filesystem::remove_all(pattern);
}
