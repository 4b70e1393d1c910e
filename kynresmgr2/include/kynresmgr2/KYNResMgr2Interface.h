#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynresmgr2/LevelHandOverList.h"
#include "kynresmgr2/ResMgrDownloadKey.h"
#include "kynresmgr2/ResMgrDownloadQueue.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynresmgr2/ResMgrLevelLoading.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class KYNInterfaceTable;
class KynQuickCheckTable;
class ObjectComponentRegistry;
class ObjectLoader2;
class ResMgrDownloader;
class ResMgrFileChecker;
class ResMgrLoader;
class ResMgrGetZoneFilenameMsg;
class ResMgrLoadGeoAssetMsg;
class ResMgrLoadObjectMsg;
class ResMgrLoadZoneMsg;
class ResMgrMsg11003;
class ResMgrMsg11009;
class ResMgrRequestResourceMsg;
class ResourceManager2;
class ResourceManifest;
class SystemClock;

// The resource manager (interface 1): a loading thread takes requests from a locked pending list, a download
// thread fetches the files missing locally, and the main thread's Run hands the completions back and creates
// the queued game objects, both within the frame's load-slicing budget.
class KYNResMgr2Interface : public KYNMainInterface
{
public:
    static constexpr double LOAD_SLICING_MAX_ACCEPTABLE_TIME_PER_FRAME = 0.005;
    static constexpr double LOAD_SLICING_TIME_PER_FRAME_DURING_LOAD_SCREEN = 0.5;
    static constexpr uint32_t kGarbageCollectionIntervalMs = 5000;
    static constexpr uint32_t kProgressGraceMs = 3000;
    static constexpr uint32_t kViewerRefreshMs = 1000;
    static constexpr float kCompletionPriority = 0.1f;
    // In the versions folder.
    static constexpr const char* kQuickCheckFile = "quickcheck.txt";
    // The profiler node under the main thread's current scope that shows the loading thread's work.
    static constexpr const char* kLoadingThreadLabel = "Loading Thread";

    struct Setup
    {
        // Null: the process's table and clock.
        KYNInterfaceTable* table = nullptr;
        const SystemClock* clock = nullptr;
        const ObjectComponentRegistry* components = nullptr;
        std::string resourceFolder = ".";
        // The user's own folder, whose files load where named absolutely (the zones the world editor saves);
        // empty: the client's in the XDG data folder.
        std::string userFolder;
        std::string versionsFolder = "../../versions/";
        // What the frame used before this Run, in seconds; none: nothing.
        std::function<double()> frameTimeUsed;
        // The physics cache's periodic hook, called first by each garbage collection.
        std::function<void(uint32_t timeMs, float frameTime)> garbageCollection;
        // The game data the zone, scene and terrain loaders read on the loading thread; none: the process's
        // game-data cache.
        ResMgrLevelLoading::GameData gameData;
    };

    KYNResMgr2Interface();
    explicit KYNResMgr2Interface(Setup setup);
    ~KYNResMgr2Interface() override;

    bool iSendMessage(BaseMessage* message) override;
    // Takes no posted messages: a posted load request is carried out as if sent, then every posted message is
    // deleted at once.
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override;
    void Startup() override;
    void PostStartup() override {}
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AppendStatusText(std::u16string& status) override;
    int32_t GetInterfaceID() override { return 1; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    // Loaders are registered before Startup: by resource kind, or by lower-case extension with its dot for
    // the kind that goes by extension. The owner is the interface.
    void RegisterLoader(int32_t resourceKind, std::unique_ptr<ResMgrLoader> loader);

    // Blocks until nothing is pending or being loaded or downloaded, or the time ran out.
    bool WaitUntilIdle(uint32_t timeoutMs);
    bool IsLoadingScreenUp() const { return m_loadingScreen; }
    double GetFrameBudget() const;
    ResourceManager2& GetResourceManager() { return *m_cache; }
    // This machine's public IPv4 address as the address service (setting PUBLICADDRESSURL) gave it, asked
    // once by the download thread; empty before it answered, or when no service is set or it gave no address.
    std::string GetPublicAddress() const;
    // Main thread: a physics file read by the loading thread becomes the requester's physics object, by the
    // request's physics kind, announced to the object with a game message (and deleted when nobody takes it).
    void MainThread_HandleHKXLoaded(ResMgrRequestResourceMsg& request);

private:
    struct Pending
    {
        std::unique_ptr<ResMgrRequestResourceMsg> request;
        bool downloadTried = false;
    };
    struct QueuedObject
    {
        std::unique_ptr<ResMgrLoadObjectMsg> request;
        uint64_t queuedAtMs = 0;
    };

    KYNInterfaceTable& Table() const;
    void ReadConfiguration();
    void StartThreads();
    void StopThreads();
    void LoadingThread();
    void DownloadThread();
    void RunGuarded(void (KYNResMgr2Interface::*work)(), bool catchExceptions);
    void LoadOne(Pending pending);
    ResMgrLoader& LoaderFor(const ResMgrRequestResourceMsg& request) const;
    // Main thread: asks interface 5 for the local player's position at most every kViewerRefreshMs.
    void RefreshViewerPoint();

    bool RequestResource(ResMgrRequestResourceMsg& request);
    // A file missing from the disk that nothing waits for, queued behind the zone's downloads.
    void QueueBackgroundDownload(const std::string& path);
    // The files the game data names for a template's objects (its render asset).
    std::vector<std::string> TemplateFiles(int32_t templateID);
    void CancelRequest(int32_t requestID, const void* requester);
    bool LoadObject(ResMgrLoadObjectMsg& request);
    void CancelDelayedLoad(KYNOBJID objectID, const BaseMessage& message);
    void CancelZoneDelayedLoads();
    void CountPending(BaseMessage& message);
    bool LoadGeoAsset(ResMgrLoadGeoAssetMsg& request);
    void GetZoneFilename(ResMgrGetZoneFilenameMsg& request);
    // One texturing of the named textures (11009), each from the texture cache or loaded and kept there.
    void LoadTexturing(ResMgrMsg11009& request);
    // The zone road: the zone file by id or path onto the loading thread, and each of its scene files.
    bool LoadZone(const ResMgrLoadZoneMsg& request);
    void LoadSceneFile(const ResMgrMsg11003& request);
    // Any thread.
    int32_t NextRequestID();
    void QueueRequest(std::unique_ptr<ResMgrRequestResourceMsg> request);
    float ProgressPercent() const;

    template <typename Message, typename Object>
    void AnnounceLoaded(KYNOBJID owner, int32_t genericID, std::unique_ptr<Object> object,
                        Object* Message::*field);
    void DrainCompletions(int64_t start, double budget);
    void Complete(ResMgrRequestResourceMsg& request);
    void CreateQueuedObjects(int64_t start, double budget);
    double Elapsed(int64_t start) const;
    void ReportLoadingThread();

    Setup m_setup;
    const SystemClock& m_clock;
    ResMgrFileSource m_files;
    std::unique_ptr<ResourceManifest> m_manifest;
    std::unique_ptr<KynQuickCheckTable> m_quickCheck;
    std::unique_ptr<ResMgrFileChecker> m_checker;
    std::unique_ptr<ResMgrDownloader> m_downloader;
    std::unique_ptr<ResourceManager2> m_cache;
    std::unique_ptr<ObjectLoader2> m_objectLoader;
    std::unique_ptr<ResMgrLoader> m_rawLoader;
    std::map<int32_t, std::unique_ptr<ResMgrLoader>> m_kindLoaders;
    std::map<std::string, std::unique_ptr<ResMgrLoader>> m_extensionLoaders;

    // Guards everything the two threads share with the main thread, down to the idle wait.
    mutable std::mutex m_lock;
    std::condition_variable m_loadWake;
    std::condition_variable m_downloadWake;
    std::condition_variable m_idleWake;
    std::deque<Pending> m_pending;
    ResMgrDownloadQueue m_downloads;
    std::deque<std::unique_ptr<ResMgrRequestResourceMsg>> m_completions;
    std::set<int32_t> m_cancelledInFlight;
    int32_t m_loadingID = -1;
    int32_t m_downloadingID = -1;
    const void* m_loadingContext = nullptr;
    const void* m_downloadingContext = nullptr;
    std::string m_loadingState;
    bool m_stop = false;
    // The loading thread's loads and their time since the profiler was last told.
    int32_t m_loadingThreadCalls = 0;
    double m_loadingThreadSeconds = 0.0;
    std::string m_publicAddressUrl;
    std::string m_publicAddress;
    std::thread m_loadingThread;
    std::thread m_downloadThread;
    // Main thread only.
    uint64_t m_lastViewerRefreshMs = 0;
    // The player's x and z as the main thread last read them (under m_lock); the download queue orders by it.
    float m_viewerX = 0.0f;
    float m_viewerZ = 0.0f;

    std::atomic<int32_t> m_nextRequestID = 1;
    LevelHandOverList m_levelHandOver;
    std::deque<QueuedObject> m_delayedObjects;
    std::set<KYNOBJID> m_queuedObjectIDs;
    uint64_t m_currentZoneID = 0;
    bool m_loadingScreen = false;
    uint32_t m_lastGarbageCollectionMs = 0;
    bool m_garbageCollected = false;
    uint64_t m_progressStartMs = 0;
    uint32_t m_progressQueued = 0;
    uint32_t m_progressCompleted = 0;
    bool m_started = false;
};
