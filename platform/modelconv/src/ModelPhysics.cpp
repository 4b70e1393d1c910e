/*
 * Builds the physics file of a converted model and reads such files back. WriteModelPhysics turns
 * parts into placed convex shapes, gathers them in one list shape on a fixed body, and wraps that
 * in a system and a physics data object for Save to write. RewritePhysics sends data found by
 * ReadPhysics through the same Save, so both paths give the same kind of file. The kit objects are
 * reference counted, and each function here lets go of the references it created, except for
 * shapes it returns.
 */
#include "ModelPhysics.h"

#include "ModelConverterDatabase.h"

#include "bricklib/Primitive.h"
#include "platform/physics/hkBinaryPackfileReader.h"
#include "platform/physics/hkBinaryPackfileWriter.h"
#include "platform/physics/hkRootLevelContainer.h"
#include "platform/physics/hkStreamWriter.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpConvexTransformShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpRigidBodyCinfo.h"
#include "platform/physics/hkpSphereShape.h"

#include <algorithm>

namespace
{
// Holds one reference of a kit object and lets it go at the end of its scope.
template <class T> struct KitReference
{
    T* object = nullptr;
    explicit KitReference(T* o) : object(o) {}
    ~KitReference()
    {
        if (object != nullptr)
            object->removeReference();
    }
    KitReference(const KitReference&) = delete;
    KitReference& operator=(const KitReference&) = delete;
};

// Elements 0 to 2, 4 to 6 and 8 to 10 become the rotation columns and 12 to 14 the translation.
// Elements 3, 7, 11 and 15 are dropped, so the matrix must be a plain placement without
// projection.
hkTransform KitTransform(const BRIK::Matrix3D& m)
{
    hkRotation rotation;
    rotation.col[0] = hkVector4(m.m[0], m.m[1], m.m[2]);
    rotation.col[1] = hkVector4(m.m[4], m.m[5], m.m[6]);
    rotation.col[2] = hkVector4(m.m[8], m.m[9], m.m[10]);
    return hkTransform(rotation, hkVector4(m.m[12], m.m[13], m.m[14]));
}

// Only types 0 and 1 count, the ones PlacedVolume is given. A part whose volumes are all of other
// types gets its bounding box instead.
bool HasVolumes(const BRIK::Primitive& primitive)
{
    for (const BRIK::Primitive::Bone& bone : primitive.bones)
    {
        for (const BRIK::Primitive::CollisionVolume& volume : bone.collisionVolumes)
        {
            if (volume.type == 0 || volume.type == 1)
                return true;
        }
    }
    return false;
}

// A box of the given corners placed by the transformation.
hkpShape* PlacedBox(const BRIK::BoundingBox& box, const BRIK::Matrix3D& placement)
{
    // A box shape is given by half extents around its own origin, so the centre has to go into the
    // placement. Corners (0, 0, 0) and (2, 4, 6) give the half extents (1, 2, 3) and the centre
    // (1, 2, 3).
    const BRIK::Vector3 centre((box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                               (box.minimum.z + box.maximum.z) * 0.5f);
    const KitReference<hkpBoxShape> child(new hkpBoxShape(hkVector4((box.maximum.x - box.minimum.x) * 0.5f,
                                                                    (box.maximum.y - box.minimum.y) * 0.5f,
                                                                    (box.maximum.z - box.minimum.z) * 0.5f),
                                                          0.0f));
    // The caller owns the returned reference. The box's own reference ends with this function, so
    // the code counts on the transform shape holding one.
    return new hkpConvexTransformShape(child.object,
                                       KitTransform(placement * BRIK::Matrix3D::Translation(centre)));
}

// For a box the size is used as half extents without halving; for a sphere its x is the radius.
// Whatever is not type 0 becomes a sphere, so callers must pass types 0 and 1 only.
hkpShape* PlacedVolume(const BRIK::Primitive::CollisionVolume& volume, const BRIK::Matrix3D& bone)
{
    hkpConvexShape* child = nullptr;
    if (volume.type == 0)
        child = new hkpBoxShape(hkVector4(volume.size.x, volume.size.y, volume.size.z), 0.0f);
    else
        child = new hkpSphereShape(volume.size.x);
    const KitReference<hkpConvexShape> held(child);
    return new hkpConvexTransformShape(child, KitTransform(bone * volume.transformation));
}

// The data goes in as a variant under its class name, which is what ReadPhysics searches for. The
// output is replaced, not appended to, and stays untouched when saving fails.
bool Save(hkpPhysicsData* data, std::vector<char>& out)
{
    const KitReference<hkRootLevelContainer> root(new hkRootLevelContainer());
    root.object->addNamedVariant("Physics Data", hkpPhysicsData::kClassName, data);
    hkBinaryPackfileWriter writer;
    writer.setContents(root.object, hkRootLevelContainer::kClassName);
    std::vector<uint8_t> bytes;
    hkArrayStreamWriter stream(bytes);
    if (!writer.save(stream, hkBinaryPackfileWriter::Options()))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}
} // namespace

bool WriteModelPhysics(const std::vector<BRIK::MQCScene::Part>& parts, const ModelConverterDatabase& database,
                       bool primitiveCollision, std::vector<char>& out)
{
    std::vector<hkpShape*> shapes;
    for (const BRIK::MQCScene::Part& part : parts)
    {
        const BRIK::Primitive* primitive = database.GetPrimitive(part.partDesign);
        // Parts unknown to the database or without a bone are left out. If no part yields a shape,
        // the function returns false and writes nothing.
        if (primitive == nullptr || part.bones.empty())
            continue;
        if (!primitiveCollision || !HasVolumes(*primitive))
        {
            const BRIK::PrimitiveBox& b = primitive->bounding;
            shapes.push_back(
                PlacedBox(BRIK::BoundingBox(b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ), part.bones[0]));
            continue;
        }
        // Bones are paired by index, and the smaller count bounds the loop: a part with 2
        // placements and a primitive with 3 bones uses the first 2.
        const size_t bones = std::min(part.bones.size(), primitive->bones.size());
        for (size_t i = 0; i < bones; ++i)
        {
            for (const BRIK::Primitive::CollisionVolume& volume : primitive->bones[i].collisionVolumes)
            {
                if (volume.type == 0 || volume.type == 1)
                    shapes.push_back(PlacedVolume(volume, part.bones[i]));
            }
        }
    }
    if (shapes.empty())
        return false;
    const KitReference<hkpListShape> list(
        new hkpListShape(shapes.data(), static_cast<int32_t>(shapes.size())));
    // These references may go only once the list shape exists and holds its own; released earlier,
    // the shapes would be destroyed before the list could take them.
    for (hkpShape* shape : shapes)
        shape->removeReference();

    hkpRigidBodyCinfo info;
    info.m_shape = list.object;
    info.m_motionType = hkpMotion::MOTION_FIXED;
    const KitReference<hkpRigidBody> body(new hkpRigidBody(info));
    const KitReference<hkpPhysicsSystem> system(new hkpPhysicsSystem());
    system.object->addRigidBody(body.object);
    const KitReference<hkpPhysicsData> data(new hkpPhysicsData());
    data.object->addPhysicsSystem(system.object);
    // The holders above release in reverse order only after Save has returned, so the whole tree
    // is alive while it is written.
    return Save(data.object, out);
}

namespace
{
// The reader belongs to the caller so that it outlives the returned data, which callers use but do
// not release. Empty input, a refused file, a missing root and a root without physics data all
// give null.
hkpPhysicsData* ReadPhysics(hkBinaryPackfileReader& reader, const char* bytes, size_t count)
{
    if (bytes == nullptr || count == 0)
        return nullptr;
    const hkMemoryStreamReader stream(bytes, count);
    if (!reader.loadEntireFile(stream))
        return nullptr;
    const auto* root =
        dynamic_cast<const hkRootLevelContainer*>(reader.getContents(hkRootLevelContainer::kClassName));
    return root != nullptr ? dynamic_cast<hkpPhysicsData*>(root->findObjectByType(hkpPhysicsData::kClassName))
                           : nullptr;
}
} // namespace

bool IsPhysicsFile(const char* bytes, size_t count)
{
    hkBinaryPackfileReader reader;
    return ReadPhysics(reader, bytes, count) != nullptr;
}

bool RewritePhysics(const char* bytes, size_t count, std::vector<char>& out)
{
    hkBinaryPackfileReader reader;
    hkpPhysicsData* data = ReadPhysics(reader, bytes, count);
    return data != nullptr && Save(data, out);
}
