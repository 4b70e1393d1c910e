#pragma once

#include "kyngame/testing/GameObjTestFakes.h"

#include "gamemessages/B3InterfaceAction.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetCurrentActivity.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "kyngame/KYNMsg5004.h"

#include <functional>
#include <vector>

// The local character as a recorded game-object interface (5) answers for it: 5004 names it, and the game
// messages wrapped for it answer its smashed state, activity, staff flag and level and position. Every game
// message wrapped for it is heard in order, after its answer; wrappers for other objects go to otherObjects
// (unanswered when that is empty).
class LocalCharacterFake
{
public:
    // A game message heard by the character: its id and, for the build mode's notices, their one value
    // (B3InterfaceAction's action, SetUserCtrlCompPause's pause flag).
    struct Heard
    {
        int32_t id = 0;
        int32_t value = 0;
        bool operator==(const Heard&) const = default;
    };

    explicit LocalCharacterFake(RecordingInterface& objects, KYNOBJID id = 1001) : objectID(id)
    {
        objects.Answer<KYNMsg5004>(
            [this](KYNMsg5004& local)
            {
                local.localCharacterID = objectID;
                return true;
            });
        objects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        { return Answer(static_cast<GameMsgWrapperBase&>(message)); };
    }

    std::vector<int32_t> HeardIDs() const
    {
        std::vector<int32_t> ids;
        for (const Heard& message : heard)
        {
            ids.push_back(message.id);
        }
        return ids;
    }

    KYNOBJID objectID;
    bool dead = false;
    int32_t activity = 0;
    bool isGM = false;
    uint8_t gmLevel = 0;
    NiPoint3 position = NiPoint3::ZERO;
    std::vector<Heard> heard;
    std::function<bool(GameMsgWrapperBase&)> otherObjects;

private:
    bool Answer(GameMsgWrapperBase& wrapper)
    {
        if (wrapper.targetID != objectID)
        {
            return otherObjects ? otherObjects(wrapper) : false;
        }
        GameMessageBase& message = wrapper.GetGameMessage();
        Heard note{message.messageID, 0};
        switch (message.messageID)
        {
        case IsDead::kID:
            static_cast<IsDead&>(message).bDead = dead;
            break;
        case GetCurrentActivity::kID:
            static_cast<GetCurrentActivity&>(message).iActivity = activity;
            break;
        case GetGMLevel::kID:
            static_cast<GetGMLevel&>(message).bIsGM = isGM;
            static_cast<GetGMLevel&>(message).ucGMLevel = gmLevel;
            break;
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = position;
            break;
        case B3InterfaceAction::kID:
            note.value = static_cast<int32_t>(static_cast<const B3InterfaceAction&>(message).action);
            break;
        case SetUserCtrlCompPause::kID:
            note.value = static_cast<const SetUserCtrlCompPause&>(message).bPaused ? 1 : 0;
            break;
        default:
            break;
        }
        heard.push_back(note);
        return true;
    }
};
