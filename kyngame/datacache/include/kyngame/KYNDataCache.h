#pragma once

#include "database/KYNDBSource.h"
#include "database/KYNDBSourceFactory.h"
#include "database/TMapMappedObjects.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class KYNInterfaceTable;

// The rows of the game data tables in memory: each table is read whole from the back ends the first time it
// is asked for, indexed by its first column and kept until it is reloaded. Two back ends may feed it: the
// main one (game data) and the property one (property data), each the XML data file or a database; a table's
// rows come from both, the main back end's first. It has no lock of its own: every use goes under the
// data-cache lock.
class KYNDataCache
{
public:
    enum class SourceKind
    {
        kXMLFile,
        kDatabase,
    };

    // Opens the back ends (the database settings are read from interface 0 of the table) and preloads the
    // tables of PreloadedTables() when every open succeeded. A failed open leaves its slot empty and logs.
    KYNDataCache(KYNInterfaceTable& table, KYNDBSourceFactory databaseFactory, SourceKind mainKind,
                 const std::u16string& mainPath, SourceKind propertyKind, const std::u16string& propertyPath,
                 bool loadProperty);
    ~KYNDataCache();

    KYNDataCache(const KYNDataCache&) = delete;
    KYNDataCache& operator=(const KYNDataCache&) = delete;

    // A lookup key that matches any row.
    static const KynNamedValue& NoKey();
    // The tables read when the cache opens and on every reload of all game data, in their order.
    static const std::vector<std::u16string>& PreloadedTables();
    // How often a database back end is tried before the cache gives up on it.
    static constexpr int kDatabaseAttempts = 10;

    bool HasMainSource() const { return mMainSource != nullptr; }
    bool HasPropertySource() const { return mPropertySource != nullptr; }
    bool GetLoadProperty() const { return mLoadProperty; }

    // Frees every table and reads the preloaded ones again.
    void LoadTables();
    // Reads the table again from every back end; a table that no back end has rows for is not cached, so it
    // is asked for again at the next request. Earlier rows of the table are freed.
    void LoadTable(const std::u16string& table);
    // The table's rows, loading it first when it is not cached; null when no back end has rows for it.
    const TMapMappedObjects* FindTable(const std::u16string& table);
    // Frees one table, or every table when given null.
    void FreeTables(const std::u16string* table);
    bool IsCached(const std::u16string& table) const { return mTables.count(table) != 0; }
    size_t GetCachedTableCount() const { return mTables.size(); }

    // The first row (in key order) whose key has the key's type and value, the key's name not compared; with
    // the no-key value the table's first row. Reload reads the table again first. Null when there is none.
    // The row stays valid while its table stays cached.
    const TMapTableColumns* GetFirstObject(const std::u16string& table, bool reload,
                                           const KynNamedValue& key);
    // The same row, shared, so that it outlives a reload of its table.
    std::shared_ptr<TMapTableColumns> GetFirstShared(const std::u16string& table, bool reload,
                                                     const KynNamedValue& key);
    // Every row (no-key value), or the run of rows from the one GetFirstObject would answer whose keys equal
    // the key by name, type and value. The result shares the cache's rows.
    TMapMappedObjects GetObjects(const std::u16string& table, bool reload, const KynNamedValue& key);

private:
    bool OpenFromDatabase(std::unique_ptr<KYNDBSource>& slot, const KYNDBConnectSettings& settings);
    bool OpenFromXMLFile(std::unique_ptr<KYNDBSource>& slot, const std::u16string& path);
    TMapMappedObjects::const_iterator FindFirstMatch(const TMapMappedObjects& rows,
                                                     const KynNamedValue& key) const;

    std::map<std::u16string, std::unique_ptr<TMapMappedObjects>> mTables;
    std::unique_ptr<KYNDBSource> mMainSource;
    std::unique_ptr<KYNDBSource> mPropertySource;
    bool mLoadProperty;
    KYNDBSourceFactory mDatabaseFactory;
};
