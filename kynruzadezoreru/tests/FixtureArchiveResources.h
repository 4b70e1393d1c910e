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
// fixture archive (BRICKDB_FIXTURES names its folder), for the model readers' benchmarks and fuzz target.
class FixtureArchiveResources : public KYNMainInterface
{
public:
    // A wall of single-part bricks of the fixture archive's first primitive (0.8 wide, 1.2 high), 25 to a row,
    // each row standing on the one below, every tenth part marked as a smashable with its position and
    // direction. The library's scene takes it whole: no two bricks overlap.
    static std::string Wall(int bricks)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<QBXML versionMajor=\"5\" versionMinor=\"0\" name=\"Wall\">\n<Bricks>\n";
        for (int i = 0; i < bricks; ++i)
        {
            const std::string id = std::to_string(i);
            const std::string x = std::to_string(0.8f * static_cast<float>(i % 25));
            const std::string y = std::to_string(1.2f * static_cast<float>(i / 25));
            text += "<Brick refID=\"" + id + "\" designID=\"10\"><Part refID=\"" + id +
                    "\" designID=\"10\" materials=\"21\">";
            if (i % 10 == 0)
            {
                text += "<Behavior BehaviorName=\"Smashable\"><Attribute Key=\"Direction\" Value=\"0 0 5\"/>"
                        "<Attribute Key=\"Position\" Value=\"" +
                        x + " " + y + " 0.5\"/></Behavior>";
            }
            text += "<Bone refID=\"" + id + "\" transformation=\"1,0,0,0,1,0,0,0,1," + x + "," + y + ",0\"/>";
            text += "</Part></Brick>\n";
        }
        return text + "</Bricks>\n</QBXML>\n";
    }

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
