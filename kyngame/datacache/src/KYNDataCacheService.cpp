/*
 * Owns the one cache and puts the data-cache lock around its creation, deletion, reload and
 * lookups. CreateDataCache reads the start settings, builds the cache and either keeps it or ends
 * the process; until it succeeds, and again after DeleteDataCache, requests answer false with an
 * emptied result. Lookups turn the 32-bit key into a named key and pass it to the cache, which
 * reads tables on demand.
 */
#include "kyngame/KYNDataCacheService.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/DataCacheLock.h"
#include "kyngame/KYNDataCache.h"
#include "kyngame/ScopedDataCacheLock.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"

#include <cstdlib>

namespace
{

// Since -1 becomes the empty key, a row whose own key is -1 cannot be asked for by that key.
KynNamedValue RequestKey(const std::u16string& keyColumn, int32_t key)
{
    return key == KYNDataCacheService::kNoKey ? KYNDataCache::NoKey() : KynNamedValue(keyColumn, key);
}

} // namespace

KYNDataCacheService::KYNDataCacheService(DataCacheLock& lock) : mLock(lock) {}

KYNDataCacheService::~KYNDataCacheService() = default;

bool KYNDataCacheService::CreateDataCache(const Environment& environment)
{
    KYNInterfaceTable& table = environment.table != nullptr ? *environment.table : GetKYNInterfaceTable();
    GetCfgDataMsg settings;
    settings.cfgData.SetBool(u"USEDB", false);
    settings.cfgData.SetWString(u"DBFILE", u"zorvtest.xml");
    settings.cfgData.SetWString(u"QVPDBFILE", u"qvpdata.xml");
    settings.cfgData.SetBool(u"USEDBPROXY", false);
    settings.cfgData.SetBool(u"LOADQVPDB", true);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &settings, KYN_MSG_SITE);
    const KynNameValue& cfg = settings.cfgData;

    const auto kindOf = [](bool database)
    { return database ? KYNDataCache::SourceKind::kDatabase : KYNDataCache::SourceKind::kXMLFile; };
    bool opened = false;
    {
        ScopedDataCacheLock hold(mLock);
        // The new cache is fully built before the assignment deletes an earlier one, all under the
        // same hold of the lock.
        mCache = std::make_unique<KYNDataCache>(
            table, environment.databaseFactory, kindOf(cfg.GetBool(u"USEDB")), cfg.GetWString(u"DBFILE"),
            kindOf(cfg.GetBool(u"USEDBPROXY")), cfg.GetWString(u"QVPDBFILE"), cfg.GetBool(u"LOADQVPDB"));
        // A missing property back end is a failure only when it was wanted: with LOADQVPDB false
        // the main back end alone is enough.
        opened = mCache->HasMainSource() && (!mCache->GetLoadProperty() || mCache->HasPropertySource());
        if (!opened)
        {
            mCache.reset();
        }
    }
    if (opened)
    {
        return true;
    }
    // Ends the process only after the lock is free. The end is immediate: the resource manager's threads are
    // still running, so the exit list must not destroy the process-wide objects under them. The log is
    // written out and closed first, since nothing else will do it.
    if (environment.exitProcess)
    {
        environment.exitProcess(1);
    }
    else
    {
        KynLogger& log = GetKynLogger();
        log.Flush();
        log.Shutdown();
        std::_Exit(1);
    }
    return false;
}

void KYNDataCacheService::DeleteDataCache()
{
    ScopedDataCacheLock hold(mLock);
    mCache.reset();
}

void KYNDataCacheService::ReloadAll()
{
    ScopedDataCacheLock hold(mLock);
    if (mCache != nullptr)
    {
        mCache->LoadTables();
    }
}

bool KYNDataCacheService::GetFirstObject(const std::u16string& table, const std::u16string& keyColumn,
                                         bool reload, int32_t key, const TMapTableColumns*& row)
{
    ScopedDataCacheLock hold(mLock);
    row = nullptr;
    if (mCache == nullptr)
    {
        return false;
    }
    // The lock taken here is released on return, and a reload frees the row. A caller that reads
    // the row therefore holds the lock itself around both the call and the reading; nested holds
    // are allowed.
    row = mCache->GetFirstObject(table, reload, RequestKey(keyColumn, key));
    return true;
}

bool KYNDataCacheService::GetFirstObject(const std::u16string& table, const std::u16string& keyColumn,
                                         bool reload, int32_t key,
                                         std::shared_ptr<const TMapTableColumns>& row)
{
    ScopedDataCacheLock hold(mLock);
    row.reset();
    if (mCache == nullptr)
    {
        return false;
    }
    row = mCache->GetFirstShared(table, reload, RequestKey(keyColumn, key));
    return true;
}

bool KYNDataCacheService::GetObjects(const std::u16string& table, const std::u16string& keyColumn,
                                     int32_t key, bool reload, TMapMappedObjects& objects)
{
    ScopedDataCacheLock hold(mLock);
    // Emptied before the cache check, so a false answer never leaves rows of an earlier request
    // behind.
    objects.clear();
    if (mCache == nullptr)
    {
        return false;
    }
    objects = mCache->GetObjects(table, reload, RequestKey(keyColumn, key));
    return true;
}

KYNDataCacheService& GetKYNDataCacheService()
{
    // The lock is constructed first, as the argument, and so is destroyed after the service that
    // refers to it.
    static KYNDataCacheService service(GetDataCacheLock());
    return service;
}
