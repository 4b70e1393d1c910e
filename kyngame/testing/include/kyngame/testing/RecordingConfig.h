#pragma once

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynNameValue.h"

#include <string>
#include <utility>
#include <vector>

// Interface 0 as the cache sees it: answers each asked key with the value it holds, else leaves the default,
// and records which keys were asked.
class RecordingConfig : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != GetCfgDataMsg::kID)
        {
            return false;
        }
        asked.push_back(AnswerFrom(stored, *static_cast<GetCfgDataMsg*>(message)));
        return true;
    }
    // Each asked key takes the stored value when there is one; answers the keys asked, in their order.
    static std::vector<std::u16string> AnswerFrom(const KynNameValue& stored, GetCfgDataMsg& request)
    {
        std::vector<std::u16string> keys;
        for (const auto& entry : request.cfgData.GetEntries())
        {
            keys.push_back(entry.first);
        }
        for (const std::u16string& key : keys)
        {
            if (stored.HasKey(key))
            {
                request.cfgData.SetValue(key, stored.GetValue(key));
            }
        }
        return keys;
    }

    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return 0; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    KynNameValue stored;
    std::vector<std::vector<std::u16string>> asked;
};
