#pragma once

#include "gamemessages/GameMsgWrapperBase.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A stand-in for one top-level interface: answers the message ids it was given a handler for and writes every
// message it receives into a shared journal ("5003:212@77" for a game message 212 to object 77, "9012" for
// others). Unknown ids are not answered.
class FakeInterface : public KYNMainInterface
{
public:
    using Handler = std::function<bool(BaseMessage&)>;

    FakeInterface(int32_t id, std::vector<std::string>& journal) : mId(id), mJournal(journal) {}

    bool iSendMessage(BaseMessage* message) override
    {
        uint32_t key = message->msgID;
        std::string entry = std::to_string(message->msgID);
        if (auto* wrapper = dynamic_cast<GameMsgWrapperBase*>(message))
        {
            key = 100000 + static_cast<uint32_t>(wrapper->GetGameMessage().messageID);
            entry += ":" + std::to_string(wrapper->GetGameMessage().messageID) + "@" +
                     std::to_string(wrapper->targetID);
        }
        mJournal.push_back(entry);
        const auto found = mHandlers.find(key);
        return found != mHandlers.end() && found->second(*message);
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mId; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    void Answer(uint32_t interfaceMessageId, Handler handler)
    {
        mHandlers[interfaceMessageId] = std::move(handler);
    }
    // Answers a game message of that id carried in a wrapper.
    template <typename Msg>
    void AnswerGame(int32_t gameMessageId, std::function<bool(KYNOBJID, Msg&)> handler)
    {
        mHandlers[100000 + static_cast<uint32_t>(gameMessageId)] = [handler](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            return handler(wrapper.targetID, static_cast<Msg&>(wrapper.GetGameMessage()));
        };
    }

private:
    int32_t mId;
    std::vector<std::string>& mJournal;
    std::map<uint32_t, Handler> mHandlers;
};

// Puts fakes into the process's interface table for one test and takes them out again.
class FakeInterfaceSet
{
public:
    ~FakeInterfaceSet()
    {
        for (auto& fake : mFakes)
            GetKYNInterfaceTable().RemoveInterfaceAt(fake->GetInterfaceID());
    }
    FakeInterface& Add(int32_t id)
    {
        mFakes.push_back(std::make_unique<FakeInterface>(id, journal));
        GetKYNInterfaceTable().RegisterInterface(mFakes.back().get());
        return *mFakes.back();
    }

    std::vector<std::string> journal;

private:
    std::vector<std::unique_ptr<FakeInterface>> mFakes;
};
