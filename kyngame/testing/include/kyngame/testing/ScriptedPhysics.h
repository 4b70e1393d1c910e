#pragma once

#include "kyngame/testing/GameObjTestFakes.h"

#include "kynphysics/PhysicsGetGravityMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynphysics/PhysicsGetVisualDebugTextMsg.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynphysics/PhysicsIsPositionInBoundsMsg.h"
#include "kynphysics/PhysicsIsVisualDebuggerConnectedMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"

#include <functional>

// The answers of the physics interface that a case scripts for the components that ask it, installed on
// the kit's recording physics interface: the world, the ground height (a flat ground, or a case's own
// function), rays, gravity, the world's extents and the visual debugger. What a case leaves unset is not
// answered, as a client without a zone answers it. The object lives as long as the interface it is
// installed on (a member of the fixture beside it).
class ScriptedPhysics
{
public:
    // The ground under (x, z) asked from height y; false: no answer.
    using Ground = std::function<bool(const PhysicsGetHeightMsg& ask, float& ground)>;

    void InstallOn(RecordingInterface& physics)
    {
        physics.Answer<PhysicsGetWorldMsg>(
            [this](PhysicsGetWorldMsg& ask)
            {
                ask.world = world;
                return world != nullptr;
            });
        physics.Answer<PhysicsGetHeightMsg>(
            [this](PhysicsGetHeightMsg& ask)
            {
                ++groundAsks;
                float height = 0.0f;
                if (!ground || !ground(ask, height))
                {
                    return false;
                }
                ask.y = height;
                return true;
            });
        physics.Answer<PhysicsGetGravityMsg>(
            [this](PhysicsGetGravityMsg& ask)
            {
                ask.gravity = gravity;
                return answersGravity;
            });
        physics.Answer<PhysicsRaycastMsg>([this](PhysicsRaycastMsg& ask) { return ray ? ray(ask) : false; });
        physics.Answer<PhysicsIsPositionInBoundsMsg>(
            [this](PhysicsIsPositionInBoundsMsg& ask)
            {
                const NiPoint3& p = ask.position;
                return p.x >= extentsMin.x && p.y >= extentsMin.y && p.z >= extentsMin.z &&
                       p.x <= extentsMax.x && p.y <= extentsMax.y && p.z <= extentsMax.z;
            });
        physics.Answer<PhysicsIsVisualDebuggerConnectedMsg>(
            [this](PhysicsIsVisualDebuggerConnectedMsg& ask)
            {
                ask.connected = debuggerConnected;
                return true;
            });
        physics.Answer<PhysicsGetVisualDebugTextMsg>(
            [this](PhysicsGetVisualDebugTextMsg& ask)
            {
                ask.enabled = debuggerText;
                return true;
            });
    }

    // Flat ground at that height everywhere.
    void SetFlatGround(float height)
    {
        ground = [height](const PhysicsGetHeightMsg&, float& out)
        {
            out = height;
            return true;
        };
    }
    void SetGravity(const NiPoint3& value)
    {
        gravity = value;
        answersGravity = true;
    }

    PeWorld* world = nullptr;
    Ground ground;
    int groundAsks = 0;
    NiPoint3 gravity;
    bool answersGravity = false;
    std::function<bool(PhysicsRaycastMsg&)> ray;
    NiPoint3 extentsMin{-1.0e6f, -1.0e6f, -1.0e6f};
    NiPoint3 extentsMax{1.0e6f, 1.0e6f, 1.0e6f};
    bool debuggerConnected = false;
    bool debuggerText = false;
};
