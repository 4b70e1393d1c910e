/*
 * Answers file-open messages by reading the named file whole into memory, which lets tests load
 * real scripts without a resource manager.
 */
#pragma once

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNNullInterface.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"

#include <fstream>
#include <iterator>
#include <vector>

// The resource manager's file reads, served from the working folder.
class DiskResources : public KYNNullInterface
{
public:
    int32_t GetInterfaceID() override { return KYN_INTERFACE_RESMGR; }
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != ResMgrOpenFileMsg::kID)
            return false;
        auto* open = static_cast<ResMgrOpenFileMsg*>(message);
        std::ifstream in(open->fileName, std::ios::binary);
        // A file that cannot be opened leaves the message untouched and reports it as unhandled.
        if (!in)
            return false;
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        open->resolvedName = open->fileName;
        open->data = new ResMgrFileData(std::move(bytes));
        return true;
    }
};
