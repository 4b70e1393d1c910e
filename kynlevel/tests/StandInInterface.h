#pragma once

#include "kyninterface/KYNMainInterface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A neighbouring interface of a test's own table: sends answered through a function (false without one),
// posts kept with their priorities.
class StandInInterface : public KYNMainInterface
{
public:
    explicit StandInInterface(int32_t id) : m_id(id) {}

    bool iSendMessage(BaseMessage* message) override { return answer ? answer(*message) : false; }
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        posted.emplace_back(priority, std::move(message));
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::function<bool(BaseMessage&)> answer;
    std::vector<std::pair<float, std::unique_ptr<BaseMessage>>> posted;

private:
    int32_t m_id;
};
