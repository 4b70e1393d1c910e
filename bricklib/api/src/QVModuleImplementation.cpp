/*
 * Gives a read-only, indexed view of a loaded StorageScene2. The module's constructor builds the
 * tree of brick, part, bone and group views in one go, and each view points back at its storage
 * record for the values it returns. Part views belong to their bricks; groups reach them through
 * the module's partMap, which ties a storage part to its view, so a part has the same view whether
 * it is reached by brick or by group.
 */
#include "bricklib/QVModule.h"

namespace BRIK
{

QVModulePartImplementation::QVModulePartImplementation(StorageScene2::Part* record_)
    : QVModuleElement(&record_->behaviors), record(record_)
{
    // Null bones are skipped, so view indices close up: records A, null, B give A at 0 and B at 1.
    for (const RefPointer<StorageScene2::Bone>& bone : record->bones)
        if (bone)
            bones.push_back(
                RefPointer<QVModuleBoneImplementation>(new QVModuleBoneImplementation(bone.Get())));
}

// An index past the end gives 0, which the caller cannot tell from a stored 0. GetDecoration does
// the same.
uint32_t QVModulePartImplementation::GetMaterial(uint32_t index)
{
    return index < record->materials.size() ? record->materials[index] : 0u;
}

uint32_t QVModulePartImplementation::GetDecoration(uint32_t index)
{
    return index < record->decoration.size() ? record->decoration[index] : 0u;
}

QVModuleBone* QVModulePartImplementation::GetBone(uint32_t index)
{
    return index < bones.size() ? bones[index].Get() : nullptr;
}

// Besides its own part views, the brick enters each of them in the module's map, which is how
// FindPart later resolves group references.
QVModuleBrickImplementation::QVModuleBrickImplementation(
    StorageScene2::Brick* record_, BasicMap<StorageScene2::Part*, QVModulePart*>& partMap)
    : QVModuleElement(&record_->behaviors), record(record_)
{
    for (const RefPointer<StorageScene2::Part>& part : record->parts)
    {
        if (!part)
            continue;
        parts.push_back(RefPointer<QVModulePartImplementation>(new QVModulePartImplementation(part.Get())));
        // The map holds a plain pointer; the parts array is the owner of the view.
        partMap[part.Get()] = parts.back().Get();
    }
}

QVModulePart* QVModuleBrickImplementation::GetPart(uint32_t index)
{
    return index < parts.size() ? parts[index].Get() : nullptr;
}

// Builds the views of the whole subtree by recursion. The same module pointer goes down to each
// level, since a nested group looks up its parts there too.
QVModuleGroupImplementation::QVModuleGroupImplementation(StorageScene2::Group* record_,
                                                         QVModuleImplementation* module_)
    : QVModuleElement(&record_->behaviors), record(record_), module(module_)
{
    for (const RefPointer<StorageScene2::Group>& child : record->groups)
        if (child)
            groups.push_back(RefPointer<QVModuleGroupImplementation>(
                new QVModuleGroupImplementation(child.Get(), module)));
}

// The index counts the record's part references, including unresolved ones, so null does not
// necessarily mean that the end was reached.
QVModulePart* QVModuleGroupImplementation::GetPart(uint32_t index)
{
    // A file may name a part that none of its bricks holds: that reference has no view.
    return index < record->parts.size() ? module->FindPart(record->parts[index].Get()) : nullptr;
}

QVModuleGroup* QVModuleGroupImplementation::GetGroup(uint32_t index)
{
    return index < groups.size() ? groups[index].Get() : nullptr;
}

// A null model is allowed and gives a module without bricks or groups.
QVModuleImplementation::QVModuleImplementation(StorageScene2* model_)
    : QVModuleElement(model_ ? &model_->behaviors : nullptr), model(model_)
{
    if (!model)
        return;
    for (const RefPointer<StorageScene2::Brick>& brick : model->bricks)
        if (brick)
            bricks.push_back(RefPointer<QVModuleBrickImplementation>(
                new QVModuleBrickImplementation(brick.Get(), partMap)));
    // Groups come from the first group system alone; a model without one has no groups.
    if (model->groupSystems.empty())
        return;
    for (const RefPointer<StorageScene2::Group>& group : model->groupSystems[0].groups)
        if (group)
            groups.push_back(
                RefPointer<QVModuleGroupImplementation>(new QVModuleGroupImplementation(group.Get(), this)));
}

QVModuleImplementation::~QVModuleImplementation()
{
    // The map goes first because it points into the part views that the bricks own, and the model
    // last because the views refer to its records.
    partMap.clear();
    bricks.clear();
    groups.clear();
    model = nullptr;
}

QVModuleBrick* QVModuleImplementation::GetBrick(uint32_t index)
{
    return index < bricks.size() ? bricks[index].Get() : nullptr;
}

QVModuleGroup* QVModuleImplementation::GetGroup(uint32_t index)
{
    return index < groups.size() ? groups[index].Get() : nullptr;
}

// Points into the model's camera rather than at a copy, so the result must not be used after the
// model is gone. Null when there is no camera.
const Matrix3D* QVModuleImplementation::GetCameraTransformation()
{
    return HasCamera() ? &model->camera->transformation : nullptr;
}

// Null parts are not entered in the map, so looking one up gives null as well.
QVModulePart* QVModuleImplementation::FindPart(StorageScene2::Part* part) const
{
    const auto found = partMap.find(part);
    return found != partMap.end() ? found->second : nullptr;
}

} // namespace BRIK
