#pragma once

#include "platform/physics/hkAabb.h"
#include "platform/physics/hkVector4.h"

#include <cstdint>

class hkpCollisionFilter;

// The description a world is made from.
class hkpWorldCinfo
{
public:
    enum SolverType : int32_t
    {
        SOLVER_TYPE_INVALID = 0,
        SOLVER_TYPE_2ITERS_SOFT = 1,
        SOLVER_TYPE_2ITERS_MEDIUM = 2,
        SOLVER_TYPE_2ITERS_HARD = 3,
        SOLVER_TYPE_4ITERS_SOFT = 4,
        SOLVER_TYPE_4ITERS_MEDIUM = 5,
        SOLVER_TYPE_4ITERS_HARD = 6,
        SOLVER_TYPE_8ITERS_SOFT = 7,
        SOLVER_TYPE_8ITERS_MEDIUM = 8,
        SOLVER_TYPE_8ITERS_HARD = 9,
    };
    // What happens to a body whose bounds leave the broad phase.
    enum BroadPhaseBorderBehaviour : int32_t
    {
        BROADPHASE_BORDER_ASSERT = 0,
        BROADPHASE_BORDER_FIX_ENTITY = 1,
        BROADPHASE_BORDER_REMOVE_ENTITY = 2,
        BROADPHASE_BORDER_DO_NOTHING = 3,
    };

    hkVector4 m_gravity = hkVector4(0.0f, -9.8f, 0.0f);
    hkAabb m_broadPhaseWorldAabb{hkVector4(-500, -500, -500), hkVector4(500, 500, 500)};
    BroadPhaseBorderBehaviour m_broadPhaseBorderBehaviour = BROADPHASE_BORDER_ASSERT;
    int32_t m_solverIterations = 4;
    SolverType m_solverType = SOLVER_TYPE_4ITERS_MEDIUM;
    float m_collisionTolerance = 0.1f;
    float m_expectedMaxLinearVelocity = 200.0f;
    // How the world steps: continuous moves fast bodies by their time of impact.
    enum SimulationType : int32_t
    {
        SIMULATION_TYPE_INVALID = 0,
        SIMULATION_TYPE_DISCRETE = 1,
        SIMULATION_TYPE_CONTINUOUS = 2,
        SIMULATION_TYPE_MULTITHREADED = 3,
    };
    SimulationType m_simulationType = SIMULATION_TYPE_CONTINUOUS;
    // Kept and read back; Bullet sizes its broad-phase queries and impact events itself.
    int32_t m_broadPhaseQuerySize = 1024;
    int32_t m_sizeOfToiEventQueue = 250;
    // Bullet's solver takes the two as its own tau and damping.
    float m_solverTau = 0.6f;
    float m_solverDamp = 1.0f;
    // Kept and read back: Bullet's solver has no micro-steps.
    int32_t m_solverMicrosteps = 1;
    // Stand-in only: how many equal Bullet steps one world step is made of (motors, limits and actions are
    // applied before each), for worlds stepped by long times at once.
    int32_t m_numSubSteps = 1;
    // Stand-in only: the speeds (units and radians a second) below which a body falls asleep after a while;
    // the kit's deactivation is Bullet's sleeping.
    float m_deactivationLinearThreshold = 0.8f;
    float m_deactivationAngularThreshold = 1.0f;
    // The world takes a reference; null collides everything.
    hkpCollisionFilter* m_collisionFilter = nullptr;

    // A cube of that edge about the origin.
    void setBroadPhaseWorldSize(float size);
    // The iterations and softness of a solver type.
    void setupSolverInfo(SolverType type);
};
