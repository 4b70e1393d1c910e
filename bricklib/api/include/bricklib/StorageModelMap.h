#pragma once

#include "bricklib/BasicMap.h"
#include "bricklib/Pair.h"
#include "bricklib/QVBrickGroupImplementation.h"
#include "bricklib/QVBrickImplementation.h"
#include "bricklib/RefPointer.h"
#include "bricklib/StorageScene2.h"

#include <cstdint>

namespace BRIK
{

// What was built from which record of a stored model during one load: stored bricks, parts, bones and
// groups to the public objects made from them, and public bricks back to their stored bricks. The sources
// map holds the stored bricks, and with them the part and bone records the other maps are keyed by.
class StorageModelMap
{
public:
    using PartAndBone = Pair<RefPointer<QVBrickImplementation::Part>, uint32_t>;

    void Clear();
    // Both forget a mapped brick with its parts and bones; an unmapped one changes nothing.
    void ForgetBrick(QVBrickImplementation* brick);
    void ForgetStoredBrick(StorageScene2::Brick* storedBrick);
    // The stored behaviours of every mapped brick, then part, then bone, each map in key order, attached to
    // the scene objects built for them; bricks forgotten (refused) get none.
    void CreateBehaviors();

    BasicMap<StorageScene2::Brick*, RefPointer<QVBrickImplementation>> bricks;
    BasicMap<StorageScene2::Part*, RefPointer<QVBrickImplementation::Part>> parts;
    BasicMap<StorageScene2::Bone*, PartAndBone> bones;
    BasicMap<StorageScene2::Group*, RefPointer<QVBrickGroupImplementation>> groups;
    BasicMap<QVBrickImplementation*, RefPointer<StorageScene2::Brick>> sources;
};

} // namespace BRIK
