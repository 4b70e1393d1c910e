#pragma once

#include "platform/physics/hkpSurfaceConstraintInfo.h"

#include <vector>

// A point moving with a velocity for a time among planes (hkpSurfaceConstraintInfo).
struct hkpSimplexSolverInput
{
    hkVector4 m_position;
    const hkpSurfaceConstraintInfo* m_constraints = nullptr;
    int32_t m_numConstraints = 0;
    hkVector4 m_velocity;
    float m_deltaTime = 0.0f;
    float m_minDeltaTime = 0.0f;
    hkVector4 m_upVector{0.0f, 1.0f, 0.0f};
    // Each component of a plane's velocity is kept within plus and minus this.
    hkVector4 m_maxSurfaceVelocity{10.0f, 10.0f, 10.0f};
};

// Where the point ended, the velocity it ended with, the time solved, and one interaction per plane.
struct hkpSimplexSolverOutput
{
    hkVector4 m_position;
    hkVector4 m_velocity;
    float m_deltaTime = 0.0f;
    std::vector<hkpSurfaceConstraintInteraction> m_planeInteractions;
};

// Moves the point through the time: planes it touches take away the velocity into them (relative to their
// own), planes it reaches stop it there and it slides on; see platform/README.md. Deterministic.
void hkSimplexSolverSolve(const hkpSimplexSolverInput& input, hkpSimplexSolverOutput& output);
