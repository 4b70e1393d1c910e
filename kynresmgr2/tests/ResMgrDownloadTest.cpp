#include "ResMgrTestSupport.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ChunkedCompression.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/Md5.h"
#include "platform/http/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const std::string kContent = "-- fetched on demand\nprint('new')\n";

std::string Md5Hex(const std::string& text)
{
    Md5Context context;
    Md5Init(context);
    Md5Update(context, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
    uint8_t digest[16];
    Md5Final(context, digest);
    char hex[33] = {};
    Md5ToHex(digest, hex);
    return hex;
}

std::string Sd0(const std::string& text)
{
    const std::vector<uint8_t> packed =
        CompressChunked(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return std::string(packed.begin(), packed.end());
}

// One resource folder and one versions folder of its own per case, removed afterwards.
class ScratchFolders
{
public:
    ScratchFolders()
    {
        static std::atomic<int> counter{0};
        m_root = std::filesystem::temp_directory_path() /
                 ("kynresmgr2-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_root / "res");
        std::filesystem::create_directories(m_root / "versions");
    }
    ~ScratchFolders()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    std::string Res() const { return (m_root / "res").string(); }
    std::string Versions() const { return (m_root / "versions").string() + "/"; }
    void WriteManifest(const std::string& record) const
    {
        std::ofstream(m_root / "versions" / "manifest.txt") << "[version]\n7,1.2.3\n[files]\n"
                                                            << record << "\n";
    }

private:
    std::filesystem::path m_root;
};

struct Fetched
{
    bool done = false;
    std::string bytes;
    bool hadData = false;
};

void Keep(ResMgrRequestResourceMsg* request)
{
    auto* fetched = static_cast<Fetched*>(request->completionContext);
    fetched->done = true;
    fetched->hadData = request->fileData != nullptr;
    if (fetched->hadData)
    {
        fetched->bytes.assign(request->fileData->GetBytes().begin(), request->fileData->GetBytes().end());
    }
}
} // namespace

TEST(ResMgrDownloadTest, AMissingFileIsFetchedCheckedStoredAndThenRead)
{
    const std::string lua = "client/res/scripts/new.lua";
    const struct
    {
        const char* name;
        int status;
        std::string body;
        std::string manifestRecord;
        bool stored;
        const char16_t* logged;
    } cases[] = {
        {"plain, unlisted", 200, kContent, "", true, nullptr},
        {"chunked, listed", 200, Sd0(kContent),
         lua + "," + std::to_string(kContent.size()) + "," + Md5Hex(kContent) + ",0,a,b", true, nullptr},
        {"hash mismatch", 200, kContent,
         lua + "," + std::to_string(kContent.size()) + "," + Md5Hex("x") + ",0,a,b", false,
         u"does not match its manifest hash"},
        {"size mismatch", 200, kContent, lua + ",5,,0,a,b", false, u"the manifest lists 5"},
        {"corrupt chunks", 200, Sd0(kContent).substr(0, 12), "", false, u"is corrupt"},
        {"not on the server", 404, "gone", "", false, u"status 404"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScratchFolders folders;
        if (!c.manifestRecord.empty())
        {
            folders.WriteManifest(c.manifestRecord);
        }
        LocalHttpServer server([&](const LocalHttpServer::Request&, size_t)
                               { return LocalHttpServer::Answer(c.status, c.body); });
        ASSERT_TRUE(server.IsListening());

        KYNInterfaceTable table;
        ResMgrTestConfig config;
        config.stored.SetWString(
            u"RESOURCEDOWNLOADURL",
            UTF8ToWString("http://127.0.0.1:" + std::to_string(server.GetPort()) + "/res/"));
        if (!c.manifestRecord.empty())
        {
            config.stored.SetWString(u"MANIFESTFILE", u"manifest.txt");
        }
        config.stored.SetWString(u"VERSION", u"9");
        table.RegisterInterface(&config);
        KYNResMgr2Interface::Setup setup;
        setup.table = &table;
        setup.resourceFolder = folders.Res();
        setup.versionsFolder = folders.Versions();
        KYNResMgr2Interface resmgr(std::move(setup));
        table.RegisterInterface(&resmgr);
        resmgr.Startup();
        ResMgrLogCapture::Get().Clear();

        Fetched fetched;
        ResMgrRequestResourceMsg request;
        request.fileName = "scripts\\new.lua";
        request.completion = Keep;
        request.completionContext = &fetched;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
        ASSERT_TRUE(resmgr.WaitUntilIdle(10000));
        resmgr.Run(1000, 0.016f);
        resmgr.Shutdown();

        ASSERT_TRUE(fetched.done);
        ASSERT_EQ(server.GetRequests().size(), 1u);
        EXPECT_EQ(server.GetRequests()[0].target, "/res/scripts/new%2Elua");
        EXPECT_EQ(fetched.hadData, c.stored);
        EXPECT_EQ(std::filesystem::exists(folders.Res() + "/scripts/new.lua"), c.stored);
        if (c.stored)
        {
            EXPECT_EQ(fetched.bytes, kContent);
            // Stored inflated, so a later read needs no download.
            ResMgrOpenFileMsg open;
            open.fileName = "scripts/new.lua";
            ASSERT_TRUE(resmgr.iSendMessage(&open));
            EXPECT_EQ(std::string(open.data->GetBytes().begin(), open.data->GetBytes().end()), kContent);
        }
        else
        {
            EXPECT_EQ(ResMgrLogCapture::Get().Count(c.logged, c.status == 200 ? 4 : 3), 1u);
            EXPECT_EQ(ResMgrLogCapture::Get().Count(u"Warning!  File missing [scripts\\new.lua]", 3), 1u);
        }
        if (!c.manifestRecord.empty())
        {
            // The manifest's version text joins the configured version.
            EXPECT_EQ(config.stored.GetWString(u"VERSION"), u"9.1.2.3");
        }
    }
}

TEST(ResMgrDownloadTest, PathsOutsideTheResourceFolderAreNeverFetched)
{
    ScratchFolders folders;
    LocalHttpServer server([](const LocalHttpServer::Request&, size_t)
                           { return LocalHttpServer::Answer(200, "x"); });
    KYNInterfaceTable table;
    ResMgrTestConfig config;
    config.stored.SetWString(u"RESOURCEDOWNLOADURL",
                             UTF8ToWString("http://127.0.0.1:" + std::to_string(server.GetPort())));
    table.RegisterInterface(&config);
    KYNResMgr2Interface::Setup setup;
    setup.table = &table;
    setup.resourceFolder = folders.Res();
    KYNResMgr2Interface resmgr(std::move(setup));
    table.RegisterInterface(&resmgr);
    resmgr.Startup();

    Fetched fetched;
    for (const char* path : {"../escape.txt", "/tmp/escape.txt"})
    {
        ResMgrRequestResourceMsg request;
        request.fileName = path;
        request.completion = Keep;
        request.completionContext = &fetched;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    }
    ASSERT_TRUE(resmgr.WaitUntilIdle(10000));
    resmgr.Run(1000, 0.016f);
    resmgr.Shutdown();
    EXPECT_TRUE(fetched.done);
    EXPECT_FALSE(fetched.hadData);
    EXPECT_TRUE(server.GetRequests().empty());
}
