/*
 * Opens a main back end and, when asked for, a property back end, and keeps the rows read from
 * them in memory by table name. Construction fetches the connection settings, opens the back ends
 * and reads the preloaded tables; other tables are read when first requested. Lookups go through
 * FindTable to the table and FindFirstMatch to the row, after a fresh read when the reload flag is
 * set. Nothing here takes a lock, so callers hold the data-cache lock around loading and lookups.
 */
#include "kyngame/KYNDataCache.h"
#include "kyngame/KYNDataCacheDefaults.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBXMLFile.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/PerfProfiler.h"

namespace
{

// Adds every row of one back end's answer after the rows already there, so that rows of equal keys keep the
// main back end's first and no back end's rows are lost to another's.
void AppendRows(TMapMappedObjects& target, TMapMappedObjects& rows)
{
    for (auto& [key, row] : rows)
    {
        target.emplace(key, std::move(row));
    }
}

} // namespace

// A failed opening is neither thrown nor returned: it leaves the slot empty, and the owner must
// check the sources afterwards. The property back end is tried only once the main one is open.
KYNDataCache::KYNDataCache(KYNInterfaceTable& table, KYNDBSourceFactory databaseFactory, SourceKind mainKind,
                           const std::u16string& mainPath, SourceKind propertyKind,
                           const std::u16string& propertyPath, bool loadProperty)
    : mLoadProperty(loadProperty), mDatabaseFactory(std::move(databaseFactory))
{
    // The message goes out with the defaults filled in and comes back with the configured values
    // in their place, so a key the configuration does not hold keeps its default.
    GetCfgDataMsg settings;
    settings.cfgData.SetWString(u"DATACACHEHOST", KYNDataCacheDefaults::kHost);
    settings.cfgData.SetWString(u"DATACACHEDATABASE", KYNDataCacheDefaults::kDatabase);
    settings.cfgData.SetWString(u"DATACACHEUSERNAME", KYNDataCacheDefaults::kUser);
    settings.cfgData.SetWString(u"DATACACHEPASSWORD", u"");
    settings.cfgData.SetWString(u"DATACACHEQVPDATABASE", KYNDataCacheDefaults::kPropertyDatabase);
    settings.cfgData.SetWString(u"DBPROXYHOST", KYNDataCacheDefaults::kProxyHost);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &settings, KYN_MSG_SITE);
    const KynNameValue& cfg = settings.cfgData;

    bool opened = false;
    if (mainKind == SourceKind::kDatabase)
    {
        KYNDBConnectSettings connect;
        connect.server = cfg.GetWString(u"DATACACHEHOST");
        connect.database = cfg.GetWString(u"DATACACHEDATABASE");
        connect.user = cfg.GetWString(u"DATACACHEUSERNAME");
        connect.password = cfg.GetWString(u"DATACACHEPASSWORD");
        connect.throughProxy = false;
        opened = OpenFromDatabase(mMainSource, connect);
    }
    else
    {
        opened = OpenFromXMLFile(mMainSource, mainPath);
    }
    if (opened && mLoadProperty)
    {
        if (propertyKind == SourceKind::kDatabase)
        {
            KYNDBConnectSettings connect;
            connect.server = cfg.GetWString(u"DBPROXYHOST");
            connect.database = cfg.GetWString(u"DATACACHEQVPDATABASE");
            connect.user = cfg.GetWString(u"DATACACHEUSERNAME");
            connect.password = cfg.GetWString(u"DATACACHEPASSWORD");
            connect.throughProxy = true;
            opened = OpenFromDatabase(mPropertySource, connect);
        }
        else
        {
            opened = OpenFromXMLFile(mPropertySource, propertyPath);
        }
    }
    // Tables are read only when the wanted back ends are open; a cache that is about to be
    // discarded costs no queries.
    if (opened)
    {
        LoadTables();
    }
}

KYNDataCache::~KYNDataCache()
{
    FreeTables(nullptr);
    mMainSource.reset();
    mPropertySource.reset();
}

const KynNamedValue& KYNDataCache::NoKey()
{
    static const KynNamedValue noKey;
    return noKey;
}

// LoadTables reads the tables in this order. A table outside the list is read by FindTable when it
// is first asked for.
const std::vector<std::u16string>& KYNDataCache::PreloadedTables()
{
    static const std::vector<std::u16string> tables = {
        u"BehaviorParameter",  u"BehaviorTemplate", u"SkillBehavior", u"WorldConfig",
        u"ScriptComponent",    u"BrickColors",      u"BrickIDTable",  u"CurrencyDenominations",
        u"ObjectSkills",       u"BehaviorEffect",   u"ItemComponent", u"Blueprints",
        u"TamingBuildPuzzles", u"PetAbilities",     u"Preconditions",
    };
    return tables;
}

// Makes a new back end for each attempt, with no pause in between, and keeps the first one that
// reports ready. With an empty factory the loop body never runs, so the opening fails at once and
// the slot stays empty.
bool KYNDataCache::OpenFromDatabase(std::unique_ptr<KYNDBSource>& slot, const KYNDBConnectSettings& settings)
{
    GetKynLogger().LogF(2, u"Attempting to open the datacache from the database: %s:%s",
                        settings.server.c_str(), settings.database.c_str());
    for (int attempt = 0; attempt < kDatabaseAttempts && mDatabaseFactory; ++attempt)
    {
        slot = mDatabaseFactory(settings);
        if (slot != nullptr && slot->IsReady())
        {
            return true;
        }
        slot.reset();
    }
    slot.reset();
    GetKynLogger().LogF(4, u"Could not establish Database Connection");
    return false;
}

// A file gets a single attempt, unlike a database. The slot is emptied on failure, because a
// filled slot counts as an open back end.
bool KYNDataCache::OpenFromXMLFile(std::unique_ptr<KYNDBSource>& slot, const std::u16string& path)
{
    GetKynLogger().LogF(2, u"Attempting to open the datacache from the XML file: %s", path.c_str());
    slot = std::make_unique<KYNDBXMLFile>(path);
    if (!slot->IsReady())
    {
        GetKynLogger().LogF(4, u"Unable to open game data file: \"%s\"", path.c_str());
        slot.reset();
        return false;
    }
    return true;
}

void KYNDataCache::LoadTables()
{
    FreeTables(nullptr);
    for (const std::u16string& table : PreloadedTables())
    {
        LoadTable(table);
    }
}

// Replaces the table's rows with a fresh read of both back ends. The old rows are dropped before
// the queries, so pointers from earlier lookups may dangle, and a table that now answers nothing
// is no longer cached.
void KYNDataCache::LoadTable(const std::u16string& table)
{
    FreeTables(&table);
    auto index = std::make_unique<TMapMappedObjects>();
    const KYNDBTableList tables = {{table, 0}};
    const std::vector<KynNamedValue> noCriteria;
    int32_t total = 0;
    for (KYNDBSource* source : {mMainSource.get(), mPropertySource.get()})
    {
        if (source == nullptr)
        {
            continue;
        }
        // Each back end answers into a result of its own: a database back end would merge its rows into rows
        // already present by position and drop those of a table the row already holds.
        TMapMappedObjects rows;
        const int32_t count = source->Query(rows, tables, noCriteria, u"", KYNDBSource::kNoTransaction);
        if (count > 0)
        {
            total += count;
            AppendRows(*index, rows);
        }
    }
    // A table without rows gets no entry, so the next request queries the back ends again and
    // finds rows added in the meantime.
    if (total > 0)
    {
        mTables.emplace(table, std::move(index));
    }
}

const TMapMappedObjects* KYNDataCache::FindTable(const std::u16string& table)
{
    auto at = mTables.find(table);
    if (at == mTables.end())
    {
        LoadTable(table);
        at = mTables.find(table);
    }
    return at == mTables.end() ? nullptr : at->second.get();
}

void KYNDataCache::FreeTables(const std::u16string* table)
{
    if (table == nullptr)
    {
        mTables.clear();
    }
    else
    {
        mTables.erase(*table);
    }
}

// Compares the key's type and value but not its column name. Without a key it answers the smallest
// row, or end() for an empty table.
TMapMappedObjects::const_iterator KYNDataCache::FindFirstMatch(const TMapMappedObjects& rows,
                                                               const KynNamedValue& key) const
{
    if (key.IsNoKey())
    {
        return rows.begin();
    }
    const auto at = rows.lower_bound(key);
    // lower_bound may stop at a larger key: with rows 10 and 20, a request for 11 lands on 20, and
    // the value check turns that into no match.
    if (at != rows.end() && at->first.value.GetTag() == key.value.GetTag() && at->first.value == key.value)
    {
        return at;
    }
    return rows.end();
}

const TMapTableColumns* KYNDataCache::GetFirstObject(const std::u16string& table, bool reload,
                                                     const KynNamedValue& key)
{
    // The table keeps the row alive while it stays cached.
    return GetFirstShared(table, reload, key).get();
}

std::shared_ptr<TMapTableColumns> KYNDataCache::GetFirstShared(const std::u16string& table, bool reload,
                                                               const KynNamedValue& key)
{
    GetPerfProfiler().PushScope("KYNDataCache::GetFirstObject");
    if (reload)
    {
        LoadTable(table);
    }
    std::shared_ptr<TMapTableColumns> row;
    if (const TMapMappedObjects* rows = FindTable(table))
    {
        const auto at = FindFirstMatch(*rows, key);
        if (at != rows->end())
        {
            // Sharing the pointer keeps the row alive for the caller even after a reload has
            // dropped the table.
            row = at->second;
        }
    }
    GetPerfProfiler().PopScope();
    return row;
}

// Answers a map of its own whose entries share the cached rows, so the result outlives a later
// reload. An unknown table gives an empty map.
TMapMappedObjects KYNDataCache::GetObjects(const std::u16string& table, bool reload, const KynNamedValue& key)
{
    if (reload)
    {
        LoadTable(table);
    }
    const TMapMappedObjects* rows = FindTable(table);
    if (rows == nullptr)
    {
        return {};
    }
    if (key.IsNoKey())
    {
        return *rows;
    }
    TMapMappedObjects matching;
    // Equals also compares the column name, so a key that FindFirstMatch accepted under another
    // name ends the loop at once with nothing collected.
    for (auto at = FindFirstMatch(*rows, key); at != rows->end() && at->first.Equals(key); ++at)
    {
        // Rows arrive in key order, so hinting at the end keeps equal keys in their cached order.
        matching.emplace_hint(matching.end(), at->first, at->second);
    }
    return matching;
}
