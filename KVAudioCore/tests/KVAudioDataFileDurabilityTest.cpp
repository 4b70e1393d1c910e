#include "KVAudioCommon/KVAudioHelpers.h"
#include "MixerTestRig.h"

#include "kynutil/testing/KynKillHarness.h"

#include <filesystem>
#include <functional>

using namespace KVAudio;

namespace
{
// The two data files the library saves, each by the call the tools make.
struct DataFile
{
    const char* name;
    std::function<bool()> save;
};
} // namespace

class DataFileDurabilityTest : public MixerTest
{
protected:
    // A mixer of many programs and many meta events, so that each file is large enough for a kill to land
    // while it is written.
    void SetUpLargeFiles()
    {
        SetUpCore();
        for (uint32_t i = 0; i < 800; ++i)
        {
            const std::string name = "program " + std::to_string(i);
            ASSERT_TRUE(mixer->AddKVAudioMixerProgram(KVAudioMixerProgramData(name, 100 + i, 1000 + i)));
            ASSERT_TRUE(core->AddKVAudioMetaEvent("meta event " + std::to_string(i)));
        }
    }
    // The two versions of each file differ in one program's fade-in and one meta event.
    std::vector<DataFile> Files()
    {
        return {{"KVAudioMixer.dat", [this] { return mixer->SaveKVAudioMixerDataFile(); }},
                {"KVAudioMetaEvents.dat", [this] { return core->SaveKVAudioMetaEventDataFile(); }}};
    }
    bool SaveVersion(const DataFile& file, int version)
    {
        mixer->SetKVAudioMixerProgramData("program 0",
                                          KVAudioMixerProgramData("program 0", 100, 1000, float(version)));
        if (version == 0)
            core->RemoveKVAudioMetaEvent("version one");
        else
            core->AddKVAudioMetaEvent("version one");
        return file.save();
    }
};

// A save whose complete file cannot take the old one's place answers false, says so with the path and leaves
// no temporary file.
TEST_F(DataFileDurabilityTest, ASaveWhoseRenameFailsAnswersFalse)
{
    SetUpCore();
    for (const DataFile& file : Files())
    {
        SCOPED_TRACE(file.name);
        // A folder with something in it stands where the file goes.
        std::filesystem::create_directories(m_folder.Path(file.name) + "/inside");
        ReportCapture::Reports().clear();
        EXPECT_FALSE(file.save());
        EXPECT_EQ(ReportCapture::Bodies().front(),
                  "Failed to replace file " + std::string(file.name) + " with its new content!");
        EXPECT_FALSE(std::filesystem::exists(m_folder.Path(file.name) + "~"));
        EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path(file.name) + "/inside"));
    }
}

// Killed while saving, each file is the old one or one whole version; on a full disk the save answers false,
// the old file stays and no temporary file is left.
TEST_F(DataFileDurabilityTest, ASaveIsWholeAfterAKillAndOldOnAFullDisk)
{
    SetUpLargeFiles();
    KynKillHarness harness;
    harness.kills = 40;
    harness.maxDelayMicroseconds = 20000;
    for (const DataFile& file : Files())
    {
        EXPECT_EQ(harness.CheckWholeFileWriter(
                      m_folder.Path(file.name), [&](int version) { return SaveVersion(file, version); }, 4096,
                      m_folder.Path("")),
                  "")
            << file.name;
    }
}
