#pragma once

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A resource manager (1) that answers the build mode's archive request at once with the brick library's
// fixture archive (BRICKDB_FIXTURES names its folder), for the model reader's benchmark and fuzz target.
class FixtureArchiveResources : public KYNMainInterface
{
public:
    static std::string ReadArchive()
    {
        std::ifstream in(std::string(BRICKDB_FIXTURES) + "/brickdb.zip", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != ResMgrRequestResourceMsg::kID)
        {
            return false;
        }
        const std::string bytes = ReadArchive();
        auto* request = static_cast<ResMgrRequestResourceMsg*>(message);
        request->fileData = new ResMgrFileData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        request->completion(request);
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_RESMGR; }
    void ReloadFromDataCache(int64_t, int32_t) override {}
};
