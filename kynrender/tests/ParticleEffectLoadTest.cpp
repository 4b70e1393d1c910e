/*
 * Writes an effect's files to a temporary folder, has the resource manager load them and builds
 * the effect from what comes back. The request goes through the interface table, and the recorder
 * registered as the render interface keeps the answer. That answer is read only after the manager
 * has shut down and the folder is gone, so the effect is built from the bytes the message holds
 * and not from disk.
 */
#include "kynrender/ParticleEffectDef.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrMsg11036.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/particles/PsbWriter.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// The render interface as the resource manager sees it: it keeps what is posted.
class ParticleLoadRenderRecorder : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage*) override { return false; }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override
    {
        // Taking ownership keeps the answer readable after the manager's shutdown.
        posted.push_back(std::move(message));
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_RENDER; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::vector<std::unique_ptr<BaseMessage>> posted;
};
} // namespace

TEST(ParticleEffectLoad, TheResourceManagersFilesBuildTheEffectWithItsSections)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kyn-effect-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "forkp" / "effects");
    const std::vector<uint8_t> psb = PsbWriter::Write(PsbFile{});
    // The numbering has a gap at 2, so three files on disk give two emitters.
    for (const char* name : {"Fire.psb", "Fire1.psb", "Fire3.psb"})
        std::ofstream(folder / "forkp" / "effects" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(psb.data()), static_cast<std::streamsize>(psb.size()));
    std::ofstream(folder / "forkp" / "effects" / "Fire.txt") << "EMITTER Fire1\r\nPRIO 4\r\nCR 3\r\n";

    KYNInterfaceTable table;
    ParticleLoadRenderRecorder render;
    ManualClock clock;
    // The request names its receiver by interface id, so the recorder has to be in the table
    // before the answer is posted.
    table.RegisterInterface(&render);
    KYNResMgr2Interface::Setup setup;
    setup.table = &table;
    setup.clock = &clock;
    setup.resourceFolder = folder.string();
    KYNResMgr2Interface resmgr(std::move(setup));
    table.RegisterInterface(&resmgr);
    resmgr.Startup();
    ResMgrRequestResourceMsg request;
    request.fileName = "Fire";
    request.resourceKind = ResMgrRequestResourceMsg::kKindParticleEffect;
    request.sendCompletionMsg = 1;
    request.completionMsgID = 10021;
    request.completionInterface = KYN_INTERFACE_RENDER;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    ASSERT_TRUE(resmgr.WaitUntilIdle(5000));
    ResMgrMsg11036 screen;
    screen.loadingScreenUp = true;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &screen, KYN_MSG_SITE);
    resmgr.Run(1000, 0.016f);
    resmgr.Shutdown();
    std::filesystem::remove_all(folder);

    ASSERT_EQ(render.posted.size(), 1u);
    // The cast is unchecked and relies on the one posted message being the answered request, whose
    // msgID is now the completionMsgID it was sent with.
    const auto& answer = static_cast<const ResMgrRequestResourceMsg&>(*render.posted[0]);
    EXPECT_EQ(answer.msgID, 10021u);
    ASSERT_NE(answer.particleFiles, nullptr);
    ParticleEffectDef effect = ParticleEffectDef::Build(answer.fileName, answer.particleFiles->files);
    EXPECT_EQ(effect.name, "Fire");
    ASSERT_EQ(effect.emitters.size(), 2u); // 3 is hidden by the missing 2
    EXPECT_EQ(effect.emitters[0].name, "fire");
    // The text has no section for Fire, so this emitter keeps the default priority.
    EXPECT_EQ(effect.emitters[0].def.priority, 1);
    EXPECT_EQ(effect.emitters[1].name, "fire1");
    EXPECT_EQ(effect.emitters[1].def.priority, 4);
    EXPECT_EQ(effect.emitters[1].def.cullRadius, 3.0f);
}
