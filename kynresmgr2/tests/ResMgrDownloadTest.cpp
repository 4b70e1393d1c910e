/*
 * Runs the resource manager's download path against a small HTTP server on the local machine, with
 * its folders in a temporary directory. A rig prepares server, settings and folders; a test may
 * still change them before Start, then sends requests and calls Finish, which waits, runs one
 * frame and stops the threads. Only after that are the results, the log and the server's list of
 * requests compared. The cases cover checking and storing of files, repeated tries, address
 * parsing, size limits, paths outside the folder, outdated local files and the order of downloads.
 */
#include "ResMgrTestSupport.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ChunkedCompression.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrDownloader.h"
#include "kynresmgr2/ResMgrGetLoadingStateMsg.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/Md5.h"
#include "platform/http/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace
{
// This text is 34 bytes long. Several cases below depend on that size, either as the listed size
// or as the limit.
const std::string kContent = "-- fetched on demand\nprint('new')\n";

std::string Md5Hex(const std::string& text)
{
    Md5Context context;
    Md5Init(context);
    Md5Update(context, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
    uint8_t digest[16];
    Md5Final(context, digest);
    // Room for 32 hex digits and the closing zero.
    char hex[33] = {};
    Md5ToHex(digest, hex);
    return hex;
}

// Packs the text in the chunked form the downloader inflates. The string serves only as a byte
// container here and may hold zero bytes.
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
        // The process id keeps test programs running at the same time apart, and the counter does
        // the same for the cases within one program.
        m_root = std::filesystem::temp_directory_path() /
                 ("kynresmgr2-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_root / "res");
        std::filesystem::create_directories(m_root / "versions");
    }
    ~ScratchFolders()
    {
        std::error_code ignored;
        // The form with an error code is used because it reports a failed removal without
        // throwing, which a destructor must not do.
        std::filesystem::remove_all(m_root, ignored);
    }
    std::string Res() const { return (m_root / "res").string(); }
    // Ends with a slash, unlike Res(), because file names are appended to it directly.
    std::string Versions() const { return (m_root / "versions").string() + "/"; }
    void WriteManifest(const std::string& record) const
    {
        std::ofstream(m_root / "versions" / "manifest.txt") << "[version]\n7,1.2.3\n[files]\n"
                                                            << record << "\n";
    }

private:
    std::filesystem::path m_root;
};

// Holds what a completion delivered. Keeping done apart from hadData lets a test tell a request
// that was answered without data from one that was never answered.
struct Fetched
{
    bool done = false;
    std::string bytes;
    bool hadData = false;
};

// The completion given with each rig request. It copies the bytes out so the test can read them
// after the request is gone, and it needs the Fetched object behind the context pointer to be
// alive still.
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

// Every request answered with one status and body.
LocalHttpServer::Handler Answering(int status, std::string body)
{
    // Status and body are captured by value because the server goes on calling the handler after
    // this function has returned.
    return [status, body](const LocalHttpServer::Request&, size_t)
    { return LocalHttpServer::Answer(status, body); };
}

// A resource manager over scratch folders that downloads from a local server; a manifest record is listed
// when given.
struct DownloadRig
{
    // The server is started before the settings are written, since its port goes into the download
    // address. The resource manager is only built here and not started, so a test can still add
    // settings, files or interfaces.
    DownloadRig(LocalHttpServer::Handler handler, const std::string& manifestRecord = "",
                const std::string& urlPath = "")
        : server(std::move(handler))
    {
        EXPECT_TRUE(server.IsListening());
        config.stored.SetWString(
            u"RESOURCEDOWNLOADURL",
            UTF8ToWString("http://127.0.0.1:" + std::to_string(server.GetPort()) + urlPath));
        config.stored.SetWString(u"VERSION", u"9");
        // Without a record no manifest is written or configured, and the files count as unlisted.
        if (!manifestRecord.empty())
        {
            folders.WriteManifest(manifestRecord);
            config.stored.SetWString(u"MANIFESTFILE", u"manifest.txt");
        }
        table.RegisterInterface(&config);
        KYNResMgr2Interface::Setup setup;
        setup.table = &table;
        setup.resourceFolder = folders.Res();
        setup.versionsFolder = folders.Versions();
        resmgr = std::make_unique<KYNResMgr2Interface>(std::move(setup));
        table.RegisterInterface(resmgr.get());
    }
    // Finish has often shut the manager down already, so Shutdown has to put up with a second
    // call.
    ~DownloadRig() { resmgr->Shutdown(); }

    void Start()
    {
        resmgr->Startup();
        ResMgrLogCapture::Get().Clear();
    }
    // The address of fetched travels with the request as its context, so it must stay valid until
    // the completion has run or the request is cancelled.
    void Request(const char* fileName, Fetched& fetched)
    {
        ResMgrRequestResourceMsg request;
        request.fileName = fileName;
        request.completion = Keep;
        request.completionContext = &fetched;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    }
    // Every request handed back, then the threads stopped, which saves the quick-check table.
    void Finish()
    {
        // The wait comes before Run so that a single frame is enough to hand back all finished
        // downloads.
        EXPECT_TRUE(resmgr->WaitUntilIdle(10000));
        resmgr->Run(1000, 0.016f);
        resmgr->Shutdown();
    }

    // The folders are declared first and so removed last, after the manager and the server have
    // gone.
    ScratchFolders folders;
    LocalHttpServer server;
    KYNInterfaceTable table;
    ResMgrTestConfig config;
    std::unique_ptr<KYNResMgr2Interface> resmgr;
};
} // namespace

TEST(ResMgrDownloadTest, AMissingFileIsFetchedCheckedStoredAndThenRead)
{
    const std::string lua = "client/res/scripts/new.lua";
    // The size and hash in a record describe the inflated text and not the bytes sent: the chunked
    // row serves packed data but lists 34 bytes and the hash of the plain text. Two rows list 5
    // bytes without a hash, so that the size alone causes the refusal, once for a plain body and
    // once while inflating.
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
        {"chunks past the listed size", 200, Sd0(kContent), lua + ",5,,0,a,b", false,
         u"inflates past the 5 bytes expected"},
        {"not on the server", 404, "gone", "", false, u"status 404"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DownloadRig rig(Answering(c.status, c.body), c.manifestRecord, "/res/");
        rig.Start();
        Fetched fetched;
        rig.Request("scripts\\new.lua", fetched);
        rig.Finish();

        ASSERT_TRUE(fetched.done);
        // One request per case: neither a 404 nor a body that fails its check is asked for again.
        ASSERT_EQ(rig.server.GetRequests().size(), 1u);
        // The backslash of the request has become a slash, the dot is escaped as %2E, and the
        // closing slash of the configured path is not doubled.
        EXPECT_EQ(rig.server.GetRequests()[0].target, "/res/scripts/new%2Elua");
        EXPECT_EQ(fetched.hadData, c.stored);
        // A refused body must leave no file under the final name, or a later read would take it
        // for the real one.
        EXPECT_EQ(std::filesystem::exists(rig.folders.Res() + "/scripts/new.lua"), c.stored);
        if (c.stored)
        {
            EXPECT_EQ(fetched.bytes, kContent);
            // Stored inflated, so a later read needs no download.
            ResMgrOpenFileMsg open;
            open.fileName = "scripts/new.lua";
            ASSERT_TRUE(rig.resmgr->iSendMessage(&open));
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
            EXPECT_EQ(rig.config.stored.GetWString(u"VERSION"), u"9.1.2.3");
        }
    }
}

// A server that is busy answers 408: the download asks again rather than giving the file up.
TEST(ResMgrDownloadTest, ABusyServerIsAskedAgain)
{
    // The index counts requests from zero, so the first two are answered with 408 and the third
    // with the file, three in all.
    DownloadRig rig(
        [](const LocalHttpServer::Request&, size_t index)
        { return index < 2 ? LocalHttpServer::Answer(408, "busy") : LocalHttpServer::Answer(200, kContent); },
        "", "/res");
    rig.Start();
    Fetched fetched;
    rig.Request("scripts/new.lua", fetched);
    rig.Finish();
    ASSERT_TRUE(fetched.done);
    EXPECT_TRUE(fetched.hadData);
    EXPECT_EQ(fetched.bytes, kContent);
    const auto requests = rig.server.GetRequests();
    ASSERT_EQ(requests.size(), 3u);
    for (const LocalHttpServer::Request& request : requests)
    {
        EXPECT_EQ(request.method, "GET");
        // The address was configured here as "/res" without a closing slash, and the target is the
        // same as with one.
        EXPECT_EQ(request.target, "/res/scripts/new%2Elua");
        EXPECT_EQ(request.version, "HTTP/1.0");
    }
}

TEST(ResMgrDownloadTest, ServerAddressSettingsAreReadOrRefused)
{
    // A scheme may be written in capitals or left out, which means plain http. The port defaults
    // to 80, or 443 for https, and a closing slash is dropped from the path. IPv6 hosts keep their
    // brackets. Refused are other schemes, an empty host, port 0, ports above 65535, a port with a
    // letter in it, an unclosed bracket and empty text.
    const struct
    {
        const char* text;
        bool usable;
        bool secure;
        const char* host;
        uint16_t port;
        const char* path;
    } cases[] = {
        {"http://res.example:8080/res/", true, false, "res.example", 8080, "/res"},
        {"HTTP://res.example", true, false, "res.example", 80, ""},
        {"https://res.example/a/b", true, true, "res.example", 443, "/a/b"},
        {"res.example:81/x", true, false, "res.example", 81, "/x"},
        {"http://[::1]:8000/", true, false, "[::1]", 8000, ""},
        {"ftp://res.example/", false, false, "", 0, ""},
        {"http://:80/", false, false, "", 0, ""},
        {"http://res.example:0/", false, false, "", 0, ""},
        {"http://res.example:65536/", false, false, "", 0, ""},
        {"http://res.example:8o/", false, false, "", 0, ""},
        {"http://[::1/", false, false, "", 0, ""},
        {"", false, false, "", 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ResMgrDownloader::ServerUrl server;
        ASSERT_EQ(ResMgrDownloader::ParseServerUrl(c.text, server), c.usable);
        // The fields are compared only for accepted addresses. After a refusal a caller should not
        // rely on what they hold.
        if (c.usable)
        {
            EXPECT_EQ(server.secure, c.secure);
            EXPECT_EQ(server.host, c.host);
            EXPECT_EQ(server.port, c.port);
            EXPECT_EQ(server.path, c.path);
        }
    }
}

// The address service is asked once; only an answer that is an IPv4 address is kept.
TEST(ResMgrDownloadTest, ThePublicAddressIsAskedOnceAndChecked)
{
    const struct
    {
        const char* name;
        int status;
        const char* body;
        const char* kept;
    } cases[] = {
        {"an address", 200, "203.0.113.7\r\n", "203.0.113.7"},
        {"not an address", 200, "203.0.113.256", ""},
        {"refused", 500, "198.51.100.1", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalHttpServer service(Answering(c.status, c.body));
        DownloadRig rig(Answering(404, ""));
        // The setting has to be in place before Start. The address service is a second server, so
        // its requests do not mix with those for files.
        rig.config.stored.SetWString(
            u"PUBLICADDRESSURL",
            UTF8ToWString("http://127.0.0.1:" + std::to_string(service.GetPort()) + "/ip"));
        rig.Start();
        // Waits for the question to arrive before stopping, as an earlier shutdown could end the
        // threads before they had asked.
        ASSERT_TRUE(service.WaitForRequests(1, 10000));
        // Stopping the threads waits for the answer to be taken.
        rig.resmgr->Shutdown();
        EXPECT_EQ(rig.resmgr->GetPublicAddress(), c.kept);
        const auto requests = service.GetRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].target, "/ip");
    }
}

// Without a manifest size, chunks inflate to at most the configured cap.
TEST(ResMgrDownloadTest, ChunksPastTheConfiguredCapAreNotStored)
{
    // Tries the limit on both sides of the edge: with 33 the 34 bytes of text are refused, with 34
    // they just fit, so the cap itself is still allowed.
    for (const int32_t cap : {int32_t(kContent.size()) - 1, int32_t(kContent.size())})
    {
        SCOPED_TRACE(cap);
        DownloadRig rig(Answering(200, Sd0(kContent)));
        rig.config.stored.SetInt32(u"RESOURCEDOWNLOADMAXBYTES", cap);
        rig.Start();
        Fetched fetched;
        rig.Request("scripts/new.lua", fetched);
        rig.Finish();
        ASSERT_TRUE(fetched.done);
        const bool fits = cap == int32_t(kContent.size());
        EXPECT_EQ(fetched.hadData, fits);
        // The log line names the cap in force, so it appears once for 33 and not at all for 34.
        EXPECT_EQ(ResMgrLogCapture::Get().Count(
                      KynFormat(u"inflates past the %d bytes expected; not stored", cap), 4),
                  fits ? 0u : 1u);
    }
}

// Tries one path that climbs out of the folder and one absolute path. Both are still answered,
// without data, and the server must not see a request for either.
TEST(ResMgrDownloadTest, PathsOutsideTheResourceFolderAreNeverFetched)
{
    DownloadRig rig(Answering(200, "x"));
    rig.Start();
    Fetched fetched;
    rig.Request("../escape.txt", fetched);
    rig.Request("/tmp/escape.txt", fetched);
    rig.Finish();
    EXPECT_TRUE(fetched.done);
    EXPECT_FALSE(fetched.hadData);
    EXPECT_TRUE(rig.server.GetRequests().empty());
    // One refusal line per request.
    EXPECT_EQ(ResMgrLogCapture::Get().Count(u"outside the resource folder [../escape.txt]", 3), 1u);
}

TEST(ResMgrDownloadTest, ALocalFileThatIsNotTheListedVersionIsFetchedAgain)
{
    const std::string record =
        "client/res/scripts/new.lua," + std::to_string(kContent.size()) + "," + Md5Hex(kContent) + ",0,a,b";
    // The record lists the size and hash of the new text. A matching local file costs no download;
    // a different one costs exactly one, whether or not the server can deliver.
    const struct
    {
        const char* name;
        std::string local;
        int status;
        size_t fetches;
        std::string read;
    } cases[] = {
        {"current", kContent, 200, 0, kContent},
        {"stale", "-- old\n", 200, 1, kContent},
        // The old file still serves when the new one cannot be had.
        {"stale, server down", "-- old\n", 500, 1, "-- old\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DownloadRig rig(Answering(c.status, kContent), record);
        std::filesystem::create_directories(rig.folders.Res() + "/scripts");
        // The local file must exist before Start, so that the request finds it there.
        std::ofstream(rig.folders.Res() + "/scripts/new.lua", std::ios::binary) << c.local;
        rig.Start();
        Fetched fetched;
        rig.Request("scripts/new.lua", fetched);
        rig.Finish();

        EXPECT_EQ(rig.server.GetRequests().size(), c.fetches);
        ASSERT_TRUE(fetched.hadData);
        EXPECT_EQ(fetched.bytes, c.read);
        // What was hashed is kept for the next run.
        std::ifstream quickCheck(rig.folders.Versions() + "quickcheck.txt");
        std::string line;
        std::getline(quickCheck, line);
        // Checks only the start of the line: the name with backslashes and the hash of the file
        // now on disk. With status 500 that is still the old local file. rfind with position 0
        // returns 0 exactly when the line begins with the given text.
        EXPECT_EQ(
            line.rfind("client\\res\\scripts\\new.lua," + Md5Hex(c.status == 200 ? kContent : c.local), 0),
            0u)
            << line;
    }
}

namespace
{
// Interface 5 as the resource manager asks it: the local player and where it stands, with the asking thread.
class ViewerWorld : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        // Guards the set of thread ids, since a call from a different thread is just what the test
        // wants to be able to notice.
        std::lock_guard<std::mutex> guard(lock);
        threads.insert(std::this_thread::get_id());
        if (message->msgID == KYNMsg5004::kID)
        {
            // The player's id 77 is made up here. The position is given only to a question sent to
            // that same id, which shows that the caller uses the answer to the first message for
            // the second.
            static_cast<KYNMsg5004*>(message)->localCharacterID = 77;
            return true;
        }
        auto* wrapper = static_cast<GameMsgWrapperBase*>(message);
        // The message number has to be compared first. The cast above is unchecked, and the
        // wrapper may be read only once the number shows that it is one.
        if (message->msgID == 5003 && wrapper->targetID == 77 &&
            wrapper->GetGameMessage().messageID == GetPosition().messageID)
        {
            static_cast<GetPosition&>(wrapper->GetGameMessage()).pos = NiPoint3(10.0f, 0.0f, 10.0f);
            return true;
        }
        return false;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_GAMEOBJ; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::mutex lock;
    std::set<std::thread::id> threads;
};
} // namespace

TEST(ResMgrDownloadTest, TheDownloadThreadTakesTheZonesFilesFirstThenTheNearest)
{
    // These three are declared before the rig because the server's handler refers to them and may
    // run for as long as the rig exists.
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    DownloadRig rig(
        [&](const LocalHttpServer::Request&, size_t index)
        {
            // Only the first request is held. The limit of ten seconds lets the test fail instead
            // of hanging if the gate is never opened.
            if (index == 0)
            {
                std::unique_lock<std::mutex> hold(gate);
                opened.wait_for(hold, std::chrono::seconds(10), [&] { return open; });
            }
            return LocalHttpServer::Answer(404, "");
        });
    ViewerWorld world;
    rig.table.RegisterInterface(&world);
    rig.Start();

    Fetched fetched;
    rig.Request("first.txt", fetched);
    // The first download holds the thread while the others queue up behind it.
    std::string state;
    // Asks again every 5 ms, up to 1000 times, until the manager names the file it is working on.
    for (int tries = 0; tries < 1000 && state != "first.txt"; ++tries)
    {
        ResMgrGetLoadingStateMsg loading;
        rig.table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &loading, KYN_MSG_SITE);
        state = loading.loadingState;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(state, "first.txt");
    // The server holds its request (the thread names the file before its request is sent, and a withdrawal
    // before that would never reach the server).
    ASSERT_TRUE(rig.server.WaitForRequests(1, 10000));
    // Withdrawn while it downloads: its completion never runs.
    ResMgrCancelRequestMsg cancel;
    // Requests are matched by the context pointer they were sent with, here the address of
    // fetched.
    cancel.requester = &fetched;
    rig.table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);

    // Sent in an order that differs from the expected one, so simply keeping the order of arrival
    // would fail. Seen from the player at 10, 10, near.txt at 12, 12 is closer than far.txt at
    // 100, 100.
    const struct
    {
        const char* name;
        ResMgrDownloadKey key;
    } queued[] = {{"far.txt", {0.1f, 100.0f, 0.0f, 100.0f, -1, -1}},
                  {"near.txt", {0.1f, 12.0f, 0.0f, 12.0f, -1, -1}},
                  {"zone.txt", DOWNLOAD_KEY_ZONE},
                  {"origin.txt", DOWNLOAD_KEY_DEFAULT}};
    for (const auto& q : queued)
    {
        ResMgrRequestResourceMsg request;
        request.fileName = q.name;
        request.downloadKey = q.key;
        rig.table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    }
    // Waits until all four are counted, one zone file as priority and three as background. Opening
    // the gate sooner could let the thread pick a file before its rivals are in the queue.
    for (int tries = 0; tries < 1000; ++tries)
    {
        ResMgrGetPendingCountMsg count;
        rig.table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &count, KYN_MSG_SITE);
        if (count.priorityDownloadCount + count.backgroundDownloadCount == 4)
        {
            EXPECT_EQ(count.priorityDownloadCount, 1u);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The main thread's frame reads the player's point; the download thread orders by it from then on.
    rig.resmgr->Run(10, 0.016f);
    {
        // The flag is set under the lock the handler waits with. Otherwise the handler could test
        // it, find it false and miss the notification before it goes to sleep.
        std::lock_guard<std::mutex> hold(gate);
        open = true;
    }
    opened.notify_all();
    rig.Finish();

    // The order in which requests reached the server is the order in which the download thread
    // took them, with the held file in first place.
    std::vector<std::string> order;
    for (const LocalHttpServer::Request& request : rig.server.GetRequests())
    {
        order.push_back(request.target);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"/first%2Etxt", "/zone%2Etxt", "/near%2Etxt", "/origin%2Etxt",
                                               "/far%2Etxt"}));
    EXPECT_FALSE(fetched.done);
    // The game objects were asked from the main thread only, never from the download thread.
    std::lock_guard<std::mutex> guard(world.lock);
    // Comparing the whole set proves two things: the world was asked at least once, and by no
    // thread but this one.
    EXPECT_EQ(world.threads, (std::set<std::thread::id>{std::this_thread::get_id()}));
}
