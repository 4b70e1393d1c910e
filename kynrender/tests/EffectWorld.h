/*
 * Answers the messages that render effects send through the process-wide interface table and
 * records what was asked. Each neighbour slot hands a sent message to one Answer function, which
 * checks the message ID, reads the values the test has set, writes its reply into the message and
 * returns false when it has no answer. Posted messages get no reply and stay in their slot.
 * Texture requests take two steps: the send stores a copy, and CompleteNextTexture later runs that
 * copy's completion. The table must point at one living world at a time, so the constructor fills
 * it and the destructor empties it.
 */
#pragma once

#include "FunctionNeighbour.h"

#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderAddProjectorMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderRemoveProjectorMsg.h"
#include "kynrender/RenderUpdateProjectorMsg.h"

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/MotionEffectComplete.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeRayMemo.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"
#include "kynui/UISendMessage.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiSourceTexture.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One neighbour slot of the effect world: what is sent to it goes to a function, what is posted is kept.
class EffectNeighbour final : public FunctionNeighbour
{
public:
    using FunctionNeighbour::FunctionNeighbour;
    // Takes ownership and runs no handler, so a test can inspect the message long after the sender
    // has let go of it.
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        posted.push_back({priority, std::move(message)});
    }

    // The posted messages of that class, in order.
    template <class Msg> std::vector<Msg*> Posted()
    {
        // The pointers are borrowed from posted. Later posts may move the owning entries but not
        // the messages themselves, so the pointers last until an entry is removed or the world
        // ends.
        std::vector<Msg*> found;
        // The ID comparison is what justifies the static_cast: a class is recognised by its kID
        // alone.
        for (auto& entry : posted)
            if (entry.second->msgID == Msg::kID)
                found.push_back(static_cast<Msg*>(entry.second.get()));
        return found;
    }

    // Priority first, then the owned message, in the order of posting.
    std::vector<std::pair<float, std::unique_ptr<BaseMessage>>> posted;
};

// The neighbours the object render effects talk to, in the process's table for the test's life: game objects
// with positions, rotations, a local player and game-data rows; physics with one floor; the camera's rays;
// the build mode's brick colours; the render interface's projectors; the resource manager's texture requests,
// completed when the test says; and the UI's messages.
class EffectWorld
{
public:
    EffectWorld()
    {
        // Reset before registering, so that no slot of an earlier test stays behind next to these
        // seven.
        GetKYNInterfaceTable().Reset();
        for (EffectNeighbour* n : {&objects, &physics, &camera, &build, &render, &resources, &ui})
            GetKYNInterfaceTable().RegisterInterface(n);
    }
    // The body runs before the members are destroyed, so the table lets go of the neighbours while
    // they still exist.
    ~EffectWorld() { GetKYNInterfaceTable().Reset(); }
    // Not copyable: the table holds the addresses of this object's slots, and their lambdas
    // capture this.
    EffectWorld(const EffectWorld&) = delete;
    EffectWorld& operator=(const EffectWorld&) = delete;

    // Completes the oldest texture request not yet completed, with a 1 x 1 texture (or none).
    bool CompleteNextTexture(bool withTexture = true)
    {
        // completedTextures is the index of the next request to complete. With two requests, two
        // calls take indices 0 and 1 and a third returns false.
        if (completedTextures >= textureRequests.size())
            return false;
        ResMgrRequestResourceMsg& request = textureRequests[completedTextures++];
        // With false the completion still runs, and the request's texture stays as it was when
        // sent.
        if (withTexture)
            request.texture = NiSourceTexture::Create(new NiPixelData(1, 1));
        // The completion receives the stored copy, not the message the sender passed in.
        request.completion(&request);
        return true;
    }
    // Adds a game-data row for KYNMsg5001 of that table and key.
    TMapTableColumns& AddRow(const std::u16string& table, int32_t key)
    {
        // A second call with the same table and key replaces the row, and references to the first
        // one then dangle. Otherwise the map keeps the row alive and its columns can be filled in
        // after this returns.
        auto row = std::make_shared<TMapTableColumns>();
        rows[{table, key}] = row;
        return *row;
    }

    // An object without an entry is still answered, with a default NiPoint3; the same goes for
    // rotations and a default NiQuaternion.
    std::map<KYNOBJID, NiPoint3> positions;
    std::map<KYNOBJID, NiQuaternion> rotations;
    KYNOBJID localPlayer = 0;
    // Per MotionEffectComplete heard: the object, the effect id and the effect type.
    struct Completion
    {
        KYNOBJID object;
        uint32_t effectID;
        int32_t effectType;
    };
    std::vector<Completion> completions;
    // Called as the object hears MotionEffectComplete, as a component that moves it would.
    std::function<void(KYNOBJID)> onCompletion;
    std::map<std::pair<std::u16string, int32_t>, std::shared_ptr<TMapTableColumns>> rows;
    // Every row lookup in order, including those that found nothing.
    std::vector<std::pair<std::u16string, int32_t>> rowQueries;

    // The floor's height under every point; none: nothing to hit.
    std::optional<float> floorHeight = 0.0f;
    // Copied before the answer is written, so these show the question and not the hit point.
    std::vector<PhysicsRaycastMsg> rays;
    // Whether a ray's memo is vouched for as a physics world does, at the ray epoch of its answer.
    bool vouchesForMemos = false;

    // The camera's ray through pixel (x, y): from (x, y, 0) straight along +z.
    std::vector<std::pair<int32_t, int32_t>> cameraPixels;

    std::map<int32_t, NiColorA> brickColors;
    std::vector<int32_t> brickColorQueries;

    // Handed out in rising order: the first projector gets 7, the next 8.
    int32_t nextProjector = 7;
    std::vector<RenderAddProjectorMsg> projectorsAdded;
    std::vector<RenderUpdateProjectorMsg> projectorUpdates;

    std::vector<ResMgrRequestResourceMsg> textureRequests;
    // Never exceeds textureRequests.size(); the requests from this index on are still pending.
    size_t completedTextures = 0;
    // Only a record: a cancelled request stays in textureRequests, and CompleteNextTexture will
    // still complete it.
    std::vector<int32_t> cancelledRequests;

    std::vector<UISendMessage> uiMessages;

    // The slots come after the data their functions use, so they are constructed last and
    // destroyed first.
    EffectNeighbour objects{KYN_INTERFACE_GAMEOBJ, [this](BaseMessage& m) { return AnswerObjects(m); }};
    EffectNeighbour physics{KYN_INTERFACE_PHYSICS, [this](BaseMessage& m) { return AnswerPhysics(m); }};
    EffectNeighbour camera{KYN_INTERFACE_CAMERA, [this](BaseMessage& m) { return AnswerCamera(m); }};
    EffectNeighbour build{KYN_INTERFACE_BBB, [this](BaseMessage& m) { return AnswerBuild(m); }};
    EffectNeighbour render{KYN_INTERFACE_RENDER, [this](BaseMessage& m) { return AnswerRender(m); }};
    EffectNeighbour resources{KYN_INTERFACE_RESMGR, [this](BaseMessage& m) { return AnswerResources(m); }};
    EffectNeighbour ui{KYN_INTERFACE_UI, [this](BaseMessage& m) { return AnswerUI(m); }};

private:
    bool AnswerObjects(BaseMessage& message)
    {
        if (message.msgID == KYNMsg5004::kID)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = localPlayer;
            return true;
        }
        if (message.msgID == KYNMsg5001::kID)
        {
            auto& query = static_cast<KYNMsg5001&>(message);
            rowQueries.emplace_back(query.tableName, query.key);
            auto found = rows.find({query.tableName, query.key});
            query.row = found != rows.end() ? found->second.get() : nullptr;
            // A missing row is reported twice, by the null row and by the false return.
            return query.row != nullptr;
        }
        // Whatever is not one of the two direct queries must be a wrapper, which carries the
        // target object and the game message to be answered in place.
        if (message.msgID != GameMsgWrapperBase::kMessageID)
            return false;
        auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
        GameMessageBase& game = wrapper.GetGameMessage();
        if (game.messageID == GetPosition::kID)
        {
            auto found = positions.find(wrapper.targetID);
            static_cast<GetPosition&>(game).pos = found != positions.end() ? found->second : NiPoint3();
            return true;
        }
        if (game.messageID == GetRotation::kID)
        {
            auto found = rotations.find(wrapper.targetID);
            const NiQuaternion q = found != rotations.end() ? found->second : NiQuaternion();
            auto& rotation = static_cast<GetRotation&>(game);
            rotation.w = q.GetW();
            rotation.x = q.GetX();
            rotation.y = q.GetY();
            rotation.z = q.GetZ();
            return true;
        }
        if (game.messageID == MotionEffectComplete::kID)
        {
            const auto& complete = static_cast<MotionEffectComplete&>(game);
            // Recorded before the callback, so onCompletion already finds its own entry at the end
            // of the list.
            completions.push_back({wrapper.targetID, complete.effectID, complete.effectType});
            if (onCompletion)
                onCompletion(wrapper.targetID);
            return true;
        }
        return false;
    }
    bool AnswerPhysics(BaseMessage& message)
    {
        if (message.msgID != PhysicsRaycastMsg::kID)
            return false;
        auto& ray = static_cast<PhysicsRaycastMsg&>(message);
        rays.push_back(ray);
        // Done before the floor test, so a miss is vouched for as well as a hit. The edit and
        // epoch counts are read at this moment; once either moves on, the memo no longer matches
        // it.
        if (vouchesForMemos && ray.memo != nullptr)
        {
            ray.memo->m_valid = true;
            ray.memo->m_from = ray.from;
            ray.memo->m_to = ray.to;
            ray.memo->m_collisionInfo = ray.collisionInfo;
            ray.memo->m_stamp.m_edits = hkpQueryEdits::count();
            ray.memo->m_epoch = hkpRayEpoch::count();
        }
        // Hits need a start at or above the floor and an end at or below it. With the floor at 0,
        // a ray from y = 5 to y = -1 hits, while one from -1 to 5 or from 5 to 1 misses.
        if (!floorHeight || ray.from.y < *floorHeight || ray.to.y > *floorHeight)
            return false;
        ray.hitPoint = NiPoint3(ray.from.x, *floorHeight, ray.from.z);
        return true;
    }
    bool AnswerCamera(BaseMessage& message)
    {
        if (message.msgID != CameraMsg3088::kID)
            return false;
        auto& ray = static_cast<CameraMsg3088&>(message);
        cameraPixels.emplace_back(ray.x, ray.y);
        ray.origin = NiPoint3(static_cast<float>(ray.x), static_cast<float>(ray.y), 0.0f);
        ray.direction = NiPoint3(0.0f, 0.0f, 1.0f);
        return true;
    }
    bool AnswerBuild(BaseMessage& message)
    {
        if (message.msgID != BBBGetRGBForBRIKColorIDMsg::kID)
            return false;
        auto& query = static_cast<BBBGetRGBForBRIKColorIDMsg&>(message);
        // Logged before the lookup, so an unknown colour ID shows up here too, although its query
        // fails with the colour fields untouched.
        brickColorQueries.push_back(query.brickColorID);
        auto found = brickColors.find(query.brickColorID);
        if (found == brickColors.end())
            return false;
        query.red = found->second.r;
        query.green = found->second.g;
        query.blue = found->second.b;
        query.alpha = found->second.a;
        return true;
    }
    bool AnswerRender(BaseMessage& message)
    {
        if (message.msgID == RenderAddProjectorMsg::kID)
        {
            auto& add = static_cast<RenderAddProjectorMsg&>(message);
            // The handle is set before the copy is taken, so projectorsAdded holds the same handle
            // the sender sees.
            add.handle = nextProjector++;
            projectorsAdded.push_back(add);
            return true;
        }
        if (message.msgID == RenderUpdateProjectorMsg::kID)
        {
            projectorUpdates.push_back(static_cast<RenderUpdateProjectorMsg&>(message));
            return true;
        }
        return false;
    }
    bool AnswerResources(BaseMessage& message)
    {
        if (message.msgID == ResMgrRequestResourceMsg::kID)
        {
            auto& request = static_cast<ResMgrRequestResourceMsg&>(message);
            // The ID is 100 plus the index in textureRequests: 100 for the first, 101 for the
            // second. It is written before the copy, so both sender and record carry it.
            request.requestID = static_cast<int32_t>(textureRequests.size()) + 100;
            textureRequests.push_back(request);
            return true;
        }
        if (message.msgID == ResMgrCancelRequestMsg::kID)
        {
            cancelledRequests.push_back(static_cast<ResMgrCancelRequestMsg&>(message).requestID);
            return true;
        }
        return false;
    }
    bool AnswerUI(BaseMessage& message)
    {
        if (message.msgID != UISendMessage::kID)
            return false;
        uiMessages.push_back(static_cast<UISendMessage&>(message));
        return true;
    }
};
