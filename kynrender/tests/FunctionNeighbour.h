/*
 * Lets a test stand in for a neighbouring interface: messages go to a function given at
 * construction, while the lifecycle calls do nothing.
 */
#pragma once

#include "kyninterface/KYNMainInterface.h"

#include <cstdint>
#include <functional>
#include <utility>

// One neighbour slot answering through a function.
class FunctionNeighbour : public KYNMainInterface
{
public:
    FunctionNeighbour(int32_t id, std::function<bool(BaseMessage&)> answer)
        : m_id(id), m_answer(std::move(answer))
    {
    }
    // The message must not be null, because it is dereferenced for the call; an empty function
    // throws std::bad_function_call.
    bool iSendMessage(BaseMessage* message) override { return m_answer(*message); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    int32_t m_id;
    std::function<bool(BaseMessage&)> m_answer;
};
