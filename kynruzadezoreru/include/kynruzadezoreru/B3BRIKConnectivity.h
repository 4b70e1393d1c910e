#pragma once

class NiNode;

// The bridge between build mode and the brick library's scene: the scene, the click stick and the hinge
// manipulator it fetches on every entry and lets go of on every exit, under the build root node.
class B3BRIKConnectivity
{
public:
    // Attaches to the root node and fetches the library's scene objects.
    void initialize(NiNode*) {}
    void Frame(float) {}
    // Lets go of the scene, the click stick and the hinge manipulator.
    void releaseLibraryObjects() {}
    void detach(NiNode*) {}
    void refreshBudgetMeter() {}
};
