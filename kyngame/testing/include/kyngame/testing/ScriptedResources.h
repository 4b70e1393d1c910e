#pragma once

#include "kyngame/testing/GameObjTestFakes.h"

#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The resource manager as far as the components' file requests and object creations go, installed on the
// kit's recording resource interface: every request gets the next handle and is kept until the case
// completes it (with bytes, or as missing) or the requester cancels it; every path asked is listed in order;
// every object creation is kept as asked, and a case may make its object on the spot. The object lives as
// long as the interface it is installed on (a member of the fixture beside it).
class ScriptedResources
{
public:
    void InstallOn(RecordingInterface& resources)
    {
        resources.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& request)
            {
                request.requestID = mNextHandle++;
                paths.push_back(request.fileName);
                if (request.completion != nullptr)
                {
                    pending.emplace(request.requestID, request);
                }
                return true;
            });
        resources.Answer<ResMgrCancelRequestMsg>(
            [this](ResMgrCancelRequestMsg& cancel)
            {
                cancelled.push_back(cancel.requestID);
                pending.erase(cancel.requestID);
                return true;
            });
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                loads.push_back(load);
                if (onLoad)
                {
                    onLoad(load);
                }
                return true;
            });
    }

    // Runs the completion of a pending request as the resource manager's frame would: with the file's bytes,
    // or without data for a file that could not be had. False when no such request is pending.
    bool Complete(int32_t handle, const std::string* bytes)
    {
        const auto found = pending.find(handle);
        if (found == pending.end())
        {
            return false;
        }
        ResMgrRequestResourceMsg completion = found->second;
        pending.erase(found);
        if (bytes != nullptr)
        {
            completion.fileData = new ResMgrFileData(std::vector<uint8_t>(bytes->begin(), bytes->end()));
        }
        completion.completion(&completion);
        return true;
    }
    bool Complete(int32_t handle, const std::string& bytes) { return Complete(handle, &bytes); }
    bool CompleteMissing(int32_t handle) { return Complete(handle, nullptr); }
    // The handle of the pending request of a path; -1 when none is pending.
    int32_t HandleOf(const std::string& path) const
    {
        for (const auto& [handle, request] : pending)
        {
            if (request.fileName == path)
            {
                return handle;
            }
        }
        return -1;
    }

    std::map<int32_t, ResMgrRequestResourceMsg> pending;
    std::vector<std::string> paths;
    std::vector<int32_t> cancelled;
    std::vector<ResMgrLoadObjectMsg> loads;
    std::function<void(const ResMgrLoadObjectMsg&)> onLoad;

private:
    int32_t mNextHandle = 1;
};
