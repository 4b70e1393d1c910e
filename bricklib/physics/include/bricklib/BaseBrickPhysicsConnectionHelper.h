#pragma once

namespace BRIK
{

// What the physics scene asks of a joint between two rigid elements: joints build their kit constraints
// when the scene's outermost update bracket closes, so a joint made or changed inside a bracket waits as
// pending until then.
class BaseBrickPhysicsConnectionHelper
{
public:
    virtual ~BaseBrickPhysicsConnectionHelper() = default;
    // Called by the scene as it registers the joint; the joint puts itself on the scene's pending list.
    virtual void MarkPending() = 0;
    virtual bool IsPending() const = 0;
    virtual void ClearPending() = 0;
    virtual void BuildConstraint() = 0;

    // The structure walk's mark.
    bool walkFlag = false;
};

} // namespace BRIK
