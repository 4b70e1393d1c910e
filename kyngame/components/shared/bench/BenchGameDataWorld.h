#pragma once

#include "BenchInterfaces.h"
#include "kyngame/testing/RecordingConfig.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <cstdio>
#include <initializer_list>
#include <string>

// The process's game data read from one file, as the configuration of a benchmark's table names it.
inline void LoadBenchGameData(KYNInterfaceTable& table, RecordingConfig& config, const std::u16string& file)
{
    config.stored.SetBool(u"USEDB", false);
    config.stored.SetWString(u"DBFILE", file);
    config.stored.SetBool(u"LOADQVPDB", false);
    KYNDataCacheService::Environment environment;
    environment.table = &table;
    environment.exitProcess = [](int) { std::fprintf(stderr, "the benchmark's game data did not load\n"); };
    GetKYNDataCacheService().CreateDataCache(environment);
}

// A running game-object interface of the benchmarks with quiet neighbours and the game data of one file;
// every object is deleted before the interface stops.
class BenchGameDataWorld
{
public:
    explicit BenchGameDataWorld(const std::u16string& file) : iface(&table)
    {
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &physics, &camera, &network, &level, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        table.RegisterInterface(&iface);
        iface.Startup();
        LoadBenchGameData(table, config, file);
    }
    ~BenchGameDataWorld()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    KYNInterfaceTable table;
    RecordingConfig config;
    QuietInterface resources{KYN_INTERFACE_RESMGR}, physics{KYN_INTERFACE_PHYSICS},
        camera{KYN_INTERFACE_CAMERA}, network{KYN_INTERFACE_NETWORK}, level{KYN_INTERFACE_LEVEL},
        ui{KYN_INTERFACE_UI}, render{KYN_INTERFACE_RENDER};
    BenchInterface iface;
};
