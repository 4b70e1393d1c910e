/*
 * Builds a private interface table holding a recording configuration, and creates a data cache
 * from the given database file through it. Tests read the data through the reader, which works on
 * that same service.
 */
#pragma once

#include "kyngame/testing/RecordingConfig.h"

#include "kyngame/DataCacheLock.h"
#include "kyngame/GameDataReader.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynStringConvert.h"

#include <string>

// The fixture's game data, read by a cache of its own.
class MannikData
{
public:
    explicit MannikData(const std::string& file)
    {
        table.RegisterInterface(&config);
        config.stored.SetWString(u"DBFILE", UTF8ToWString(file));
        config.stored.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.exitProcess = [](int) {};
        created = service.CreateDataCache(environment);
    }

    // Declaration order matters: the service takes the lock and the reader takes the service.
    KYNInterfaceTable table;
    RecordingConfig config;
    DataCacheLock lock;
    KYNDataCacheService service{lock};
    GameDataReader reader{service};
    bool created = false;
};
