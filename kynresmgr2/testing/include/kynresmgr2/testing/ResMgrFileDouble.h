#pragma once

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNNullInterface.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The resource manager's whole-file reads for tests: files the test names first, then files of a folder on
// disk (the working folder by default); every name asked for is recorded.
class ResMgrFileDouble : public KYNNullInterface
{
public:
    explicit ResMgrFileDouble(std::string folder = {}) : m_folder(std::move(folder)) {}

    int32_t GetInterfaceID() override { return KYN_INTERFACE_RESMGR; }
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != ResMgrOpenFileMsg::kID)
            return false;
        auto* open = static_cast<ResMgrOpenFileMsg*>(message);
        opened.push_back(open->fileName);
        const auto found = files.find(open->fileName);
        std::vector<uint8_t> bytes;
        if (found != files.end())
        {
            bytes.assign(found->second.begin(), found->second.end());
        }
        else
        {
            std::ifstream in(m_folder + open->fileName, std::ios::binary);
            if (!in)
                return false;
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        open->resolvedName = open->fileName;
        open->data = new ResMgrFileData(std::move(bytes));
        return true;
    }

    std::map<std::string, std::string> files;
    std::vector<std::string> opened;

private:
    std::string m_folder;
};
