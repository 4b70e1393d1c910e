/*
 * Copies the live scene into a storage model, going down from hinged elements through rigid ones
 * to single elements. Brick and part records are made when the first of their elements is met, and
 * the maps carry them from there to later elements and to the groups. Joints follow once all rigid
 * records of their system exist, and groups come last because they can only refer to parts already
 * in the maps.
 */
#include "bricklib/Scene.h"

#include "bricklib/Brick.h"
#include "bricklib/BrickGroup.h"
#include "bricklib/HingedElement.h"
#include "bricklib/Part.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/RigidElement.h"

namespace BRIK
{

namespace
{

using Model = StorageScene2;

// The model's joint kind of a rigid connection's physics joint; the record's default for any other.
int32_t JointKind(int32_t physicsType)
{
    switch (physicsType)
    {
    case PhysicsConnection::kHinge:
        return Model::kHinge;
    case PhysicsConnection::kBall:
        return Model::kBall;
    default:
        // SaveTo leaves slider joints out before it asks for a kind, so they do not end up with
        // this default.
        return Model::Joint().type;
    }
}

} // namespace

void Scene::SaveTo(StorageScene2& model, SaveMaps& maps)
{
    SaveBehaviors(this, model.behaviors);
    for (const RefPointer<HingedElement>& hinged : hingedElements)
    {
        Model::RigidSystem& system = model.rigidSystems.emplace_back();
        // Lets the joints below find the records of their two ends. The pointers are borrowed:
        // system.rigids holds the references that keep the records alive.
        BasicMap<RigidElement*, Model::Rigid*, CreationOrderLess<RigidElement>> rigidRecords;
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            Matrix3D body;
            rigid->GetWorldTransform(body);
            RefPointer<Model::Rigid> rigidRecord(new Model::Rigid());
            rigidRecord->transformation = body;
            system.rigids.push_back(rigidRecord);
            rigidRecords[rigid.Get()] = rigidRecord.Get();
            for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid->primitiveRigidElements)
            {
                // Bones are stored in world space, composed as body * primitive rigid * element:
                // shifts of 100, 10 and 1 put the bone at 111.
                const Matrix3D primitiveWorld = body * primitiveRigid->transformation;
                for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
                {
                    Part* part = element->part;
                    Brick* brick = part ? part->brick : nullptr;
                    Model::Brick* brickRecord = nullptr;
                    if (brick)
                    {
                        // The elements of one brick may be spread over several rigid elements, so
                        // its record is looked up before one is made. The brick comes before the
                        // part, whose new record needs brickRecord as its parent.
                        auto known = maps.bricks.find(brick);
                        if (known == maps.bricks.end())
                        {
                            RefPointer<Model::Brick> made(new Model::Brick(brick->designID));
                            made->itemNos = brick->itemNumbers;
                            SaveBehaviors(brick, made->behaviors);
                            model.bricks.push_back(made);
                            known = maps.bricks.emplace(brick, made.Get()).first;
                        }
                        brickRecord = known->second;
                    }
                    Model::Part* partRecord = nullptr;
                    if (part)
                    {
                        auto known = maps.parts.find(part);
                        if (known == maps.parts.end())
                        {
                            RefPointer<Model::Part> made(new Model::Part(part->GetDesignID()));
                            made->materials = part->materials;
                            made->decoration = part->decorations;
                            // Sized up front so that each element can fill the slot of its own
                            // index, whatever order the walk meets them in. With three elements
                            // the slots are 0 to 2.
                            made->bones.resize(part->primitiveElements.size());
                            SaveBehaviors(part, made->behaviors);
                            made->brick = brickRecord;
                            if (brickRecord)
                                brickRecord->parts.push_back(made);
                            known = maps.parts.emplace(part, made.Get()).first;
                        }
                        partRecord = known->second;
                    }
                    RefPointer<Model::Bone> bone(new Model::Bone());
                    bone->transformation = primitiveWorld * element->transform;
                    SaveBehaviors(element.Get(), bone->behaviors);
                    bone->part = partRecord;
                    // An index beyond the part's slots is passed over here, but the bone still
                    // goes into the rigid record and the map.
                    if (partRecord && element->index < partRecord->bones.size())
                        partRecord->bones[element->index] = bone;
                    rigidRecord->bones.push_back(bone);
                    maps.bones[element.Get()] = bone.Get();
                }
            }
        }
        // A connection can be met from the maps of both its ends, and this list keeps it to one
        // joint record. Sliders get no record at all.
        BasicArray<const RigidConnection*> saved;
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
            for (const auto& entry : rigid->connections)
            {
                const RigidConnection* connection = entry.second.Get();
                const int32_t physicsType = connection->GetJointType();
                if (physicsType == PhysicsConnection::kSlider || saved.Find(connection) != saved.end())
                    continue;
                saved.push_back(connection);
                Model::Joint& joint = system.joints.emplace_back();
                // rigid1 belongs with the frameA values and rigid2 with the frameB values, so the
                // ends must not be swapped on their own.
                joint.rigid1 = rigidRecords[connection->endA];
                joint.rigid2 = rigidRecords[connection->endB];
                joint.a1 = connection->frameA.axis;
                joint.z1 = connection->frameA.direction;
                joint.t1 = connection->frameA.anchor;
                joint.a2 = connection->frameB.axis;
                joint.z2 = connection->frameB.direction;
                joint.t2 = connection->frameB.anchor;
                joint.type = JointKind(physicsType);
            }
    }
    // Added even when the scene has no groups, so each call appends one group system.
    Model::GroupSystem& groupSystem = model.groupSystems.emplace_back();
    for (const RefPointer<BrickGroup>& group : groups)
        SaveGroup(group.Get(), groupSystem.groups, maps);
}

// Writes a group and, through recursion, its children into the record's own list, so the nesting
// is kept. The groups must form a tree, as a cycle would never end.
void Scene::SaveGroup(BrickGroup* group, BasicArray<RefPointer<StorageScene2::Group>>& out, SaveMaps& maps)
{
    RefPointer<Model::Group> record(new Model::Group());
    out.push_back(record);
    SaveBehaviors(group, record->behaviors);
    record->name = group->name;
    record->transformation = group->transformation;
    record->pivot = group->vector;
    for (const RefPointer<Part>& part : group->parts)
    {
        // A part has a record only if one of its elements was saved; others are left out of the
        // group.
        auto known = maps.parts.find(part.Get());
        if (known == maps.parts.end())
            continue;
        const RefPointer<Model::Part> partRecord(known->second);
        // Keeps a part that is listed twice in the group from being stored twice.
        if (record->parts.Find(partRecord) == record->parts.end())
            record->parts.push_back(partRecord);
    }
    for (const RefPointer<BrickGroup>& child : group->children)
        SaveGroup(child.Get(), record->groups, maps);
}

} // namespace BRIK
