#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"

#include "kynutil/KynStringConvert.h"

#include "gamemessages/GameMessageBase.h"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A world for pets and their players: objects carry a probe that writes each message it hears into one trace,
// "label:Name" with what the case needs to see of it, and answers the questions a case scripts for it.
class PetWorld : public GameObjWorldTest
{
protected:
    // The probes answer from the fixture's members: the objects go first.
    ~PetWorld() override { DeleteAllObjects(); }

    using Describer = std::function<std::string(const GameMessageBase&)>;
    using Answer = std::function<bool(GameMessageBase&)>;

    static std::string Num(double value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }

    // A probe on the object that hears the given messages; a heard message is traced unless it is a question
    // with a scripted answer (those are answered silently).
    TestComponent& Probe(KYNGameObject& object, const std::string& label,
                         std::initializer_list<const GameMessageBase*> heard)
    {
        TestComponent& probe = AddComponent(object, label);
        for (const GameMessageBase* prototype : heard)
        {
            probe.Listen(*prototype);
        }
        const KYNOBJID id = object.GetObjectID();
        probe.onHandle = [this, id, label](TestComponent&, GameMessageBase& message)
        {
            if (const auto answer = answers.find({id, message.messageID}); answer != answers.end())
            {
                return answer->second(message);
            }
            std::string line = label + ":" + message.getName();
            if (const auto describe = describers.find(message.messageID); describe != describers.end())
            {
                line += " " + describe->second(message);
            }
            trace.push_back(line);
            return true;
        };
        return probe;
    }

    template <typename Message> void Describe(std::function<std::string(const Message&)> describe)
    {
        describers[Message::kID] = [describe = std::move(describe)](const GameMessageBase& message)
        { return describe(static_cast<const Message&>(message)); };
    }

    template <typename Message> void AnswerFor(KYNOBJID id, std::function<bool(Message&)> answer)
    {
        answers[{id, Message::kID}] = [answer = std::move(answer)](GameMessageBase& message)
        { return answer(static_cast<Message&>(message)); };
    }

    // Sends the case's own message to the object, so that its answer lands in the case's copy.
    bool SendTo(KYNOBJID id, GameMessageBase& message)
    {
        class Borrowed final : public GameMsgWrapperBase
        {
        public:
            Borrowed(KYNOBJID target, GameMessageBase& message)
                : GameMsgWrapperBase(target), mMessage(message)
            {
            }
            GameMessageBase& GetGameMessage() override { return mMessage; }
            const GameMessageBase& GetGameMessage() const override { return mMessage; }

        private:
            GameMessageBase& mMessage;
        };
        Borrowed wrapper(id, message);
        return Send(wrapper);
    }

    std::vector<std::string> TakeTrace() { return std::exchange(trace, {}); }

    std::vector<std::string> trace;
    std::map<uint32_t, Describer> describers;
    std::map<std::pair<KYNOBJID, uint32_t>, Answer> answers;
};
