#pragma once

#include "GameplayWorld.h"

#include "kynlevel/LevelIsQMActiveMsg.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The developer commands' neighbours: every message sent to the level (8), render (15), physics (4),
// resource manager (1), sound (7), input (2), configuration (0), build mode (13) and the game objects'
// own interface messages (5) is written into the events as "send <interface>:<id>" or
// "post <interface>:<id> at <priority>", with what the describer of its id adds, and answered by the
// answer of its id (unanswered without one). The world editor is on while editorOn says so, as the
// process's level interface answers it.
class DevWorld : public GameplayWorld
{
public:
    using Describer = std::function<std::string(BaseMessage&)>;
    using Answer = std::function<bool(BaseMessage&)>;

    std::map<uint32_t, Describer> describe;
    std::map<uint32_t, Answer> answers;
    bool editorOn = false;

    template <typename Message> void Describe(std::function<std::string(Message&)> fields)
    {
        describe[Message::kID] = [fields](BaseMessage& message)
        { return " " + fields(static_cast<Message&>(message)); };
    }
    template <typename Message> void AnswerWith(std::function<bool(Message&)> answer)
    {
        answers[Message::kID] = [answer](BaseMessage& message)
        { return answer(static_cast<Message&>(message)); };
        for (RecordingInterface* iface : Neighbours())
        {
            iface->scripted[Message::kID] = answers[Message::kID];
        }
    }

    static std::string Number(double value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }

    DevWorld()
    {
        for (RecordingInterface* iface : Neighbours())
        {
            table.RegisterInterface(iface);
            // The neighbour answers through its own scripts, which AnswerWith fills.
            iface->onMessage = [this, iface](BaseMessage& message)
            { Note(iface->GetInterfaceID(), message); };
        }
        for (PostingInterface* iface : Posting())
        {
            iface->describe = [this](BaseMessage& message)
            {
                const auto found = describe.find(message.msgID);
                return found != describe.end() ? found->second(message) : std::string();
            };
        }
        objects.otherMessage = [this](BaseMessage& message) { return Sent(KYN_INTERFACE_GAMEOBJ, message); };
        editor.scripted[LevelIsQMActiveMsg::kID] = [this](BaseMessage&) { return editorOn; };
        EXPECT_TRUE(GetKYNInterfaceTable().RegisterInterface(&editor));
    }
    void ResetAnswers() override { editorOn = false; }
    ~DevWorld() override { GetKYNInterfaceTable().UnregisterInterface(&editor); }

    PostingInterface level{KYN_INTERFACE_LEVEL, events};
    PostingInterface render{KYN_INTERFACE_RENDER, events};
    PostingInterface physics{KYN_INTERFACE_PHYSICS, events};
    PostingInterface resources{KYN_INTERFACE_RESMGR, events};
    PostingInterface sound{KYN_INTERFACE_SOUND, events};
    PostingInterface input{KYN_INTERFACE_INPUT, events};
    PostingInterface config{KYN_INTERFACE_CONFIG, events};
    PostingInterface build{KYN_INTERFACE_BBB, events};
    // The process's level interface, which only says whether the world editor is on.
    RecordingInterface editor{KYN_INTERFACE_LEVEL};

    // The posts one neighbour keeps, in order.
    template <typename Message> Message& Posted(RecordingInterface& iface, size_t index)
    {
        return static_cast<Message&>(*iface.posts.at(index).message);
    }

private:
    std::vector<PostingInterface*> Posting()
    {
        return {&level, &render, &physics, &resources, &sound, &input, &config, &build};
    }
    std::vector<RecordingInterface*> Neighbours()
    {
        std::vector<RecordingInterface*> all;
        for (PostingInterface* iface : Posting())
        {
            all.push_back(iface);
        }
        return all;
    }
    bool Sent(int32_t interfaceID, BaseMessage& message)
    {
        Note(interfaceID, message);
        const auto answer = answers.find(message.msgID);
        return answer != answers.end() && answer->second(message);
    }
    void Note(int32_t interfaceID, BaseMessage& message)
    {
        std::string what = "send " + std::to_string(interfaceID) + ":" + std::to_string(message.msgID);
        const auto found = describe.find(message.msgID);
        if (found != describe.end())
        {
            what += found->second(message);
        }
        events.push_back(what);
    }
};
