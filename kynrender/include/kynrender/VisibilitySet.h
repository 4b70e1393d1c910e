#pragma once

class NiCamera;
class NiNode;

// What the render manager asks of a potentially visible set: roots of the world environment come and go, and
// once a frame the set classifies them against the camera. This base keeps nothing, so every root stays drawn
// by the kinds' own frustum test.
class VisibilitySet
{
public:
    virtual ~VisibilitySet() = default;
    virtual void Process(NiCamera*) {}
    virtual void AddRoot(NiNode*) {}
    virtual void RemoveRoot(NiNode*) {}
    virtual void Clear() {}
};
