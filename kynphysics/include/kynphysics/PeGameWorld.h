#pragma once

#include "kynphysics/PeWorld.h"

class hkpRigidBody;

// The game's physics world: the kit world made with the game's solver, broad phase, filter and five fixed
// boundary boxes (a floor and four walls, no ceiling).
class PeGameWorld : public PeWorld
{
public:
    static constexpr float kBoundaryHalfThickness = 10.0f;
    static constexpr float kBoundaryInset = 20.0f;
    static constexpr float kBoundaryRestitution = 0.9f;
    static constexpr uint32_t kTerrainInfo = 11;

    PeGameWorld() = default;
    ~PeGameWorld() override;

    void init(float gravity, float broadPhaseSize) override;

private:
    void CreateBoundaryBoxes();
};
