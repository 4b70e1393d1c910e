#pragma once

#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetMotionState.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPrefersFade.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/SetTransparency.h"
#include "kyninterface/BaseMessage.h"
#include "kynphysics/PhysicsCameraFrustumCollisionMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynphysics/PhysicsIsPositionInBoundsMsg.h"
#include "kynphysics/PhysicsRaycastAllMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "platform/engine/NiQuaternion.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// A world for the cameras to look into: boxes with object ids and their GetPrefersFade answers, a ground
// height function, and one player. It answers the physics interface's rays (9012, 9013), ground heights
// (9005), the camera pyramid (9015, as the objects the line from the pyramid's base to its tip crosses) and
// the world's extents (9018, everywhere), and the game messages the cameras send to the player and the boxes;
// every transparency sent is noted in order.
class FakeCameraWorld
{
public:
    struct Box
    {
        KYNOBJID id = 0;
        NiPoint3 minimum;
        NiPoint3 maximum;
        bool prefersFade = false;
        bool ignoresCamera = false;
        bool gradualSnap = false;
    };
    struct Fade
    {
        KYNOBJID id;
        float alpha;
    };

    std::vector<Box> boxes;
    std::function<float(float x, float z)> height = [](float, float) { return 0.0f; };
    KYNOBJID player = 77;
    NiPoint3 playerAt;
    NiQuaternion playerTurn = NiQuaternion::IDENTITY;
    int32_t motionState = 0;
    std::vector<Fade> fades;

    // Turns the player to face along the horizontal angle a (facing (sin a, 0, cos a)).
    void FacePlayer(float a) { playerTurn.FromAngleAxis(a, NiPoint3::UNIT_Y); }

    // The answer to a physics message; false for one the world does not know.
    bool AnswerPhysics(BaseMessage& message)
    {
        switch (message.msgID)
        {
        case PhysicsGetHeightMsg::kID:
        {
            auto& ground = static_cast<PhysicsGetHeightMsg&>(message);
            ground.y = height(ground.x, ground.z);
            return true;
        }
        case PhysicsRaycastMsg::kID:
        {
            auto& ray = static_cast<PhysicsRaycastMsg&>(message);
            const auto hits = Hits(ray.from, ray.to);
            if (hits.empty())
            {
                return false;
            }
            ray.hitPoint = hits.front().second;
            ray.hitObject = hits.front().first;
            return true;
        }
        case PhysicsRaycastAllMsg::kID:
        {
            auto& ray = static_cast<PhysicsRaycastAllMsg&>(message);
            for (const auto& [id, point] : Hits(ray.from, ray.to))
            {
                PeRaycastHitRecord record;
                record.point = point;
                record.objectId = id;
                ray.hits->push_back(record);
            }
            return !ray.hits->empty();
        }
        case PhysicsCameraFrustumCollisionMsg::kID:
        {
            auto& pyramid = static_cast<PhysicsCameraFrustumCollisionMsg&>(message);
            const NiPoint3 base =
                (pyramid.points[0] + pyramid.points[1] + pyramid.points[2] + pyramid.points[3]) * 0.25f;
            for (const auto& [id, point] : Hits(base, pyramid.points[4]))
            {
                pyramid.objects->insert(id);
            }
            return true;
        }
        case PhysicsIsPositionInBoundsMsg::kID:
            return true;
        default:
            return false;
        }
    }

    // The answer to a game message for an object; false for one nobody answers.
    bool AnswerGame(GameMsgWrapperBase& wrapper)
    {
        GameMessageBase& message = wrapper.GetGameMessage();
        if (auto* fade = dynamic_cast<GetPrefersFade*>(&message))
        {
            for (const Box& box : boxes)
            {
                if (box.id == wrapper.targetID)
                {
                    fade->bPrefersFade = box.prefersFade;
                    fade->bIgnoresCamera = box.ignoresCamera;
                    fade->bGradualSnap = box.gradualSnap;
                    return true;
                }
            }
            return false;
        }
        if (auto* alpha = dynamic_cast<SetTransparency*>(&message))
        {
            fades.push_back({wrapper.targetID, alpha->fAlphaValue});
            return true;
        }
        if (wrapper.targetID != player)
        {
            return false;
        }
        if (auto* where = dynamic_cast<GetPosition*>(&message))
        {
            where->pos = playerAt;
            return true;
        }
        if (auto* turn = dynamic_cast<GetRotation*>(&message))
        {
            turn->w = playerTurn.GetW();
            turn->x = playerTurn.GetX();
            turn->y = playerTurn.GetY();
            turn->z = playerTurn.GetZ();
            return true;
        }
        if (auto* motion = dynamic_cast<GetMotionState*>(&message))
        {
            motion->state = motionState;
            return true;
        }
        return false;
    }

private:
    // Every box the segment crosses, nearest first, with its entry point; world geometry is a box of id 0.
    std::vector<std::pair<KYNOBJID, NiPoint3>> Hits(const NiPoint3& from, const NiPoint3& to) const
    {
        std::vector<std::pair<float, std::pair<KYNOBJID, NiPoint3>>> found;
        const NiPoint3 d = to - from;
        for (const Box& box : boxes)
        {
            float enter = 0.0f;
            float leave = 1.0f;
            bool crosses = true;
            for (int axis = 0; axis < 3 && crosses; ++axis)
            {
                const float start = from[axis];
                const float step = d[axis];
                if (step == 0.0f)
                {
                    crosses = start >= box.minimum[axis] && start <= box.maximum[axis];
                    continue;
                }
                float t0 = (box.minimum[axis] - start) / step;
                float t1 = (box.maximum[axis] - start) / step;
                if (t0 > t1)
                {
                    std::swap(t0, t1);
                }
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
                crosses = enter <= leave;
            }
            if (crosses)
            {
                found.push_back({enter, {box.id, from + d * enter}});
            }
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<KYNOBJID, NiPoint3>> hits;
        for (const auto& entry : found)
        {
            hits.push_back(entry.second);
        }
        return hits;
    }
};
