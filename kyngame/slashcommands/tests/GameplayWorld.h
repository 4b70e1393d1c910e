#pragma once

#include "SlashWorld.h"

#include "kynutil/KynStringConvert.h"

#include <functional>
#include <string>
#include <vector>

// The gameplay commands' neighbours: each game message a case cares about is written into the events as
// "<name> <fields> @<target>" and answered by the case's script (unanswered when it has none).
class GameplayWorld : public SlashWorld
{
public:
    struct Case
    {
        std::u16string line;
        std::function<void(GameplayWorld&)> setUp;
        std::vector<std::string> events;
    };

    template <typename Message>
    void Record(const std::string& name, std::function<std::string(const Message&)> fields = nullptr,
                std::function<bool(Message&)> answer = nullptr)
    {
        objects.Answer<Message>(
            [this, name, fields, answer](KYNOBJID target, Message& message)
            {
                const bool answered = answer != nullptr && answer(message);
                std::string what = name;
                if (fields != nullptr)
                {
                    what += " " + fields(message);
                }
                events.push_back(what + " @" + std::to_string(target));
                return answered;
            });
    }

    // Each case from a fresh list of events and the world's own answers, typed at level 9.
    void RunCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
        {
            events.clear();
            ResetAnswers();
            if (c.setUp)
            {
                c.setUp(*this);
            }
            Type(c.line, 9);
            EXPECT_EQ(c.events, events) << WStringToUTF8(c.line);
        }
    }

    // The invalid-parameters report: its chat line, then the help request for the word through the issuer.
    static std::vector<std::string> Invalid(const std::string& word)
    {
        return {"chat 0: Invalid parameters", "parse /help " + word + " @" + std::to_string(kPlayer)};
    }
    static std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& then)
    {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    }

    // Puts back what a case's set-up changed.
    virtual void ResetAnswers() {}

    GameplayWorld()
    {
        Record<ParseChatMessage>("parse",
                                 [](const ParseChatMessage& parse) { return WStringToUTF8(parse.wsString); });
    }
};
