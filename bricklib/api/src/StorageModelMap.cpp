/*
 * Links a model's stored records to the public bricks, parts and bones built from them, so that
 * behaviours can be attached once the bricks are in a scene. A brick can be dropped from either
 * side: ForgetBrick finds the stored brick through sources and leaves the erasing to
 * ForgetStoredBrick.
 */
#include "bricklib/StorageModelMap.h"

#include "bricklib/Part.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/QVBehaviorImplementation.h"

namespace BRIK
{

void StorageModelMap::Clear()
{
    bricks.clear();
    parts.clear();
    bones.clear();
    groups.clear();
    sources.clear();
}

void StorageModelMap::ForgetBrick(QVBrickImplementation* brick)
{
    auto it = sources.find(brick);
    if (it == sources.end())
        return;
    // The sources entry holds the stored brick whose records are the keys to erase.
    const RefPointer<StorageScene2::Brick> stored = it->second;
    ForgetStoredBrick(stored.Get());
}

void StorageModelMap::ForgetStoredBrick(StorageScene2::Brick* storedBrick)
{
    auto it = bricks.find(storedBrick);
    if (it == bricks.end())
        return;
    // Both ends are held, since erasing the entries may drop the last reference to a brick still
    // in use here.
    const RefPointer<StorageScene2::Brick> hold(storedBrick);
    const RefPointer<QVBrickImplementation> brick = it->second;
    for (const RefPointer<StorageScene2::Part>& part : storedBrick->parts)
    {
        for (const RefPointer<StorageScene2::Bone>& bone : part->bones)
            bones.erase(bone.Get());
        parts.erase(part.Get());
    }
    bricks.erase(it);
    sources.erase(brick.Get());
}

void StorageModelMap::CreateBehaviors()
{
    for (const auto& [stored, brick] : bricks)
        if (brick && brick->sceneBrick)
            QVBehaviorImplementation::CreateAttached(stored->behaviors, brick->sceneBrick.Get());
    for (const auto& [stored, part] : parts)
        if (part && part->scenePart)
            QVBehaviorImplementation::CreateAttached(stored->behaviors, part->scenePart.Get());
    for (const auto& [stored, partAndBone] : bones)
    {
        // A bone's behaviours go to the element at the bone's index; a bone without a scene part
        // or beyond its elements is skipped.
        const BRIK::Part* scenePart = partAndBone.first ? partAndBone.first->scenePart.Get() : nullptr;
        if (scenePart && partAndBone.second < scenePart->primitiveElements.size())
            QVBehaviorImplementation::CreateAttached(stored->behaviors,
                                                     scenePart->primitiveElements[partAndBone.second].Get());
    }
}

} // namespace BRIK
