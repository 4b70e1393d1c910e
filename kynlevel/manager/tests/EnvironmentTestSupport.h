#pragma once

#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/ProceduralShapes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A neighbour that keeps, in order, every message sent or posted to it with its priority (-1 for a send,
// whose message stays the sender's and is copied by the test's answer when it matters).
class EnvironmentPeer : public KYNMainInterface
{
public:
    struct Entry
    {
        uint32_t id;
        float priority;
        BaseMessage* message;
    };

    explicit EnvironmentPeer(int32_t id, std::vector<std::string>* log = nullptr) : m_id(id), m_log(log) {}

    bool iSendMessage(BaseMessage* message) override
    {
        Note("send", message->msgID);
        entries.push_back({message->msgID, -1.0f, nullptr});
        return answer ? answer(*message) : false;
    }
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        Note("post", message->msgID);
        entries.push_back({message->msgID, priority, message.get()});
        posted.push_back(std::move(message));
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    // The posted messages of one class, oldest first.
    template <typename Message> std::vector<Message*> Posted() const
    {
        std::vector<Message*> found;
        for (const auto& message : posted)
        {
            if (message->msgID == Message::kID)
            {
                found.push_back(static_cast<Message*>(message.get()));
            }
        }
        return found;
    }
    std::vector<uint32_t> IDs() const
    {
        std::vector<uint32_t> ids;
        for (const Entry& entry : entries)
        {
            ids.push_back(entry.id);
        }
        return ids;
    }
    void Clear()
    {
        entries.clear();
        posted.clear();
    }

    std::function<bool(BaseMessage&)> answer;
    std::vector<Entry> entries;
    std::vector<std::unique_ptr<BaseMessage>> posted;

private:
    void Note(const char* how, uint32_t id)
    {
        if (m_log != nullptr)
        {
            m_log->push_back(std::string(how) + " " + std::to_string(m_id) + " " + std::to_string(id));
        }
    }

    int32_t m_id;
    std::vector<std::string>* m_log;
};

// A resource manager that keeps the requests and completes them when the test says so.
class FakeDomeLoader
{
public:
    explicit FakeDomeLoader(EnvironmentPeer& resmgr)
    {
        resmgr.answer = [this](BaseMessage& message)
        {
            if (message.msgID != ResMgrRequestResourceMsg::kID)
            {
                return false;
            }
            requests.push_back(static_cast<ResMgrRequestResourceMsg&>(message));
            return true;
        };
    }

    // Completes the oldest open request for the file with the model (null: the load failed).
    bool Complete(const std::string& fileName, NiAVObject* model)
    {
        for (auto request = requests.begin(); request != requests.end(); ++request)
        {
            if (request->fileName == fileName)
            {
                ResMgrRequestResourceMsg done = *request;
                requests.erase(request);
                done.model = model;
                done.completion(&done);
                return true;
            }
        }
        return false;
    }

    std::vector<ResMgrRequestResourceMsg> requests;
};

// A stand-in dome model: geometry at the root and two levels down, and an empty slot between children.
inline NiNodePtr MakeDomeModel(std::vector<NiGeometry*>* geometry = nullptr)
{
    NiNodePtr root = new NiNode;
    NiNodePtr band = new NiNode;
    NiNodePtr cap = new NiNode;
    NiGeometryPtr shell =
        ProceduralShapes::BuildBox(NiPoint3(-1, -1, -1), NiPoint3(1, 1, 1), NiColorA(1, 1, 1, 1), false);
    NiGeometryPtr ring =
        ProceduralShapes::BuildBox(NiPoint3(-2, 0, -2), NiPoint3(2, 1, 2), NiColorA(1, 1, 1, 1), false);
    NiGeometryPtr top =
        ProceduralShapes::BuildBox(NiPoint3(-1, 1, -1), NiPoint3(1, 2, 1), NiColorA(1, 1, 1, 1), false);
    root->AttachChild(shell);
    root->SetAt(2, band);
    band->AttachChild(ring);
    band->AttachChild(cap);
    cap->AttachChild(top);
    if (geometry != nullptr)
    {
        *geometry = {shell, ring, top};
    }
    return root;
}
