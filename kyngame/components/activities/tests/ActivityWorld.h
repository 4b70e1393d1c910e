/*
 * Sets up a world with one started activity and records what that activity sends to its own
 * object. A probe component on the same object listens for six messages and hands them to Heard,
 * which turns timer and effect messages into short strings and keeps the values of the script
 * calls. Tests send messages with Deliver, set rating or onTimerDone to play the part of the
 * scripts, and then compare the recorded lists.
 */
#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/activities/KYNBasicActivityComponent.h"

#include "gamemessages/ActivityTimerDone.h"
#include "gamemessages/ActivityTimerUpdate.h"
#include "gamemessages/DoCalculateActivityRating.h"
#include "gamemessages/DoCompleteActivityEvents.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/StopFXEffect.h"

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An activity object (id 100, activity 70 of the kit's activity data) whose probe records the timer and
// effect messages the activity sends it and answers the rating its scripts would give; six user objects
// (201-206) are in the world beside it.
class ActivityWorldTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kActivityObject = 100;
    static constexpr std::array<KYNOBJID, 6> kUsers = {201, 202, 203, 204, 205, 206};

    ActivityWorldTest()
    {
        // Loaded before the activity is made, so that its data is there when the component starts.
        LoadGameData("activities.xml");
        for (KYNOBJID id : kUsers)
        {
            Enter(id, "user" + std::to_string(id));
        }
        auto object = Make(kActivityObject);
        probe = &AddComponent(*object, "owner");
        // Static, so these samples outlive the constructor; they just tell the probe which
        // messages to listen for.
        static const ActivityTimerUpdate update;
        static const ActivityTimerDone done;
        static const DoCalculateActivityRating calculate;
        static const DoCompleteActivityEvents complete;
        static const PlayFXEffect play;
        static const StopFXEffect stop;
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &update, &done, &calculate, &complete, &play, &stop})
        {
            probe->Listen(*heard);
        }
        // Set before the activity starts, so a message sent during the start is recorded too.
        probe->onHandle = [this](TestComponent&, GameMessageBase& message) { return Heard(message); };
        auto owned = std::make_unique<KYNBasicActivityComponent>(70, &table);
        // Taken before the move, which hands ownership to the object; the fixture keeps a plain
        // pointer.
        activity = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(activity);
        owner = Enter(std::move(object));
    }

    // Sends a game message to the activity object as its scripts and the server do.
    template <typename Message> void Deliver(Message&& message) { owner->iSendMessage(message); }

    static std::string Number(float value)
    {
        char text[32];
        // %g drops trailing zeros, so 2.0 becomes "2" and 0.75 stays "0.75" in the expected
        // strings.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
    // Converts unit by unit, which is right for the plain ASCII names the tests use.
    static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

    bool Heard(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case ActivityTimerUpdate::kID:
        {
            auto& update = static_cast<ActivityTimerUpdate&>(message);
            timerEvents.push_back("update " + Narrow(update.name) + " " + Number(update.timeElapsed) + " " +
                                  Number(update.timeRemaining));
            return true;
        }
        case ActivityTimerDone::kID:
        {
            auto& done = static_cast<ActivityTimerDone&>(message);
            timerEvents.push_back("done " + Narrow(done.name) + " " + Number(done.timeElapsed));
            // Called after the event is recorded, so whatever the callback sets off comes later in
            // the list. It runs while the activity is still sending the message.
            if (onTimerDone)
            {
                onTimerDone(done.name);
            }
            return true;
        }
        case DoCalculateActivityRating::kID:
        {
            auto& ask = static_cast<DoCalculateActivityRating&>(message);
            // Records the question before answering, one entry per call, so tests can also check
            // how often the scripts were asked.
            ratingAsked.push_back({ask.fValue1, ask.fValue2, ask.fValue3, ask.fValue4, ask.fValue5});
            ask.outActivityRating = rating;
            return true;
        }
        case DoCompleteActivityEvents::kID:
        {
            auto& complete = static_cast<DoCompleteActivityEvents&>(message);
            // Holds the last call alone, unlike ratingAsked, which grows.
            completed = {complete.fValue1, complete.fValue2, complete.fValue3, complete.fValue4,
                         complete.fValue5};
            return true;
        }
        case PlayFXEffect::kID:
        {
            auto& play = static_cast<PlayFXEffect&>(message);
            effects.push_back("play " + play.name + " " + Narrow(play.effectType) + " " +
                              std::to_string(play.effectID) + " " + Number(play.priority));
            return true;
        }
        case StopFXEffect::kID:
            effects.push_back("stop " + static_cast<StopFXEffect&>(message).name);
            return true;
        default:
            return true;
        }
    }

    // These three point into objects that the world and its components own; the fixture does not
    // delete them.
    KYNBasicActivityComponent* activity = nullptr;
    KYNGameObject* owner = nullptr;
    TestComponent* probe = nullptr;
    std::vector<std::string> timerEvents;
    std::vector<std::string> effects;
    // Empty by default, in which case a done message is just recorded. A test that sets it must
    // clear it before frames in which it should no longer act.
    std::function<void(const std::u16string&)> onTimerDone;
    // The answer given to each rating question until a test changes it.
    int32_t rating = 0;
    std::vector<std::vector<float>> ratingAsked;
    std::vector<float> completed;
};
