#pragma once

#include "../../datacache/tests/DataCacheFakes.h"

#include "kyngame/DataCacheLock.h"
#include "kyngame/GameDataReader.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"
#include "kynutil/testing/KynLogTexts.h"

#include <memory>
#include <string>
#include <vector>

// A game-data cache of its own over one data file, for the caches under test to read.
class CacheTestData
{
public:
    explicit CacheTestData(const std::u16string& mainFile)
    {
        table.RegisterInterface(&config);
        config.stored.SetWString(u"DBFILE", mainFile);
        config.stored.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.exitProcess = [](int) {};
        created = service.CreateDataCache(environment);
    }

    KYNInterfaceTable table;
    RecordingConfig config;
    DataCacheLock lock;
    KYNDataCacheService service{lock};
    GameDataReader reader{service};
    bool created = false;
};

constexpr const char16_t* kFixtureData = u"fixtures/gamedata.xml";
constexpr const char16_t* kSampleData = u"../../../res/zorvtest.xml";

// The lines the process logs from the first use on; tests read the lines added after a mark.
using LogCapture = KynLogTexts;

// The UI interface as the caches see it: keeps every UI message sent to it.
class RecordingUI : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != UISendMessage::kID)
        {
            return false;
        }
        messages.push_back(*static_cast<UISendMessage*>(message));
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_UI; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::vector<UISendMessage> messages;
};
