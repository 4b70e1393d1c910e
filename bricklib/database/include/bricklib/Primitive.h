/*
 * Carries the plain data of one parsed brick shape. BrickDatabase keeps it under its design id and
 * reads its bones, annotations and face count to build brick records and fit model bricks.
 */
#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/ConnectionField.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Object.h"
#include "bricklib/PrimitiveBox.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"
#include "bricklib/Vector3.h"

#include <cstdint>

namespace BRIK
{

class BrickDatabase;

// The shape of one brick kind: boxes, collision volumes, connection fields per bone, decoration surfaces,
// paths and annotations, as its primitive file gives them.
class Primitive : public Object
{
public:
    struct CollisionVolume
    {
        int32_t type = 0;
        Vector3 size{0.0f, 0.0f, 0.0f};
        Matrix3D transformation;
    };

    struct Bone
    {
        Matrix3D transformation;
        PrimitiveBox bounding;
        BasicArray<CollisionVolume> collisionVolumes;
        BasicArray<RefPointer<ConnectionField>> connectionFields;
    };

    struct Path
    {
        int32_t type = 1;
        BasicArray<Vector3> points;
    };

    Primitive(BrickDatabase* database_, uint32_t designID_) : database(database_), designID(designID_) {}

    // A plain pointer that holds no reference, so it must not be followed once the database is
    // gone.
    BrickDatabase* database;
    uint32_t designID;
    // MatchBrick sizes a part's material list to this count, or to 1 when it is 0.
    uint32_t faceCount = 0;
    BasicArray<uint32_t> subMaterialRedirect;
    PrimitiveBox bounding;
    PrimitiveBox geometryBounding;
    BasicArray<Path> paths;
    // With fewer than two bones, the brick record built from this primitive takes one identity
    // transformation.
    BasicArray<Bone> bones;
    BasicArray<Matrix3D> inverseBoneTransformations;
    BasicMap<String, String> annotations;
};

} // namespace BRIK
