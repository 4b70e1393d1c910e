#pragma once

#include "kyngame/KYNGameObjInterface.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNMainInterface.h"

#include <memory>

// The game-object interface of the render benchmarks, without the process's game data.
class BenchInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    void CreateDataCache() override {}
};

// The render interface as far as the frame goes: it takes what is posted and answers nothing.
class QuietRender : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage*) override { return false; }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_RENDER; }
    void ReloadFromDataCache(int64_t, int32_t) override {}
};

// A neighbour of the benchmarks that answers nothing and takes what is posted.
class QuietInterface : public KYNMainInterface
{
public:
    explicit QuietInterface(int32_t id) : mID(id) {}
    bool iSendMessage(BaseMessage*) override { return false; }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    int32_t mID;
};
