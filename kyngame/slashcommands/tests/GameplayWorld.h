#pragma once

#include "SlashWorld.h"

#include "kyncamera/CameraMsg3088.h"
#include "kyninput/InputMsg6010.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynutil/KynStringConvert.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A point as the events write it.
inline std::string Point(const NiPoint3& p)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%g, %g, %g)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

// An interface that writes each posted message into the events as "post <interface>:<id> at <priority>",
// with what the case's describer adds, before it keeps it.
class PostingInterface : public RecordingInterface
{
public:
    PostingInterface(int32_t id, std::vector<std::string>& events) : RecordingInterface(id), mEvents(events)
    {
    }
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        char at[32];
        std::snprintf(at, sizeof(at), "%g", static_cast<double>(priority));
        std::string what =
            "post " + std::to_string(GetInterfaceID()) + ":" + std::to_string(message->msgID) + " at " + at;
        if (describe)
        {
            what += describe(*message);
        }
        mEvents.push_back(what);
        RecordingInterface::PostMessage(priority, std::move(message));
    }
    std::function<std::string(BaseMessage&)> describe;

private:
    std::vector<std::string>& mEvents;
};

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

    // The client state the cases are typed in: 0 gameplay, 2 building.
    int32_t clientState = 0;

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
            Type(c.line, 9, kPlayer, clientState);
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

// The cursor and the world under it as the process's interface table sees them, where the world helpers
// cast their rays: the input answers the cursor pixel, the camera (the world's own) the ray through it, the
// physics the object the case puts there (0: empty sky, no hit). Every ray is written into the events with
// its collision filter.
class CursorWorld : public GameplayWorld
{
public:
    KYNOBJID underCursor = 0;

    CursorWorld()
    {
        input.scripted[InputMsg6010::kID] = [](BaseMessage& message)
        {
            auto& cursor = static_cast<InputMsg6010&>(message);
            cursor.x = 320;
            cursor.y = 240;
            return true;
        };
        camera.scripted[CameraMsg3088::kID] = [](BaseMessage& message)
        {
            auto& ray = static_cast<CameraMsg3088&>(message);
            ray.origin = NiPoint3(0.0f, 10.0f, 0.0f);
            ray.direction = NiPoint3(0.0f, -1.0f, 0.0f);
            return true;
        };
        physics.scripted[PhysicsRaycastMsg::kID] = [this](BaseMessage& message)
        {
            auto& ray = static_cast<PhysicsRaycastMsg&>(message);
            char filter[16];
            std::snprintf(filter, sizeof(filter), "0x%X", ray.collisionInfo);
            events.push_back(std::string("ray ") + filter);
            if (underCursor == 0)
            {
                return false;
            }
            ray.hitObject = underCursor;
            return true;
        };
        for (KYNMainInterface* iface : std::initializer_list<KYNMainInterface*>{&input, &camera, &physics})
        {
            EXPECT_TRUE(GetKYNInterfaceTable().RegisterInterface(iface));
        }
    }
    ~CursorWorld() override
    {
        for (KYNMainInterface* iface : std::initializer_list<KYNMainInterface*>{&input, &camera, &physics})
        {
            GetKYNInterfaceTable().UnregisterInterface(iface);
        }
    }

    RecordingInterface input{KYN_INTERFACE_INPUT};
    RecordingInterface physics{KYN_INTERFACE_PHYSICS};
};
