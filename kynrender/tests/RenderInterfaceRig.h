#pragma once

#include "kynrender/KYNRenderInterface.h"
#include "kynrender/RenderManager.h"

#include "client/GetCfgDataMsg.h"
#include "client/SetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One line per message that reached a neighbour or left through the table: "send 14000 to 14",
// "post 5029 to 5 at 1.00".
using RenderTrace = std::vector<std::string>;

// A neighbour interface of the render interface that writes what it receives into the shared trace; the
// configuration (0) answers from its values and stores what SetCfgDataMsg brings, and a case scripts the
// answer of any other id.
class RenderRigNeighbour : public KYNMainInterface
{
public:
    RenderRigNeighbour(int32_t id, RenderTrace& trace) : m_id(id), m_trace(trace) {}

    bool iSendMessage(BaseMessage* message) override
    {
        m_trace.push_back("send " + std::to_string(message->msgID) + " to " + std::to_string(m_id));
        if (message->msgID == GetCfgDataMsg::kID)
        {
            auto& request = static_cast<GetCfgDataMsg&>(*message);
            for (const auto& [key, value] : values.GetEntries())
                if (request.cfgData.HasKey(key))
                    request.cfgData.SetValue(key, value);
            return true;
        }
        if (message->msgID == SetCfgDataMsg::kID)
        {
            static_cast<SetCfgDataMsg&>(*message).cfgData.CopyInto(stored);
            return true;
        }
        auto answer = answers.find(message->msgID);
        return answer != answers.end() ? answer->second(*message) : true;
    }
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        char at[32];
        std::snprintf(at, sizeof(at), " at %.2f", priority);
        m_trace.push_back("post " + std::to_string(message->msgID) + " to " + std::to_string(m_id) + at);
        posted.push_back(std::move(message));
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    KynNameValue values;
    KynNameValue stored;
    std::map<uint32_t, std::function<bool(BaseMessage&)>> answers;
    std::vector<std::unique_ptr<BaseMessage>> posted;

private:
    int32_t m_id;
    RenderTrace& m_trace;
};

// Slot 15 of the rig: writes what reaches the render interface through the table into the trace, then hands
// it on, so that what the interface sends to itself shows in order with the rest.
class RenderRigFront : public KYNMainInterface
{
public:
    explicit RenderRigFront(RenderTrace& trace) : m_trace(trace) {}

    bool iSendMessage(BaseMessage* message) override
    {
        m_trace.push_back("send " + std::to_string(message->msgID) + " to 15");
        return target->iSendMessage(message);
    }
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        char at[32];
        std::snprintf(at, sizeof(at), " at %.2f", priority);
        m_trace.push_back("post " + std::to_string(message->msgID) + " to 15" + at);
        target->PostMessage(priority, std::move(message));
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return 15; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    KYNRenderInterface* target = nullptr;

private:
    RenderTrace& m_trace;
};

// The render interface in the process-wide table among recording neighbours, on a recording renderer unless a
// case makes the device itself.
class RenderInterfaceRig
{
public:
    static constexpr int32_t kNeighbours[] = {0, 1, 2, 4, 5, 6, 7, 8, 10, 14};

    RenderInterfaceRig()
    {
        GetKYNInterfaceTable().Reset();
        for (int32_t id : kNeighbours)
        {
            neighbours[id] = std::make_unique<RenderRigNeighbour>(id, trace);
            GetKYNInterfaceTable().RegisterInterface(neighbours[id].get());
        }
        setup.createBackend = [this](const KYNRenderInterface::RendererArguments& arguments)
        {
            created.push_back(arguments);
            auto backend = std::make_unique<NiRecordingBackend>(arguments.width, arguments.height);
            recorder = backend.get();
            return std::unique_ptr<NiRenderBackend>(std::move(backend));
        };
        setup.togglePause = [this]
        {
            paused = !paused;
            return paused;
        };
    }
    ~RenderInterfaceRig()
    {
        if (render)
            render->Shutdown();
        GetKYNInterfaceTable().Reset();
    }

    RenderRigNeighbour& Neighbour(int32_t id) { return *neighbours.at(id); }
    KynNameValue& Config() { return Neighbour(0).values; }

    // Made and registered at slot 15; both start-up passes unless told otherwise.
    KYNRenderInterface& Start(int passes = 2)
    {
        render = std::make_unique<KYNRenderInterface>(GetKYNInterfaceTable(), setup);
        front.target = render.get();
        GetKYNInterfaceTable().RegisterInterface(&front);
        for (int i = 0; i < passes; ++i)
            render->Startup();
        trace.clear();
        return *render;
    }
    void Frame(float frameTime = 0.016f) { render->Run(0, frameTime); }
    void Post(float priority, std::unique_ptr<BaseMessage> message)
    {
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, priority, std::move(message),
                                                    KYN_MSG_SITE);
    }
    bool Send(BaseMessage& message)
    {
        return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RENDER, &message, KYN_MSG_SITE);
    }
    // The trace lines that start with the text, in order.
    std::vector<std::string> Lines(const std::string& start) const
    {
        std::vector<std::string> out;
        for (const std::string& line : trace)
            if (line.rfind(start, 0) == 0)
                out.push_back(line);
        return out;
    }

    RenderTrace trace;
    RenderRigFront front{trace};
    std::map<int32_t, std::unique_ptr<RenderRigNeighbour>> neighbours;
    KYNRenderInterface::Setup setup;
    std::vector<KYNRenderInterface::RendererArguments> created;
    NiRecordingBackend* recorder = nullptr;
    bool paused = false;
    std::unique_ptr<KYNRenderInterface> render;
};
