/*
 * Drives particle effect requests through a whole resource manager over a temporary folder and
 * checks which files of the effect come back. Write places files below forkp/effects. Load sends
 * the request through the interface table, waits for the manager to go idle, reports the loading
 * screen as up and runs one frame, which leaves the answer in the render recorder. That recorder
 * owns the answer, and Load expects exactly one posted message, so a test clears the recorder
 * before it loads again.
 */
#include "ResMgrTestSupport.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrMsg11036.h"
#include "kynresmgr2/ResMgrParticleFiles.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// A resource folder of its own under the temporary folder, removed with the test.
class ResMgrParticleLoaderTest : public ::testing::Test
{
protected:
    // The process id in the name keeps test runs that overlap on one machine out of each other's
    // files.
    ResMgrParticleLoaderTest()
        : folder(std::filesystem::temp_directory_path() / ("kyn-particles-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(folder / "forkp" / "effects" / "fx");
        table.RegisterInterface(&config);
        table.RegisterInterface(&render);
        KYNResMgr2Interface::Setup setup;
        setup.table = &table;
        setup.clock = &clock;
        setup.resourceFolder = folder.string();
        resmgr = std::make_unique<KYNResMgr2Interface>(std::move(setup));
        table.RegisterInterface(resmgr.get());
        resmgr->Startup();
    }
    ~ResMgrParticleLoaderTest() override
    {
        resmgr->Shutdown();
        std::filesystem::remove_all(folder);
    }

    void Write(const std::string& relative, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a Load asks for them. It creates no folders: only fx exists below effects.
        std::ofstream(folder / "forkp" / "effects" / relative, std::ios::binary) << bytes;
    }

    // Asks for the effect as the particle system does and answers the message that comes back.
    const ResMgrRequestResourceMsg& Load(const std::string& effect)
    {
        ResMgrRequestResourceMsg request;
        request.fileName = effect;
        request.resourceKind = ResMgrRequestResourceMsg::kKindParticleEffect;
        request.sendCompletionMsg = 1;
        // The answer is expected to carry this number as its own msgID.
        request.completionMsgID = 10021;
        request.completionInterface = KYN_INTERFACE_RENDER;
        EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE));
        EXPECT_TRUE(resmgr->WaitUntilIdle(5000));
        ResMgrMsg11036 screen;
        screen.loadingScreenUp = true;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &screen, KYN_MSG_SITE);
        resmgr->Run(1000, 0.016f);
        EXPECT_EQ(render.posted.size(), 1u);
        // The reference points into the message held by render.posted and dies when that list is
        // cleared.
        return static_cast<const ResMgrRequestResourceMsg&>(*render.posted.back());
    }

    std::filesystem::path folder;
    KYNInterfaceTable table;
    ResMgrTestConfig config;
    ResMgrPostRecorder render{KYN_INTERFACE_RENDER};
    ManualClock clock;
    // Declared last and so destroyed first, while the table, config and clock it was given still
    // exist.
    std::unique_ptr<KYNResMgr2Interface> resmgr;
};
} // namespace

TEST_F(ResMgrParticleLoaderTest, ReadsTheTextAndTheEmittersUpToTheFirstMissingNumber)
{
    Write("fx/Fire.txt", "EMITTER Fire1\r\n");
    Write("fx/Fire.psb", "zero");
    Write("fx/Fire1.psb", "one");
    // There is no Fire2, so the search ends after Fire1 and this file must not appear in the
    // answer.
    Write("fx/Fire3.psb", "three");
    const ResMgrRequestResourceMsg& answer = Load("fx\\Fire");
    EXPECT_EQ(answer.msgID, 10021u);
    EXPECT_EQ(answer.fileName, "fx\\Fire");
    ASSERT_NE(answer.particleFiles, nullptr);
    const auto& files = answer.particleFiles->files;
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].key, "C");
    EXPECT_EQ(files[0].name, "Fire");
    // "EMITTER Fire1" is 13 bytes and the line end 2 more, which makes 15: the text arrives with
    // its carriage return.
    EXPECT_EQ(files[0].data->GetSize(), 15);
    // The file without a number is emitter 0, so Fire.psb becomes E0 and Fire1.psb becomes E1.
    EXPECT_EQ(files[1].key, "E0");
    EXPECT_EQ(files[1].name, "Fire");
    EXPECT_EQ(files[2].key, "E1");
    EXPECT_EQ(files[2].name, "Fire1");
    EXPECT_EQ(std::string(files[2].data->GetBytes().begin(), files[2].data->GetBytes().end()), "one");
}

TEST_F(ResMgrParticleLoaderTest, WithoutTheTextOrAnyEmitterTheFamilyIsWhatThereIs)
{
    Write("smoke.psb", "zero");
    const ResMgrRequestResourceMsg& answer = Load("smoke");
    ASSERT_NE(answer.particleFiles, nullptr);
    ASSERT_EQ(answer.particleFiles->files.size(), 1u);
    EXPECT_EQ(answer.particleFiles->files[0].key, "E0");

    // This frees the message behind the first answer, which must not be read from here on.
    render.posted.clear();
    const ResMgrRequestResourceMsg& none = Load("nothing");
    ASSERT_NE(none.particleFiles, nullptr);
    // An effect with no files still gets an answer with a list, only an empty one.
    EXPECT_TRUE(none.particleFiles->files.empty());

    // A name that would leave the resource folder reads nothing.
    render.posted.clear();
    Write("../../outside.psb", "x");
    EXPECT_TRUE(Load("..\\..\\outside").particleFiles->files.empty());
}
