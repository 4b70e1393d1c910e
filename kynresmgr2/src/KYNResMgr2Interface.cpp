/*
 * Answers resource messages and loads files on two threads of its own. A request waits in
 * m_pending until the loading thread takes it; a missing or outdated file that can be downloaded
 * sends it through m_downloads to the download thread and back to m_pending once. Finished
 * requests wait in m_completions until Run completes them within the frame's time budget. m_lock
 * guards these queues, the ids of the requests in flight and the stop flag. Startup reads the
 * configuration before it starts the threads, because they use the checker and downloader made
 * there.
 */
#include "kynresmgr2/KYNResMgr2Interface.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNUserFolder.h"
#include "client/SetCfgDataMsg.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/HKXCharacterLoaded.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/PhantomHKXLoaded.h"
#include "gamemessages/PhysicsSystemLoaded.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynlevel/QMMsg7062.h"
#include "kynlevel/QMMsg7079.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PePhysicsSystemBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeRigidBodyCache.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrDownloadQueue.h"
#include "kynresmgr2/ResMgrDownloader.h"
#include "kynresmgr2/ResMgrDumpAllMsg.h"
#include "kynresmgr2/ResMgrDumpPhysicsResourcesMsg.h"
#include "kynresmgr2/ResMgrFileChecker.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynresmgr2/ResMgrFlushCachedAssetMsg.h"
#include "kynresmgr2/ResMgrGetLoadingStateMsg.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrGetZoneFilenameMsg.h"
#include "kynresmgr2/ResMgrHKXLoader.h"
#include "kynresmgr2/ResMgrLoadGeoAssetMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrLoadRigidBodyHKXMsg.h"
#include "kynresmgr2/ResMgrLoadZoneMsg.h"
#include "kynresmgr2/ResMgrLoader.h"
#include "kynresmgr2/ResMgrModelLoader.h"
#include "kynresmgr2/ResMgrMsg11003.h"
#include "kynresmgr2/ResMgrMsg11009.h"
#include "kynresmgr2/ResMgrMsg11015.h"
#include "kynresmgr2/ResMgrMsg11016.h"
#include "kynresmgr2/ResMgrMsg11017.h"
#include "kynresmgr2/ResMgrMsg11021.h"
#include "kynresmgr2/ResMgrMsg11022.h"
#include "kynresmgr2/ResMgrMsg11023.h"
#include "kynresmgr2/ResMgrMsg11025.h"
#include "kynresmgr2/ResMgrMsg11028.h"
#include "kynresmgr2/ResMgrMsg11031.h"
#include "kynresmgr2/ResMgrMsg11036.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynresmgr2/ResMgrParticleLoader.h"
#include "kynresmgr2/ResMgrRawFileLoader.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynresmgr2/ResMgrSceneFileLoader.h"
#include "kynresmgr2/ResMgrSoundRestart.h"
#include "kynresmgr2/ResMgrSplineRibbon.h"
#include "kynresmgr2/ResMgrTerrainFileLoader.h"
#include "kynresmgr2/ResMgrTextureLoader.h"
#include "kynresmgr2/ResMgrZoneAssetsLoader.h"
#include "kynresmgr2/ResMgrZoneFileLoader.h"
#include "kynresmgr2/ResourceManager2.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynQuickCheckTable.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"
#include "kynutil/ResourceManifest.h"
#include "kynutil/SSLConnection.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/ProceduralShapes.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemFolders.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <exception>

// Sends a loaded object to its owner in whichever message type carries it; field names the member
// that takes the pointer, such as &HKXLoaded::objNode. During the send the handler and this
// function hold the same pointer, so a handler that reports the message as handled must keep the
// object, and one that does not must leave it alone.
template <typename Message, typename Object>
void KYNResMgr2Interface::AnnounceLoaded(KYNOBJID owner, int32_t genericID, std::unique_ptr<Object> object,
                                         Object* Message::*field)
{
    GameMsgWrapper<Message> loaded(owner);
    loaded.msg.*field = object.get();
    // The character's announcement carries no request id.
    if constexpr (requires { loaded.msg.genericID; })
        loaded.msg.genericID = genericID;
    // The component that handles the message owns the object from then on; unhandled, it goes here.
    if (Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &loaded, KYN_MSG_SITE))
    {
        object.release();
    }
}

KYNResMgr2Interface::KYNResMgr2Interface() : KYNResMgr2Interface(Setup{}) {}

// Builds the cache and the loaders but starts nothing; m_checker and m_downloader are made later,
// in ReadConfiguration. The initialisers read m_setup and not the moved-from parameter, so m_setup
// has to be declared ahead of those members in the class. The hooks below capture this or point at
// members, so the object must stay at its address.
KYNResMgr2Interface::KYNResMgr2Interface(Setup setup)
    : m_setup(std::move(setup)), m_clock(m_setup.clock ? *m_setup.clock : SystemClock::Default()),
      m_files(m_setup.resourceFolder), m_manifest(std::make_unique<ResourceManifest>()),
      m_quickCheck(std::make_unique<KynQuickCheckTable>(m_clock, m_setup.versionsFolder)),
      m_cache(std::make_unique<ResourceManager2>()),
      m_objectLoader(std::make_unique<ObjectLoader2>(
          Table(), m_setup.components ? *m_setup.components : GetObjectComponentRegistry())),
      m_rawLoader(std::make_unique<ResMgrRawFileLoader>())
{
    m_files.SetUserFolder(m_setup.userFolder.empty()
                              ? KYNUserFolder::GetUserFolder(SystemFolders::GetLocalAppDataFolder())
                              : m_setup.userFolder);
    for (const char* extension : ResMgrTextureLoader::kExtensions)
    {
        // Each extension has a loader object of its own, but all of them work on the one m_cache.
        // LoadTexturing looks up .dds here and casts the result to ResMgrTextureLoader, so that
        // extension has to stay with this loader type.
        m_extensionLoaders[extension] = std::make_unique<ResMgrTextureLoader>(*m_cache, m_clock);
    }
    for (const char* extension : ResMgrModelLoader::kExtensions)
    {
        m_extensionLoaders[extension] = std::make_unique<ResMgrModelLoader>(
            *m_cache, m_clock, m_setup.components ? m_setup.components : &GetObjectComponentRegistry());
    }
    // Both HKX loaders end in the same handler, which tells a phantom from an ordinary body by the
    // request's resourceKind.
    const auto physicsFile = [this](ResMgrRequestResourceMsg& request)
    { MainThread_HandleHKXLoaded(request); };
    m_extensionLoaders[".hkx"] = std::make_unique<ResMgrHKXLoader>(physicsFile);
    m_kindLoaders[ResMgrRequestResourceMsg::kKindPhantomPhysics] =
        std::make_unique<ResMgrHKXLoader>(physicsFile);
    m_kindLoaders[ResMgrRequestResourceMsg::kKindParticleEffect] =
        std::make_unique<ResMgrParticleLoader>(m_files);
    // Shared by the zone, scene and terrain loaders. What they leave in m_levelHandOver is passed
    // to the interface table by Run.
    ResMgrLevelLoading level;
    level.table = [this]() -> KYNInterfaceTable& { return Table(); };
    level.handOver = &m_levelHandOver;
    level.files = &m_files;
    level.gameData = m_setup.gameData ? m_setup.gameData
                                      : ResMgrLevelLoading::GameData(&ResMgrLevelLoading::ProcessGameData);
    m_kindLoaders[ResMgrRequestResourceMsg::kKindZoneFile] = std::make_unique<ResMgrZoneFileLoader>(level);
    m_kindLoaders[ResMgrRequestResourceMsg::kKindSceneFile] = std::make_unique<ResMgrSceneFileLoader>(level);
    m_kindLoaders[ResMgrRequestResourceMsg::kKindTerrainFile] =
        std::make_unique<ResMgrTerrainFileLoader>(level);
    ResMgrZoneAssetsLoader::Hooks assets;
    assets.files = &m_files;
    // Asked at the time of use, since m_downloader does not exist yet while this constructor runs.
    assets.downloadsEnabled = [this] { return m_downloader != nullptr && m_downloader->IsEnabled(); };
    assets.queueDownload = [this](const std::string& path) { QueueBackgroundDownload(path); };
    assets.templateFiles = [this](int32_t templateID) { return TemplateFiles(templateID); };
    RegisterLoader(ResMgrRequestResourceMsg::kKindZoneAssets,
                   std::make_unique<ResMgrZoneAssetsLoader>(assets));
}

KYNResMgr2Interface::~KYNResMgr2Interface()
{
    // The threads work on this object's members, and destroying a std::thread that is still
    // joinable terminates the process, so both are joined before anything goes. The quick check
    // table is not saved here; Shutdown does that.
    StopThreads();
    PeRigidBodyCache::ReleaseAllCachedHKX();
}

KYNInterfaceTable& KYNResMgr2Interface::Table() const
{
    return m_setup.table ? *m_setup.table : GetKYNInterfaceTable();
}

// A loader already registered for the kind is destroyed and replaced. LoaderFor reads the map on
// the loading thread without a lock, so registering belongs before Startup.
void KYNResMgr2Interface::RegisterLoader(int32_t resourceKind, std::unique_ptr<ResMgrLoader> loader)
{
    m_kindLoaders[resourceKind] = std::move(loader);
}

ResMgrLoader& KYNResMgr2Interface::LoaderFor(const ResMgrRequestResourceMsg& request) const
{
    const auto byKind = m_kindLoaders.find(request.resourceKind);
    if (byKind != m_kindLoaders.end())
    {
        return *byKind->second;
    }
    if (request.resourceKind == ResMgrRequestResourceMsg::kKindByExtension)
    {
        const auto byExtension = m_extensionLoaders.find(ResMgrFileSource::LowerExtension(request.fileName));
        if (byExtension != m_extensionLoaders.end())
        {
            return *byExtension->second;
        }
    }
    return *m_rawLoader;
}

// Values set before the send serve as defaults when nothing answers it, which is why its result is
// not looked at. An empty MANIFESTFILE skips the manifest, and the version setting then stays as
// it was.
void KYNResMgr2Interface::ReadConfiguration()
{
    GetCfgDataMsg config;
    config.cfgData.SetWString(u"LOCALE", u"en_US");
    config.cfgData.SetWString(u"MANIFESTFILE", u"");
    config.cfgData.SetWString(u"HOTFIXFILE", u"hotfix.txt");
    config.cfgData.SetWString(u"VERSION", u"");
    config.cfgData.SetWString(u"RESOURCEDOWNLOADURL", u"");
    config.cfgData.SetWString(u"PUBLICADDRESSURL", u"");
    config.cfgData.SetInt32(u"RESOURCEDOWNLOADMAXBYTES",
                            static_cast<int>(ResMgrDownloader::kDefaultMaxInflatedBytes));
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    m_files.SetLocale(WStringToUTF8(config.cfgData.GetWString(u"LOCALE")));

    const std::string manifestName = WStringToUTF8(config.cfgData.GetWString(u"MANIFESTFILE"));
    const std::string hotfixName = WStringToUTF8(config.cfgData.GetWString(u"HOTFIXFILE"));
    if (!manifestName.empty() &&
        m_manifest->Load(manifestName.c_str(), hotfixName.c_str(), m_setup.versionsFolder.c_str()))
    {
        // The manifest's version text is added to the configured one and written back: VERSION 1.2
        // with the text 34 becomes 1.2.34.
        SetCfgDataMsg version;
        version.cfgData.SetWString(u"VERSION",
                                   KynFormat(u"%s.%S", config.cfgData.GetWString(u"VERSION").c_str(),
                                             m_manifest->GetVersionText().c_str()));
        Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &version, KYN_MSG_SITE);
    }
    m_quickCheck->Load(kQuickCheckFile);
    // This frees the checker that a downloader from an earlier Startup was given, so the
    // downloader has to be rebuilt along with it, while the threads are stopped.
    m_checker = std::make_unique<ResMgrFileChecker>(m_manifest.get(), *m_quickCheck);
    m_publicAddressUrl = WStringToUTF8(config.cfgData.GetWString(u"PUBLICADDRESSURL"));
    const int32_t maxInflated = config.cfgData.GetInt32(u"RESOURCEDOWNLOADMAXBYTES");
    // A limit of zero or below falls back to the default. Cast directly, -1 would turn into the
    // largest size_t and lift the limit altogether.
    m_downloader = std::make_unique<ResMgrDownloader>(
        m_files, m_manifest.get(), m_checker.get(),
        WStringToUTF8(config.cfgData.GetWString(u"RESOURCEDOWNLOADURL")), 30000,
        maxInflated > 0 ? static_cast<size_t>(maxInflated) : ResMgrDownloader::kDefaultMaxInflatedBytes);
}

void KYNResMgr2Interface::Startup()
{
    // A repeated call must not reach StartThreads: assigning to a std::thread that is still
    // running terminates the process.
    if (m_started)
    {
        return;
    }
    // Comes before the threads, which read m_downloader, m_checker and m_publicAddressUrl without
    // taking the lock.
    ReadConfiguration();
    m_progressStartMs = m_clock.ReadMilliseconds();
    StartThreads();
    m_started = true;
}

// The threads are joined before the queues are cleared, otherwise a request in flight could be
// pushed back into a queue already emptied. Requests still waiting are dropped without their
// completion being sent or called.
void KYNResMgr2Interface::Shutdown()
{
    StopThreads();
    // The table is read from its file in Startup, so one that was not started is not written back.
    if (m_started && m_quickCheck->IsDirty())
    {
        m_quickCheck->Save(kQuickCheckFile);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_pending.clear();
    m_downloads.Erase([](const ResMgrRequestResourceMsg&) { return true; });
    m_completions.clear();
    m_levelHandOver.Clear();
    m_delayedObjects.clear();
    m_queuedObjectIDs.clear();
    m_started = false;
}

void KYNResMgr2Interface::StartThreads()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A Startup that follows a Shutdown finds the flag still set, and new threads would return
        // at once.
        m_stop = false;
    }
    // Read here: the settings belong to the main thread.
    const bool catchExceptions = KynCrashHandler::GetSettings().catchExceptions;
    m_loadingThread = std::thread([this, catchExceptions]
                                  { RunGuarded(&KYNResMgr2Interface::LoadingThread, catchExceptions); });
    m_downloadThread = std::thread([this, catchExceptions]
                                   { RunGuarded(&KYNResMgr2Interface::DownloadThread, catchExceptions); });
}

// Setting the flag under the lock means a thread cannot test its wait condition, miss the change
// and then sleep through the wake. The loading thread finishes the request it holds before it
// looks at the flag, so the join can take as long as one load. A second call, as from the
// destructor after Shutdown, finds nothing joinable and does no harm.
void KYNResMgr2Interface::StopThreads()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_loadWake.notify_all();
    m_downloadWake.notify_all();
    if (m_loadingThread.joinable())
    {
        m_loadingThread.join();
    }
    if (m_downloadThread.joinable())
    {
        m_downloadThread.join();
    }
}

// Both threads enter here. With catchExceptions on, a std::exception is reported and the thread
// then ends without going back to its queue. With it off, the work runs outside the try block and
// a throw is not turned into a report here.
void KYNResMgr2Interface::RunGuarded(void (KYNResMgr2Interface::*work)(), bool catchExceptions)
{
    // Faults of these threads are reported like the main thread's, with the interfaces' status the main
    // thread installed.
    KynCrashHandler::InstallThreadHandler();
    if (!catchExceptions)
    {
        (this->*work)();
        return;
    }
    try
    {
        (this->*work)();
    }
    catch (const std::exception& failure)
    {
        KynCrashHandler::ReportCrash(failure.what(), 0, 0, nullptr, false);
    }
}

// Serves m_pending from the front, one request at a time. The lock is held throughout except while
// LoadOne runs, so that others can queue, count and cancel during a slow load.
void KYNResMgr2Interface::LoadingThread()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (true)
    {
        // The condition is tested again under the lock after each wake, so a wake whose request
        // has been cancelled meanwhile just leads back to waiting.
        m_loadWake.wait(lock, [this] { return m_stop || !m_pending.empty(); });
        if (m_stop)
        {
            return;
        }
        Pending pending = std::move(m_pending.front());
        m_pending.pop_front();
        // Set under the same hold of the lock that took the request off the queue. CancelRequest
        // therefore finds it either in m_pending or as m_loadingID, with no moment in which it is
        // in neither.
        m_loadingID = pending.request->requestID;
        m_loadingContext = pending.request->completionContext;
        m_loadingState = pending.request->fileName;
        lock.unlock();
        const int64_t started = m_clock.ReadCounter();
        LoadOne(std::move(pending));
        const double seconds = Elapsed(started);
        lock.lock();
        // Added up here and collected by ReportLoadingThread, which sets both totals back to zero.
        ++m_loadingThreadCalls;
        m_loadingThreadSeconds += seconds;
        // Reset after LoadOne has passed the request on, so WaitUntilIdle does not see an idle
        // manager while a request is between two queues.
        m_loadingID = -1;
        m_loadingContext = nullptr;
        // The download thread may have named its file meanwhile; it stays named while it downloads.
        if (m_downloadingID == -1)
        {
            m_loadingState.clear();
        }
        m_idleWake.notify_all();
    }
}

// Takes one request to its next station. A cache hit or a load without a file goes straight to
// m_completions; a missing or outdated file that may be downloaded goes to m_downloads; the rest
// is loaded and goes to m_completions. Each hand-over first erases the id from
// m_cancelledInFlight, and if it was there the request is destroyed with pending instead of being
// passed on.
void KYNResMgr2Interface::LoadOne(Pending pending)
{
    ResMgrRequestResourceMsg& request = *pending.request;
    ResMgrLoader& loader = LoaderFor(request);
    // LoadWithoutFile is tried when the cache has nothing; if either succeeds, no file is opened
    // and no version is checked.
    if (loader.TakeFromCache(request) || loader.LoadWithoutFile(request))
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_cancelledInFlight.erase(request.requestID) == 0)
        {
            m_completions.push_back(std::move(pending.request));
        }
        return;
    }
    std::string relative;
    // A name that does not normalise is neither read nor downloaded. The request goes on with a
    // null file and is logged as missing.
    const bool inFolder = m_files.NormalisePath(request.fileName, relative);
    std::string resolved;
    NiPointer<ResMgrFileData> file = inFolder ? m_files.Read(relative, resolved) : nullptr;
    // The user's own files are nothing a download would have.
    const bool canDownload = inFolder && !ResMgrFileSource::IsUserFile(relative) && !pending.downloadTried &&
                             m_downloader && m_downloader->IsEnabled();
    // A locale variant is not what a download would fetch again, so only the file as named is checked.
    if (file != nullptr && canDownload && resolved == relative &&
        !m_checker->IsCurrent(resolved, m_files.HostPath(resolved), file->GetData(), file->GetBytes().size()))
    {
        GetKynLogger().LogF(2, u"Resource [%S] is not the listed version; fetching it again",
                            resolved.c_str());
        file = nullptr;
    }
    if (file == nullptr)
    {
        if (canDownload)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_cancelledInFlight.erase(request.requestID) == 0)
            {
                m_downloads.Push(std::move(pending.request));
                m_downloadWake.notify_one();
            }
            return;
        }
        GetKynLogger().LogF(3, u"Warning!  File missing [%S]", request.fileName.c_str());
    }
    // Runs for a null file as well: the request still has to reach m_completions, or its requester
    // would wait for an answer that does not come.
    loader.Load(request, file);
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_cancelledInFlight.erase(request.requestID) == 0)
    {
        m_completions.push_back(std::move(pending.request));
    }
}

// Asks for the public address first, then serves m_downloads until it is stopped. Without a
// connection it still takes each request and passes it back unfetched, so that the loading thread
// can settle it and no request is stuck in the queue.
void KYNResMgr2Interface::DownloadThread()
{
    // Attempts of a request that keeps timing out end when the thread is told to stop.
    const auto keepRetrying = [this]
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return !m_stop;
    };
    if (!m_publicAddressUrl.empty())
    {
        std::string address = ResMgrDownloader::AskPublicAddress(m_publicAddressUrl, 30000, keepRetrying);
        if (!address.empty())
        {
            GetKynLogger().LogF(1, u"Public address is %S", address.c_str());
        }
        // The network call is over by now; the lock covers just the assignment, against
        // GetPublicAddress copying the string at the same time.
        std::lock_guard<std::mutex> guard(m_lock);
        m_publicAddress = std::move(address);
    }
    // One connection for the thread's life.
    std::unique_ptr<SSLConnection> connection = m_downloader ? m_downloader->Connect() : nullptr;
    if (connection != nullptr)
    {
        connection->keepRetrying = keepRetrying;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    while (true)
    {
        m_downloadWake.wait(lock, [this] { return m_stop || !m_downloads.IsEmpty(); });
        if (m_stop)
        {
            return;
        }
        // The point the main thread last published; game objects are never asked from here.
        std::unique_ptr<ResMgrRequestResourceMsg> request = m_downloads.Take(m_viewerX, m_viewerZ);
        if (!request)
        {
            continue;
        }
        // Recorded before the lock is released, so a cancel during the fetch finds the request
        // here once it has left m_downloads.
        m_downloadingID = request->requestID;
        m_downloadingContext = request->completionContext;
        m_loadingState = request->fileName;
        lock.unlock();
        std::string relative;
        if (connection != nullptr && m_files.NormalisePath(request->fileName, relative))
        {
            m_downloader->Fetch(*connection, relative);
        }
        lock.lock();
        m_downloadingID = -1;
        m_downloadingContext = nullptr;
        if (m_loadingID == -1)
        {
            m_loadingState.clear();
        }
        // Back to the loading thread, fetched or not: there it is read or reported missing.
        if (m_cancelledInFlight.erase(request->requestID) == 0)
        {
            // The true marks the download as tried, which LoadOne reads so as not to send the
            // request here again.
            m_pending.push_back(Pending{std::move(request), true});
            m_loadWake.notify_one();
        }
        m_idleWake.notify_all();
    }
}

// Main thread only: the game objects live there and their interface takes no lock. The point is published
// under the manager's lock for the download thread.
void KYNResMgr2Interface::RefreshViewerPoint()
{
    const uint64_t now = m_clock.ReadMilliseconds();
    // A last time of 0 lets the call through whatever the clock reads.
    if (m_lastViewerRefreshMs != 0 && now - m_lastViewerRefreshMs <= kViewerRefreshMs)
    {
        return;
    }
    // Stored before the player is looked up, so while there is no local character the lookup waits
    // out the interval too instead of being repeated each frame.
    m_lastViewerRefreshMs = now;
    KYNMsg5004 player;
    // Without a local character the point keeps its last value, and downloads go on being picked
    // by it.
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE) ||
        player.localCharacterID == 0)
    {
        return;
    }
    GameMsgWrapper<GetPosition> position(player.localCharacterID);
    if (Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE))
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_viewerX = position.msg.pos.x;
        m_viewerZ = position.msg.pos.z;
    }
}

// Waits for the two threads alone: both queues empty and no request in flight. Completions that
// wait for Run and objects in m_delayedObjects do not count, so true does not mean that requesters
// have had their answers. False means the time ran out first.
bool KYNResMgr2Interface::WaitUntilIdle(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_idleWake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] {
                                   return m_pending.empty() && m_downloads.IsEmpty() && m_loadingID == -1 &&
                                          m_downloadingID == -1;
                               });
}

// Nothing is queued for later here. An object load is handled at once through iSendMessage, with
// its result dropped; any other posted message is destroyed without effect.
void KYNResMgr2Interface::PostMessage(float, std::unique_ptr<BaseMessage>&& message)
{
    // A heap load request is posted by design; dropping it would lose the object.
    if (message && message->msgID == ResMgrLoadObjectMsg::kID)
    {
        iSendMessage(message.get());
    }
    message.reset();
}

// Chooses by msgID and casts to the class with that id, so a message whose id does not fit its
// class would be read as the wrong type. Answers are written into the message itself. False stands
// for an id not handled here or for a request that failed, and several cases return true although
// they found nothing.
bool KYNResMgr2Interface::iSendMessage(BaseMessage* message)
{
    if (message == nullptr)
    {
        return false;
    }
    switch (message->msgID)
    {
    case ResMgrRequestResourceMsg::kID:
        return RequestResource(*static_cast<ResMgrRequestResourceMsg*>(message));
    case ResMgrCancelRequestMsg::kID:
    {
        const auto* cancel = static_cast<ResMgrCancelRequestMsg*>(message);
        // Answers true even when no request matched.
        CancelRequest(cancel->requestID, cancel->requester);
        return true;
    }
    case ResMgrLoadObjectMsg::kID:
        return LoadObject(*static_cast<ResMgrLoadObjectMsg*>(message));
    case ResMgrGetPendingCountMsg::kID:
        CountPending(*message);
        return true;
    case ResMgrLoadGeoAssetMsg::kID:
        return LoadGeoAsset(*static_cast<ResMgrLoadGeoAssetMsg*>(message));
    case ResMgrOpenFileMsg::kID:
    {
        auto* open = static_cast<ResMgrOpenFileMsg*>(message);
        // Reads on the calling thread, past the queues, the version check and the download, so a
        // file that is not on disk is simply a failure.
        open->data = m_files.Read(open->fileName, open->resolvedName);
        if (open->data == nullptr)
        {
            GetKynLogger().LogF(3, u"Warning!  File missing [%S]", open->fileName.c_str());
        }
        return open->data != nullptr;
    }
    case ResMgrFlushCachedAssetMsg::kID:
    {
        auto* flush = static_cast<ResMgrFlushCachedAssetMsg*>(message);
        flush->flushed = m_cache->FlushCachedAsset(flush->fileName);
        return true;
    }
    case ResMgrDumpAllMsg::kID:
        m_cache->DumpAll(static_cast<ResMgrDumpAllMsg*>(message)->force != 0);
        return true;
    case ResMgrMsg11015::kID:
        m_cache->DumpAnimations();
        return true;
    case ResMgrMsg11017::kID:
    {
        auto* spline = static_cast<ResMgrMsg11017*>(message);
        spline->node = BuildSplineRibbon(*spline);
        return spline->node != nullptr;
    }
    case ResMgrMsg11016::kID:
    {
        auto* flush = static_cast<ResMgrMsg11016*>(message);
        flush->removed = PeRigidBodyCache::FlushCachedHKX(flush->fileName);
        return true;
    }
    case ResMgrMsg11009::kID:
        LoadTexturing(*static_cast<ResMgrMsg11009*>(message));
        return true;
    case ResMgrMsg11021::kID:
    {
        auto* exists = static_cast<ResMgrMsg11021*>(message);
        // The return value says that the question was answered; whether the file exists is in
        // found.
        exists->found = m_files.Resolve(exists->fileName, exists->resolvedName);
        return true;
    }
    case ResMgrMsg11022::kID:
        CancelDelayedLoad(static_cast<ResMgrMsg11022*>(message)->objectID, *message);
        return true;
    case ResMgrMsg11023::kID:
        CancelZoneDelayedLoads();
        return true;
    case ResMgrMsg11025::kID:
        static_cast<ResMgrMsg11025*>(message)->percentComplete = ProgressPercent();
        return true;
    case ResMgrGetLoadingStateMsg::kID:
    {
        std::lock_guard<std::mutex> guard(m_lock);
        static_cast<ResMgrGetLoadingStateMsg*>(message)->loadingState = m_loadingState;
        return true;
    }
    case ResMgrMsg11028::kID:
        // Starts a new measurement of progress. Requests queued before this point still raise
        // m_progressCompleted when they finish, which ProgressPercent allows for.
        m_progressStartMs = m_clock.ReadMilliseconds();
        m_progressQueued = 0;
        m_progressCompleted = 0;
        return true;
    case ResMgrMsg11031::kID:
        ResMgrRestartSoundInFull(Table());
        return true;
    case ResMgrDumpPhysicsResourcesMsg::kID:
        m_cache->DumpPhysicsResources();
        return true;
    case ResMgrLoadRigidBodyHKXMsg::kID:
    {
        auto* load = static_cast<ResMgrLoadRigidBodyHKXMsg*>(message);
        // Without parameters nothing is loaded and rigidBody is left as the sender set it, though
        // the message still counts as handled.
        if (load->parameters != nullptr)
        {
            load->rigidBody =
                PeRigidBodyCache::LoadRigidBodyHKX(load->ownerID, load->fileName, load->fileBuffer,
                                                   load->fileSize, *load->parameters)
                    .release();
        }
        return true;
    }
    case ResMgrGetZoneFilenameMsg::kID:
        GetZoneFilename(*static_cast<ResMgrGetZoneFilenameMsg*>(message));
        return true;
    case ResMgrLoadZoneMsg::kID:
        return LoadZone(*static_cast<ResMgrLoadZoneMsg*>(message));
    case ResMgrMsg11003::kID:
        LoadSceneFile(*static_cast<ResMgrMsg11003*>(message));
        return true;
    case ResMgrMsg11036::kID:
        m_loadingScreen = static_cast<ResMgrMsg11036*>(message)->loadingScreenUp;
        return true;
    default:
        return false;
    }
}

int32_t KYNResMgr2Interface::NextRequestID()
{
    // Atomic arithmetic on a signed number wraps: after 2147483647 the counter stands at
    // -2147483648. The call that draws that value takes 1 instead and sets the counter to 2 for
    // the next one.
    int32_t id = m_nextRequestID.fetch_add(1);
    // Past the largest id the numbers start again at 1: -1 means no request.
    if (id < 1)
    {
        m_nextRequestID.store(2);
        id = 1;
    }
    return id;
}

// Gives the request its id before it can be seen in m_pending, where the loading thread may take
// it at once. Progress is not counted here; LoadZone and LoadSceneFile do that before they call.
void KYNResMgr2Interface::QueueRequest(std::unique_ptr<ResMgrRequestResourceMsg> request)
{
    request->requestID = NextRequestID();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pending.push_back(Pending{std::move(request), false});
    }
    m_loadWake.notify_one();
}

// Settles which file a zone is loaded from and queues it. True means queued or already loaded;
// whether the file can be read shows later, on the loading thread. The path (invalid) stands for
// no path given.
bool KYNResMgr2Interface::LoadZone(const ResMgrLoadZoneMsg& request)
{
    const bool byPath = request.path != "(invalid)";
    // Setting flag2 or giving a path skips this test, so a zone that is already loaded can be
    // loaded again.
    if (!request.flag2 && !byPath)
    {
        // The zone already loaded is not loaded again.
        LevelGetZoneIDsMsg loaded;
        if (Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &loaded, KYN_MSG_SITE) &&
            loaded.zoneID.AsNumber() == request.zoneID.AsNumber())
        {
            GetKynLogger().LogF(2, u"Zone %I64d is loaded already", request.zoneID.AsNumber());
            return true;
        }
    }
    std::string fileName = request.path;
    // A zone id other than 0 wins over the path. The database name replaces it even when the
    // lookup fails and leaves the name empty, and the request is then refused below.
    if (request.zoneID.AsNumber() != 0)
    {
        ResMgrGetZoneFilenameMsg name;
        name.zoneID = request.zoneID;
        name.withFolder = true;
        GetZoneFilename(name);
        fileName = name.fileName;
    }
    if (fileName.empty() || fileName == "(invalid)")
    {
        return false;
    }
    // Changes when the load is queued, not when it is done. Objects queued from now on are stamped
    // with this zone, and the two cancel functions for delayed objects compare against it.
    m_currentZoneID = static_cast<uint64_t>(request.zoneID.AsNumber());
    auto load = std::make_unique<ResMgrRequestResourceMsg>();
    load->resourceKind = ResMgrRequestResourceMsg::kKindZoneFile;
    load->fileName = fileName;
    load->loaderData = std::make_shared<ResMgrZoneFileLoader::Job>(
        ResMgrZoneFileLoader::Job{request.zoneID, request.position});
    ++m_progressQueued;
    QueueRequest(std::move(load));
    return true;
}

// Leaves m_currentZoneID alone, unlike LoadZone, and does not test the path: an empty or wrong one
// shows up on the loading thread.
void KYNResMgr2Interface::LoadSceneFile(const ResMgrMsg11003& request)
{
    auto load = std::make_unique<ResMgrRequestResourceMsg>();
    load->resourceKind = ResMgrRequestResourceMsg::kKindSceneFile;
    load->fileName = request.sceneFilePath;
    load->loaderData = std::make_shared<ResMgrSceneFileLoader::Job>(
        ResMgrSceneFileLoader::Job{request.zoneID, request.sceneID, request.loadFlag});
    ++m_progressQueued;
    QueueRequest(std::move(load));
}

namespace
{
// Every material below the copy takes the tint, and the copy blends by its alpha.
void Tint(NiAVObject& object, const NiColorA& colour)
{
    auto material = [&colour]
    {
        NiPointer<NiMaterialProperty> tint = new NiMaterialProperty;
        tint->SetDiffuseColor(NiColor(colour.r, colour.g, colour.b));
        tint->SetEmittance(NiColor(colour.r, colour.g, colour.b));
        tint->SetAlpha(colour.a);
        return tint;
    };
    // A list of objects still to visit takes the place of recursion, so a deep tree does not use
    // up the call stack.
    std::vector<NiAVObject*> pending{&object};
    while (!pending.empty())
    {
        NiAVObject* current = pending.back();
        pending.pop_back();
        // The top object takes the tint even without a material of its own. Below it, an object
        // gets one where it already carries a material.
        if (current == &object || current->GetProperty(NiProperty::MATERIAL) != nullptr)
            current->AttachProperty(material());
        if (auto* node = NiDynamicCast<NiNode>(current))
            for (unsigned int child = 0; child < node->GetChildCount(); ++child)
                if (NiAVObject* below = node->GetAt(child))
                    pending.push_back(below);
    }
    NiPointer<NiAlphaProperty> blend = new NiAlphaProperty;
    blend->SetAlphaBlending(true);
    object.AttachProperty(blend);
}

// The copy of the source's geometry under a node of its own, or null without a source to copy.
NiNodePtr BuildTintedCopy(const ResMgrLoadGeoAssetMsg& request)
{
    const auto* source = NiDynamicCast<NiAVObject>(request.source.data());
    if (source == nullptr)
        return nullptr;
    // Tint attaches new properties to the copy and does not change the ones it finds, so the
    // source keeps its look.
    NiObjectPtr copy = source->Clone();
    auto* copied = NiDynamicCast<NiAVObject>(copy.data());
    if (copied == nullptr)
        return nullptr;
    // The receiving node carries the object's place; the copy sits on it.
    NiTransform neutral;
    neutral.MakeIdentity();
    copied->SetLocalTransform(neutral);
    // A source that is bare geometry and not a node gets a node around it, because the caller
    // names the result and attaches it as one.
    NiNodePtr geometry = NiDynamicCast<NiNode>(copied);
    if (geometry == nullptr)
    {
        geometry = new NiNode;
        geometry->AttachChild(copied);
    }
    Tint(*geometry, NiColorA(request.red, request.green, request.blue, request.alpha));
    return geometry;
}
} // namespace

// Builds the geometry at once on the calling thread, hangs it below receivingNode and posts that
// node to the destination. False is returned before receivingNode is touched, so a failed request
// leaves the scene as it was. A wire sphere that could not be built is no failure: its node goes
// on without lines.
bool KYNResMgr2Interface::LoadGeoAsset(ResMgrLoadGeoAssetMsg& request)
{
    constexpr unsigned int kSphereDivisions = 8;
    NiNodePtr geometry;
    if (request.loadKind == ResMgrLoadGeoAssetMsg::kLoadWireSphere)
    {
        geometry = new NiNode;
        geometry->SetName(request.geometryName);
        NiLinesPtr sphere = ProceduralShapes::BuildWireSphere(
            request.radius, kSphereDivisions, kSphereDivisions,
            NiColorA(request.red, request.green, request.blue, request.alpha));
        if (sphere)
        {
            geometry->AttachChild(sphere);
        }
    }
    else if (request.loadKind == ResMgrLoadGeoAssetMsg::kLoadMarker)
    {
        geometry = CreateMarkerGeometry(request.radius,
                                        NiColorA(request.red, request.green, request.blue, request.alpha),
                                        request.geometryName, false, nullptr);
    }
    else if (request.loadKind == ResMgrLoadGeoAssetMsg::kLoadTintedCopy)
    {
        geometry = BuildTintedCopy(request);
        if (geometry == nullptr)
        {
            GetKynLogger().LogF(3, u"ResMgrLoadGeoAssetMsg: a tinted copy of [%S] has no source node to copy",
                                request.geometryName.c_str());
            return false;
        }
        geometry->SetName(request.geometryName);
    }
    else
    {
        GetKynLogger().LogF(3, u"ResMgrLoadGeoAssetMsg: load kind %d is not one the client builds",
                            request.loadKind);
        return false;
    }
    if (!request.receivingNode)
    {
        request.receivingNode = new NiNode;
    }
    // A node that already holds geometry of the name keeps it; the request still reaches its destination.
    if (request.geometryName.empty() ||
        request.receivingNode->GetObjectByName(request.geometryName) == nullptr)
    {
        request.receivingNode->AttachChild(geometry);
        // After the attach, because a new child has no world transform and no inherited properties
        // until these updates have run.
        request.receivingNode->Update(0.0f);
        request.receivingNode->UpdateProperties();
    }
    if (request.destination == ResMgrLoadGeoAssetMsg::kDestinationFixedFunction)
    {
        auto submit = std::make_unique<RenderSubmitObjectToFFMsg>();
        submit->submitKind = 4;
        submit->removeFirst = false;
        submit->node = request.receivingNode;
        Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(submit), KYN_MSG_SITE);
    }
    else if (request.destination == ResMgrLoadGeoAssetMsg::kDestinationTerrainBrush)
    {
        // The post holds the node itself: it may outlive the request and the brush that asked.
        auto loaded = QMMsg7079::Create();
        loaded->asset = request.receivingNode;
        Table().PostInterfaceMessage(KYN_INTERFACE_LEVEL, 0.5f, std::move(loaded), KYN_MSG_SITE);
    }
    else if (request.destination == ResMgrLoadGeoAssetMsg::kDestinationObjectEditor ||
             request.destination == ResMgrLoadGeoAssetMsg::kDestinationTransitionEditor)
    {
        auto done = std::make_unique<QMMsg7062>();
        done->value1 = static_cast<uint64_t>(request.value1);
        done->value2 = static_cast<uint64_t>(request.value2);
        // The post holds the node: the object it was asked for may go before it arrives.
        done->asset = request.receivingNode;
        done->receiver = request.destination == ResMgrLoadGeoAssetMsg::kDestinationObjectEditor ? 0 : 1;
        Table().PostInterfaceMessage(KYN_INTERFACE_LEVEL, 0.5f, std::move(done), KYN_MSG_SITE);
    }
    // For any other destination nothing is posted, and the sender finds the result in
    // request.receivingNode.
    return true;
}

// Queues a copy, so the sender may let its message go right after the call. The id is written into
// the sender's message before copying, so both carry the same number and the sender can cancel by
// it later. True means queued and says nothing about the file.
bool KYNResMgr2Interface::RequestResource(ResMgrRequestResourceMsg& request)
{
    request.requestID = NextRequestID();
    auto copy = std::make_unique<ResMgrRequestResourceMsg>(request);
    ++m_progressQueued;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pending.push_back(Pending{std::move(copy), false});
    }
    m_loadWake.notify_one();
    return true;
}

// Puts the request straight into m_downloads, ahead of any look at the disk. Once fetched it
// passes through m_pending like the others and is read as a raw file. It is not counted in
// m_progressQueued, though its completion is counted. The function takes m_lock, so the caller
// must not hold it.
void KYNResMgr2Interface::QueueBackgroundDownload(const std::string& path)
{
    auto request = std::make_unique<ResMgrRequestResourceMsg>();
    request->fileName = path;
    request->resourceKind = ResMgrRequestResourceMsg::kKindRawFile;
    request->downloadKey = DOWNLOAD_KEY_DEFAULT;
    request->requestID = NextRequestID();
    GetKynLogger().LogF(2, u"Resource [%S] is missing; downloading it in the background", path.c_str());
    std::lock_guard<std::mutex> guard(m_lock);
    m_downloads.Push(std::move(request));
    m_downloadWake.notify_one();
}

// Collects the render_asset names of a template's RenderComponent rows. Rows that are null or have
// no name are skipped, and a query nobody answers gives an empty list, the same as a template
// without assets.
std::vector<std::string> KYNResMgr2Interface::TemplateFiles(int32_t templateID)
{
    KYNGetTemplateComponentDataMsg rows;
    rows.templateID = templateID;
    rows.tableName = u"RenderComponent";
    std::vector<std::string> files;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE))
    {
        return files;
    }
    for (const auto& [key, row] : rows.rows)
    {
        std::u16string asset;
        if (row != nullptr && GetDBValueWString(row.get(), u"RenderComponent", u"render_asset", asset) &&
            !asset.empty())
        {
            files.push_back(WStringToUTF8(asset));
        }
    }
    return files;
}

// Cancels by id, by requester or by both, and one requester may take several requests with it. An
// id of -1 and a null requester match nothing. A completion that DrainCompletions has already
// taken out of its queue is past cancelling here.
void KYNResMgr2Interface::CancelRequest(int32_t requestID, const void* requester)
{
    const auto matches = [&](const ResMgrRequestResourceMsg& request)
    {
        return (requestID != -1 && request.requestID == requestID) ||
               (requester != nullptr && request.completionContext == requester);
    };
    // One hold of the lock covers all three queues and both requests in flight. Were it released
    // in between, a request could move from a place not yet searched to one already searched and
    // escape.
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_pending, [&](const Pending& entry) { return matches(*entry.request); });
    m_downloads.Erase(matches);
    std::erase_if(m_completions, [&](const auto& entry) { return matches(*entry); });
    // A request on one of the threads now is dropped when the thread hands it on.
    if (m_loadingID != -1 &&
        ((requestID == m_loadingID) || (requester != nullptr && requester == m_loadingContext)))
    {
        m_cancelledInFlight.insert(m_loadingID);
    }
    // Tested apart from the loading thread, since one requester can have a request on each of the
    // two threads at the same time.
    if (m_downloadingID != -1 &&
        ((requestID == m_downloadingID) || (requester != nullptr && requester == m_downloadingContext)))
    {
        m_cancelledInFlight.insert(m_downloadingID);
    }
}

// Without stampRequest the object is created during this call. With it, a copy waits in
// m_delayedObjects until CreateQueuedObjects finds its delay over and time left in the frame.
bool KYNResMgr2Interface::LoadObject(ResMgrLoadObjectMsg& request)
{
    if (!request.stampRequest)
    {
        return m_objectLoader->LoadObject(request);
    }
    if (m_queuedObjectIDs.count(request.objectID) != 0)
    {
        // A second creation of one object would put two objects under one id into the world.
        GetKynLogger().LogF(4, u"Object %I64d ZIM: %i in load queue twice.  Crash impending!",
                            static_cast<int64_t>(request.objectID), request.templateID);
        return false;
    }
    // Overwrites whatever zone the sender gave, so that the zone cancels can later find the entry
    // by m_currentZoneID.
    request.zoneID = m_currentZoneID;
    auto copy = std::make_unique<ResMgrLoadObjectMsg>(request);
    // This set mirrors the ids in m_delayedObjects. Whoever takes an entry out of the queue has to
    // erase its id here too, or a later request for that object would be refused as a duplicate.
    m_queuedObjectIDs.insert(request.objectID);
    m_delayedObjects.push_back(QueuedObject{std::move(copy), m_clock.ReadMilliseconds()});
    return true;
}

// Both the object and the current zone have to match, so an entry stamped with another zone stays
// queued.
void KYNResMgr2Interface::CancelDelayedLoad(KYNOBJID objectID, const BaseMessage& message)
{
    if (objectID == 0)
    {
        GetKynLogger().LogF(3,
                            u"Attempting to cancel delayed load for an KYNOBJID_EMPTY object! [%S][%S][%d]",
                            message.sourceFile, message.sourceFunction, message.sourceLine);
        return;
    }
    std::erase_if(m_delayedObjects,
                  [&](const QueuedObject& entry)
                  {
                      const bool match =
                          entry.request->objectID == objectID && entry.request->zoneID == m_currentZoneID;
                      if (match)
                      {
                          // Changing the set inside the test is sound because erase_if calls it
                          // exactly once for each entry.
                          m_queuedObjectIDs.erase(objectID);
                      }
                      return match;
                  });
}

// Drops what was stamped with the current zone and keeps the rest. LoadZone changes that zone as
// soon as it queues a load, so a cancel meant for the old zone has to come before it.
void KYNResMgr2Interface::CancelZoneDelayedLoads()
{
    std::erase_if(m_delayedObjects,
                  [&](const QueuedObject& entry)
                  {
                      const bool match = entry.request->zoneID == m_currentZoneID;
                      if (match)
                      {
                          m_queuedObjectIDs.erase(entry.request->objectID);
                      }
                      return match;
                  });
}

// Loads the named textures on the calling thread and puts each into the shader map of its own
// index. An empty name or a texture that fails leaves its map unset without moving the others: the
// names a, empty, c fill maps 0 and 2.
void KYNResMgr2Interface::LoadTexturing(ResMgrMsg11009& request)
{
    request.texturing = new NiTexturingProperty;
    // The cast holds because the constructor registers this type for the texture extensions; at
    // throws if .dds is not among them. Each name goes through this one loader, whatever its own
    // extension is.
    ResMgrTextureLoader& loader = static_cast<ResMgrTextureLoader&>(*m_extensionLoaders.at(".dds"));
    for (size_t slot = 0; slot < request.fileNames.size(); ++slot)
    {
        const std::string& name = request.fileNames[slot];
        if (name.empty())
        {
            continue;
        }
        ResMgrRequestResourceMsg texture;
        texture.fileName = name;
        // Asks for the bare texture, from which the map below is built.
        texture.loadAsTexturingProperty = 0;
        if (!loader.TakeFromCache(texture))
        {
            // Resolved the way the terrain file's layer textures are: below the resource folder, locale
            // variants first.
            std::string resolved;
            NiPointer<ResMgrFileData> file = m_files.Read(name, resolved);
            if (file != nullptr)
            {
                loader.Load(texture, file);
            }
            if (texture.texture == nullptr)
            {
                GetKynLogger().LogF(3, u"Terrain texture [%S] could not be loaded", name.c_str());
                continue;
            }
            // Keeps the texture in the cache for the next chunk that names it.
            loader.Complete(texture);
        }
        request.texturing->SetShaderMap(static_cast<unsigned>(slot),
                                        std::make_unique<NiTexturingProperty::Map>(texture.texture.data()));
    }
}

// An empty fileName is the sign of failure, so it is cleared before anything can return. LoadZone
// tests for that.
void KYNResMgr2Interface::GetZoneFilename(ResMgrGetZoneFilenameMsg& request)
{
    request.fileName.clear();
    KYNMsg5001 query;
    query.tableName = u"ZoneTable";
    query.keyColumn = u"zoneID";
    query.key = request.zoneID.mapID;
    // The result of the send is not needed: a query left unanswered and a zone without an entry
    // both show as a null row.
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    if (query.row == nullptr)
    {
        GetKynLogger().LogF(3, u"Unable to find Zone (ID %d) in Database!", int32_t{request.zoneID.mapID});
        return;
    }
    std::string name;
    if (!GetDBValueString(query.row, u"ZoneTable", u"zoneName", name) || name.empty())
    {
        GetKynLogger().LogF(3, u"Zone (ID %d) has invalid name in Database!", int32_t{request.zoneID.mapID});
        return;
    }
    // With the folder, a zoneName of a/b.c becomes maps/a/b.c.
    request.fileName = request.withFolder ? "maps/" + name : name;
}

// Fills in the kinds the message selects and sets the others to 0, so total sums just what was
// asked for. Takes m_lock, so it must not be called while holding it.
void KYNResMgr2Interface::CountPending(BaseMessage& message)
{
    auto& count = static_cast<ResMgrGetPendingCountMsg&>(message);
    std::lock_guard<std::mutex> guard(m_lock);
    // The request on the loading thread has left m_pending but still counts as a load. The one
    // being fetched by the download thread appears in no count.
    const uint32_t inFlight = m_loadingID != -1 ? 1 : 0;
    // Zone downloads are part of the whole queue, so background ones are the difference: of 10
    // queued with 3 for the zone, 3 are priority and 7 background.
    const uint32_t zoneDownloads = static_cast<uint32_t>(m_downloads.GetZoneCount());
    count.loadCount = count.selectLoad ? static_cast<uint32_t>(m_pending.size()) + inFlight : 0;
    count.callbackCount = count.selectCallbacks ? static_cast<uint32_t>(m_completions.size()) : 0;
    count.delayedLoadCount = count.selectDelayedLoads ? static_cast<uint32_t>(m_delayedObjects.size()) : 0;
    count.priorityDownloadCount = count.selectPriorityDownloads ? zoneDownloads : 0;
    count.backgroundDownloadCount =
        count.selectBackgroundDownloads ? static_cast<uint32_t>(m_downloads.GetCount()) - zoneDownloads : 0;
    count.total = count.loadCount + count.callbackCount + count.delayedLoadCount +
                  count.priorityDownloadCount + count.backgroundDownloadCount;
}

float KYNResMgr2Interface::ProgressPercent() const
{
    // Right after a reset nothing may be queued yet, and the next test would report 100 percent
    // before the first load has been asked for.
    if (m_clock.ReadMilliseconds() - m_progressStartMs < kProgressGraceMs)
    {
        return 0.0f;
    }
    if (m_progressQueued == 0)
    {
        return 100.0f;
    }
    // Completed can run ahead of queued, through requests from before the last reset and through
    // background downloads, which are not counted when queued. The smaller of the two keeps the
    // result at 100 or below.
    return 100.0f * static_cast<float>(std::min(m_progressCompleted, m_progressQueued)) /
           static_cast<float>(m_progressQueued);
}

double KYNResMgr2Interface::GetFrameBudget() const
{
    return m_loadingScreen ? LOAD_SLICING_TIME_PER_FRAME_DURING_LOAD_SCREEN
                           : LOAD_SLICING_MAX_ACCEPTABLE_TIME_PER_FRAME;
}

// In seconds, the unit the frame budgets are compared in: 5000 counts at 10000000 a second give
// 0.0005.
double KYNResMgr2Interface::Elapsed(int64_t start) const
{
    return static_cast<double>(m_clock.ReadCounter() - start) / static_cast<double>(m_clock.GetFrequency());
}

// Returns a copy made under the lock, since the download thread sets the string. It is empty until
// that thread has had an answer.
std::string KYNResMgr2Interface::GetPublicAddress() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_publicAddress;
}

void KYNResMgr2Interface::ReportLoadingThread()
{
    PerfProfiler& profiler = GetPerfProfiler();
    if (!profiler.IsEnabled() || profiler.GetCurrent() == nullptr)
    {
        return;
    }
    int32_t calls = 0;
    double seconds = 0.0;
    {
        // Read and set to zero in one hold of the lock, so a load that finishes just then is
        // neither lost nor counted twice.
        std::lock_guard<std::mutex> guard(m_lock);
        calls = m_loadingThreadCalls;
        seconds = m_loadingThreadSeconds;
        m_loadingThreadCalls = 0;
        m_loadingThreadSeconds = 0.0;
    }
    PerfNode* node = profiler.GetCurrent()->FindOrAddChild(kLoadingThreadLabel);
    node->frameCalls += calls;
    // The frame's time of that work, in microseconds; no frame holds more than a 32-bit count of them.
    node->frameTime = static_cast<uint32_t>(std::min(seconds * 1000000.0, 4294967295.0));
}

// Does one frame's share of the work that must not run on the two threads: completions, level
// data, object creation, saving the quick check table and, at intervals, garbage collection. It
// does not wait for the threads, apart from brief holds of m_lock.
void KYNResMgr2Interface::Run(uint32_t timeMs, float frameTime)
{
    ReportLoadingThread();
    RefreshViewerPoint();
    const int64_t start = m_clock.ReadCounter();
    const double used = m_setup.frameTimeUsed ? m_setup.frameTimeUsed() : 0.0;
    const double limit = GetFrameBudget();
    // Completions may run to half the limit and objects to the whole of it, both less the time the
    // frame has already used and both measured from the same start. With a limit of 0.010 and
    // 0.002 used, completions stop being taken after 0.003 seconds and objects after 0.008. Either
    // budget may be negative, which leaves the least share each function allows itself.
    DrainCompletions(start, limit * 0.5 - used);
    m_levelHandOver.HandOver(Table());
    CreateQueuedObjects(start, limit - used);
    if (m_quickCheck->NeedsSave())
    {
        m_quickCheck->Save(kQuickCheckFile);
    }

    // The flag makes the first Run collect whatever timeMs is; after that the interval decides.
    if (!m_garbageCollected || timeMs - m_lastGarbageCollectionMs >= kGarbageCollectionIntervalMs)
    {
        m_garbageCollected = true;
        m_lastGarbageCollectionMs = timeMs;
        GetPerfProfiler().PushScope("Garbage Collection");
        if (m_setup.garbageCollection)
        {
            m_setup.garbageCollection(timeMs, frameTime);
        }
        GetPerfProfiler().PopScope();
    }
}

void KYNResMgr2Interface::DrainCompletions(int64_t start, double budget)
{
    // One completion a frame at the least, so that a frame already over its time never stalls loading.
    bool first = true;
    while (first || Elapsed(start) < budget)
    {
        std::unique_ptr<ResMgrRequestResourceMsg> request;
        {
            // Held just to take the entry out. Complete runs code that may request or cancel
            // resources, and those calls take the same lock.
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_completions.empty())
            {
                return;
            }
            request = std::move(m_completions.front());
            m_completions.pop_front();
        }
        first = false;
        Complete(*request);
    }
}

// The loader's main thread part comes first, so the requester sees the finished result. A
// completion message takes precedence over the callback: with sendCompletionMsg set, the callback
// is not called.
void KYNResMgr2Interface::Complete(ResMgrRequestResourceMsg& request)
{
    ++m_progressCompleted;
    if (request.mainThreadProcessing)
    {
        LoaderFor(request).Complete(request);
    }
    if (request.sendCompletionMsg)
    {
        // The message is a copy of the request under the id the requester chose. It is posted and
        // holds its own data, because the request is destroyed as soon as DrainCompletions goes
        // on.
        auto completed = std::make_unique<ResMgrRequestResourceMsg>(request);
        completed->msgID = request.completionMsgID;
        Table().PostInterfaceMessage(request.completionInterface, kCompletionPriority, std::move(completed),
                                     KYN_MSG_SITE);
        return;
    }
    if (request.completion != nullptr)
    {
        request.completion(&request);
    }
}

// Turns a loaded HKX file into the physics object its fileKind names and sends it to the
// requesting object through AnnounceLoaded. A failed load is logged and nothing is announced, so
// the requester has no message to wait for. Each way out has to pop the profiler scope it pushed.
void KYNResMgr2Interface::MainThread_HandleHKXLoaded(ResMgrRequestResourceMsg& request)
{
    // A missing file is passed on as a null buffer with the size kNoFile, so the cache functions
    // are called either way and decide the outcome.
    const uint8_t* buffer = request.fileData != nullptr ? request.fileData->GetData() : nullptr;
    const int32_t size =
        request.fileData != nullptr ? request.fileData->GetSize() : PeRigidBodyCache::kNoFile;
    const KYNOBJID owner = request.requesterID;
    const int64_t ownerNumber = static_cast<int64_t>(owner);
    PerfProfiler& profiler = GetPerfProfiler();
    if (request.physics.fileKind == ResMgrMsg11005::kCharacterFile)
    {
        profiler.PushScope("HKX_CHARACTER");
        std::unique_ptr<PeCharacterBase> character =
            PeRigidBodyCache::LoadCharacterBaseHKX(owner, request.fileName, buffer, size, request.physics);
        if (character == nullptr)
        {
            GetKynLogger().LogF(
                3,
                u"Failed to LoadCharacterBaseHKX for objectID %I64d resource %S, somebody likely "
                u"won't finish logging/loading in now",
                ownerNumber, request.fileName.c_str());
        }
        else
        {
            AnnounceLoaded(owner, request.genericID, std::move(character), &HKXCharacterLoaded::objNode);
        }
        profiler.PopScope();
        return;
    }
    if (request.physics.fileKind == ResMgrMsg11005::kPhysicsSystemFile)
    {
        profiler.PushScope("HKX_PHYSICS_SYSTEM");
        std::unique_ptr<PePhysicsSystemBase> system =
            PeRigidBodyCache::LoadPhysicsSystemHKX(owner, request.fileName, buffer, size, request.physics);
        if (system == nullptr)
        {
            GetKynLogger().LogF(3, u"Failed to LoadPhysicsSystemHKX for objectID %I64d resource %S",
                                ownerNumber, request.fileName.c_str());
        }
        else
        {
            AnnounceLoaded(owner, request.genericID, std::move(system), &PhysicsSystemLoaded::physSystem);
        }
        profiler.PopScope();
        return;
    }
    // Any other kind goes on to the rigid body path after the log line.
    if (request.physics.fileKind != ResMgrMsg11005::kRigidBodyFile)
    {
        GetKynLogger().LogF(3, u"Unknown physics type in HandleHKXLoaded, Type: %i, File: %S",
                            request.physics.fileKind, request.fileName.c_str());
    }
    profiler.PushScope("HKX_RIGID_BODY");
    std::unique_ptr<PeRigidBodyBase> body =
        PeRigidBodyCache::LoadRigidBodyHKX(owner, request.fileName, buffer, size, request.physics);
    if (body == nullptr)
    {
        GetKynLogger().LogF(3, u"Failed to LoadRigidBodyHKX for objectID %I64d resource %S", ownerNumber,
                            request.fileName.c_str());
    }
    else if (request.resourceKind == ResMgrRequestResourceMsg::kKindPhantomPhysics)
    {
        AnnounceLoaded(owner, request.genericID, std::move(body), &PhantomHKXLoaded::objNode);
    }
    else
    {
        AnnounceLoaded(owner, request.genericID, std::move(body), &HKXLoaded::objNode);
    }
    profiler.PopScope();
}

// Creates the delayed objects that are due, oldest first, until the budget is spent. One creation
// is made even when no time is left, so a slow frame cannot hold the queue up for good. Entries
// not yet due are stepped over and do not use up that one creation, nor do expired ones.
void KYNResMgr2Interface::CreateQueuedObjects(int64_t start, double budget)
{
    const uint64_t now = m_clock.ReadMilliseconds();
    bool first = true;
    size_t index = 0;
    // Goes by index, since LoadObject may add to m_delayedObjects and make iterators invalid.
    // After an erase the index stays, as the next entry has moved into that place.
    while (index < m_delayedObjects.size() && (first || Elapsed(start) < budget))
    {
        const ResMgrLoadObjectMsg& request = *m_delayedObjects[index].request;
        const uint64_t waited = now - m_delayedObjects[index].queuedAtMs;
        // With a delay of 500 and an expiry of 2000, an entry stays at 300, is created from 500 to
        // 2000 and is dropped from 2001 on. An expiry of 0 means the entry does not expire, and
        // expiry wins over a delay that has not run out.
        const bool expired = request.expiryMs != 0 && waited > request.expiryMs;
        if (!expired && waited < request.creationDelayMs)
        {
            ++index;
            continue;
        }
        // Out of the queue first: the creation may queue further objects.
        std::unique_ptr<ResMgrLoadObjectMsg> taken = std::move(m_delayedObjects[index].request);
        m_delayedObjects.erase(m_delayedObjects.begin() + static_cast<std::ptrdiff_t>(index));
        // Given up before the creation, so that the same object can be queued again from within
        // it.
        m_queuedObjectIDs.erase(taken->objectID);
        if (expired)
        {
            GetKynLogger().LogF(2, u"Queued creation of object %I64d ZIM: %i expired",
                                static_cast<int64_t>(taken->objectID), taken->templateID);
            continue;
        }
        first = false;
        m_objectLoader->LoadObject(*taken);
    }
}

// Calls CountPending directly, with the selection flags as a new message has them. Both kinds of
// download are shown as one number.
void KYNResMgr2Interface::AppendStatusText(std::u16string& status)
{
    ResMgrGetPendingCountMsg count;
    CountPending(count);
    status += KynFormat(u"Resource manager: %u pending (%u loads, %u callbacks, %u objects, %u downloads)\n",
                        count.total, count.loadCount, count.callbackCount, count.delayedLoadCount,
                        count.priorityDownloadCount + count.backgroundDownloadCount);
}
