#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/NotifierT.h"
#include "bricklib/RefPointer.h"

namespace BRIK
{

class BrickGroup;
class RigidElement;
class Scene;

// What an observer of a scene is told, once per outermost change batch, in this order: scene changed, rigid
// elements, groups. Every call is empty here.
class SceneObserver : public Observer<Scene, SceneObserver>
{
public:
    using RigidElementList = BasicArray<RigidElement*>;
    using GroupList = BasicArray<RefPointer<BrickGroup>>;

    virtual void OnElementsMoved() {}
    virtual void OnSceneChanged() {}
    virtual void OnRigidElementsChanged(const RigidElementList&, const RigidElementList&,
                                        const RigidElementList&)
    {
    }
    // Note the order: the parent-changed list comes before the removed one.
    virtual void OnGroupsChanged(const GroupList&, const GroupList&, const GroupList&, const GroupList&) {}
};

} // namespace BRIK
