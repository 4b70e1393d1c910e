#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNTimerCallback.h"
#include "kyngame/NetworkSendGameMessageMsg.h"

#include "gamemessages/GameMessageBase.h"
#include "kyngame/testing/InterfaceLog.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynLogCapture.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A neighbouring interface that records what reaches it, sent or posted, and answers with a result per id: a
// script for the id when a case gave one, else the preset answer. Posted messages are kept, with their
// priority, for the case to read; a shared log puts the sends and posts of every recording interface in one
// order.
class RecordingInterface : public KYNMainInterface
{
public:
    struct Post
    {
        float priority = 0.0f;
        std::unique_ptr<BaseMessage> message;
    };

    explicit RecordingInterface(int32_t id, std::vector<std::string>* events = nullptr,
                                InterfaceLog* log = nullptr)
        : mID(id), mEvents(events), mLog(log)
    {
    }

    bool iSendMessage(BaseMessage* message) override
    {
        received.push_back(message->msgID);
        if (message->msgID == NetworkSendGameMessageMsg::kID)
        {
            sentToServer.push_back(static_cast<NetworkSendGameMessageMsg*>(message)->objectID);
        }
        if (mLog != nullptr)
        {
            mLog->Add(mID, message->msgID, false, 0.0f);
        }
        if (onMessage)
        {
            onMessage(*message);
        }
        if (mEvents != nullptr)
        {
            mEvents->push_back("iface" + std::to_string(mID) + ":" + std::to_string(message->msgID));
        }
        const auto script = scripted.find(message->msgID);
        return script != scripted.end() ? script->second(*message) : answer;
    }
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        if (mLog != nullptr)
        {
            mLog->Add(mID, message->msgID, true, priority);
        }
        posts.push_back({priority, std::move(message)});
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    // The answer to every send of Message: the script fills in its fields and gives the send's result.
    template <typename Message> void Answer(std::function<bool(Message&)> script)
    {
        scripted[Message::kID] = [script = std::move(script)](BaseMessage& message)
        { return script(static_cast<Message&>(message)); };
    }

    size_t Count(uint32_t id) const
    {
        size_t count = 0;
        for (uint32_t received_id : received)
        {
            count += received_id == id ? 1 : 0;
        }
        return count;
    }

    // The posted messages of one class, in the order of posting.
    template <typename Message> std::vector<Message*> Posted() const
    {
        std::vector<Message*> found;
        for (const Post& post : posts)
        {
            if (post.message->msgID == Message::kID)
            {
                found.push_back(static_cast<Message*>(post.message.get()));
            }
        }
        return found;
    }
    std::vector<float> PostPriorities() const
    {
        std::vector<float> priorities;
        for (const Post& post : posts)
        {
            priorities.push_back(post.priority);
        }
        return priorities;
    }

    std::vector<uint32_t> received;
    std::vector<KYNOBJID> sentToServer;
    std::vector<Post> posts;
    std::function<void(BaseMessage&)> onMessage;
    std::map<uint32_t, std::function<bool(BaseMessage&)>> scripted;
    bool answer = false;

private:
    int32_t mID;
    std::vector<std::string>* mEvents;
    InterfaceLog* mLog;
};

// A game message of our own whose flags each case chooses.
class TestGameMessage : public GameMessageBase
{
public:
    static constexpr int32_t kID = 1000;
    explicit TestGameMessage(uint32_t flagsWord = 0x40, int32_t id = kID) : GameMessageBase(id, flagsWord) {}
    const char* getName() const override { return "TestGameMessage"; }
};

// A component whose behaviour each case plugs in; on an object of its own it is the probe that records and
// answers the wrapped messages the component under test sends to other objects.
class TestComponent : public KYNComponent
{
public:
    explicit TestComponent(std::string label, std::vector<std::string>* events = nullptr, int32_t id = -1)
        : KYNComponent(id), mLabel(std::move(label)), mEvents(events)
    {
    }
    ~TestComponent() override
    {
        if (destroyed != nullptr)
        {
            ++*destroyed;
        }
    }

    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        if (onStartup)
        {
            onStartup(*this);
        }
    }
    void Run(uint32_t, float) override
    {
        Record("run");
        if (onRun)
        {
            onRun(*this);
        }
    }
    void OnPendingDeletion() override { Record("pending"); }
    void Shutdown() override
    {
        Record("shutdown");
        KYNComponent::Shutdown();
    }
    bool Handle(GameMessageBase& message)
    {
        Record("got" + std::to_string(message.messageID));
        return onHandle ? onHandle(*this, message) : true;
    }
    void Listen(const GameMessageBase& prototype, bool noDuplicate = false)
    {
        RegisterMessage(prototype, &TestComponent::Handle, noDuplicate);
    }
    void Record(const std::string& what)
    {
        if (mEvents != nullptr)
        {
            mEvents->push_back(mLabel + ":" + what);
        }
    }

    std::function<void(TestComponent&)> onStartup;
    std::function<void(TestComponent&)> onRun;
    std::function<bool(TestComponent&, GameMessageBase&)> onHandle;
    int* destroyed = nullptr;

private:
    std::string mLabel;
    std::vector<std::string>* mEvents;
};

// An unnamed timer that notes its firing in a shared log.
class EventTimerCallback : public KYNTimerCallback
{
public:
    explicit EventTimerCallback(std::vector<std::string>& events) : mEvents(events) {}
    int32_t timerCall() override
    {
        mEvents.push_back("timer:fired");
        return 1;
    }

private:
    std::vector<std::string>& mEvents;
};

// The process logger's lines since the last Clear.
using LogCapture = KynLogCapture;
