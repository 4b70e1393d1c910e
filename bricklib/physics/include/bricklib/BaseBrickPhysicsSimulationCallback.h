#pragma once

namespace BRIK
{

// An object taking part in a running move of the physics scene: told as the move starts, after every step
// that did not end it, and once as it ends (when it may turn success into failure).
class BaseBrickPhysicsSimulationCallback
{
public:
    virtual ~BaseBrickPhysicsSimulationCallback() = default;
    virtual void OnMoveStart() {}
    virtual void OnMoveEnd(bool& success) { (void)success; }
    virtual void OnMoveStep() {}
};

} // namespace BRIK
