#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Pair.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/QVSnapShot.h"
#include "bricklib/RefPointer.h"
#include "bricklib/Scene.h"

namespace BRIK
{

// Each primitive with its transformation at the time of the snapshot, in the order the scene gave them.
// The entries hold their elements, so a snapshot kept on an undo list stays safe to read after the bricks
// it names were released; a restore skips the elements that have left the scene.
class QVSnapShotImplementation : public QVImplementation<QVSnapShot>
{
public:
    using Entry = Pair<RefPointer<PrimitiveElement>, Matrix3D>;

    // Appends the transforms the scene recorded.
    void Record(const Scene::ElementTransforms& transforms);
    // The entries whose element is still in the scene, in snapshot order, as the scene takes them back.
    void GetTransformsIn(const Scene* scene, Scene::ElementTransforms& out) const;

    BasicArray<Entry> entries;
};

} // namespace BRIK
