/*
 * Builds physics systems in memory and turns them into packfile bytes for the tests. Body and Add
 * are the building blocks, the functions ending in System assemble bodies, shapes and constraints,
 * and Write wraps systems in physics data and a root container and saves them. The order in which
 * bodies, phantoms and constraints are added is part of the contract, as tests look them up by
 * index and compare whole files byte by byte. A returned system carries one reference that the
 * caller must release; a returned byte vector stands on its own.
 */
#pragma once

#include "platform/physics/hkBinaryPackfileWriter.h"
#include "platform/physics/hkRootLevelContainer.h"
#include "platform/physics/hkStreamWriter.h"
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpBallAndSocketConstraintData.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCachingShapePhantom.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpConvexListShape.h"
#include "platform/physics/hkpConvexTransformShape.h"
#include "platform/physics/hkpConvexTranslateShape.h"
#include "platform/physics/hkpConvexVerticesShape.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpLimitedHingeConstraintData.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpMalleableConstraintData.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpPositionConstraintMotor.h"
#include "platform/physics/hkpPrismaticConstraintData.h"
#include "platform/physics/hkpRagdollConstraintData.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSimpleMeshShape.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpStorageSampledHeightFieldShape.h"
#include "platform/physics/hkpTransformShape.h"
#include "platform/physics/hkpVelocityConstraintMotor.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Physics files made by the writer for the tests: shapes of every kind, shared, on bodies of every motion
// type with properties.
namespace PackfileSamples
{
// Returns a body with one reference owned by the caller. Callers drop their own shape reference
// afterwards, so the body has to hold one itself. Friction, filter and rotation are the same for
// each body, which lets the tests check them on any index.
inline hkpRigidBody* Body(const hkpShape* shape, hkpMotion::MotionType motion, const hkVector4& position)
{
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_motionType = motion;
    info.m_position = position;
    // An eighth of a turn about y: the components are the sine and cosine of the half angle, 22.5
    // degrees.
    info.m_rotation = hkQuaternion(0.0f, 0.38268343f, 0.0f, 0.92387953f);
    info.m_friction = 1.5f;
    info.m_collisionFilterInfo = 0x00030007u;
    return new hkpRigidBody(info);
}

// Hands the caller's references over to the system.
inline void Add(hkpPhysicsSystem& system, hkpRigidBody* body)
{
    // The system must take its reference before the caller's is dropped, or the body would be
    // destroyed between the two calls.
    system.addRigidBody(body);
    body->removeReference();
}

// A sloping quad of four vertices, rising from y 0 at z 0 to y 1 at z 4, cut into two triangles
// along the edge from vertex 0 to vertex 2. That shared edge gives welding something to work on.
// The caller owns the returned reference.
inline hkpSimpleMeshShape* Ramp()
{
    const std::vector<hkVector4> vertices = {hkVector4(0, 0, 0), hkVector4(4, 0, 0), hkVector4(4, 1, 4),
                                             hkVector4(0, 1, 4)};
    return new hkpSimpleMeshShape(vertices, {{0, 1, 2}, {0, 2, 3}}, 0.01f);
}

// One system holding a body for each shape kind; the box is shared by a list, a transform and a body.
inline hkpPhysicsSystem* EveryKindSystem()
{
    std::vector<const hkReferencedObject*> made;
    // Notes each new object for release at the end and passes the pointer through with its own
    // type, so creation and bookkeeping fit in one expression.
    const auto keep = [&made](auto* object)
    {
        made.push_back(object);
        return object;
    };
    auto* system = new hkpPhysicsSystem();
    auto* box = keep(new hkpBoxShape(hkVector4(0.5f, 1.0f, 1.5f), 0.05f));
    auto* sphere = keep(new hkpSphereShape(0.75f));
    auto* cylinder = keep(new hkpCylinderShape(hkVector4(0, 0, 0), hkVector4(0, 2, 0), 0.5f, 0.0005f));
    auto* capsule = keep(new hkpCapsuleShape(hkVector4(0, 0, 0), hkVector4(0, 3, 0), 0.4f));
    auto* hull = keep(new hkpConvexVerticesShape(
        {hkVector4(0, 0, 0), hkVector4(1, 0, 0), hkVector4(0, 1, 0), hkVector4(0, 0, 1)}, 0.02f));
    // Child order matters: the box is child 0 and the sphere child 1. The filter value 9 set below
    // belongs to the sphere and is read back at index 1.
    const hkpShape* pair[] = {box, sphere};
    auto* list = keep(new hkpListShape(pair, 2));
    list->setCollisionFilterInfo(1, 9);
    const hkpShape* convexPair[] = {sphere, capsule};
    auto* convexList = keep(new hkpConvexListShape(convexPair, 2));
    // A quarter turn about z, followed by a shift to (1, 2, 3).
    const hkTransform turn(hkQuaternion(0.0f, 0.0f, 0.70710677f, 0.70710677f), hkVector4(1, 2, 3));
    auto* transform = keep(new hkpTransformShape(box, turn));
    auto* convexTransform = keep(new hkpConvexTransformShape(cylinder, turn));
    auto* translate = keep(new hkpConvexTranslateShape(hull, hkVector4(0, 5, 0)));
    hkpSimpleMeshShape* mesh = keep(Ramp());
    // The mesh gets both welding values and a welding type, so a written file carries the two
    // together. There is one value for each of the two triangles.
    mesh->computeWeldingInfo();
    mesh->setWeldingType(hkpSimpleMeshShape::WELDING_TYPE_ANTICLOCKWISE);
    // The code is built from the same collection the tree is given. It goes through keep as well,
    // since the tree holds its own reference to it.
    auto* meshTree = keep(new hkpMoppBvTreeShape(mesh, keep(hkpMoppCode::build(mesh))));
    auto* listTree = keep(new hkpMoppBvTreeShape(list, keep(hkpMoppCode::build(list))));

    // The position in this array becomes the body index and, in the written file, the shape table
    // index. The tests rely on it: 5 is the list, 7 the transform, 10 the mesh, 11 the tree over
    // the mesh. Inserting a shape in the middle shifts the numbers behind it.
    const hkpShape* shapes[] = {box,       sphere,          cylinder,  capsule, hull,     list,    convexList,
                                transform, convexTransform, translate, mesh,    meshTree, listTree};
    // Motion types repeat with a period of five along the shapes: body 1 is keyframed, body 2
    // fixed, and body 7 fixed again because 7 % 5 is 2.
    const hkpMotion::MotionType motions[] = {hkpMotion::MOTION_DYNAMIC, hkpMotion::MOTION_KEYFRAMED,
                                             hkpMotion::MOTION_FIXED, hkpMotion::MOTION_BOX_INERTIA,
                                             hkpMotion::MOTION_SPHERE_INERTIA};
    int i = 0;
    for (const hkpShape* shape : shapes)
    {
        hkpRigidBody* body = Body(shape, motions[i % 5], hkVector4(float(i) * 3.0f, 1.0f, -2.0f));
        // The value fills all 64 bits, so losing the upper half in the file would show. Body 4
        // gets the constant plus 4.
        body->addProperty(2000, 0x1122334455667788ull + uint64_t(i));
        // Bodies with an odd index go without this second property, which covers property lists of
        // different lengths: body 4 has it with value 4, body 3 does not.
        if (i % 2 == 0)
            body->addProperty(2001, uint64_t(i));
        Add(*system, body);
        ++i;
    }
    // Safe to release only after the loop, once bodies and parent shapes hold their own
    // references. From here on the shapes live as long as their users.
    for (const hkReferencedObject* object : made)
        object->removeReference();
    return system;
}

// A box phantom, a simple phantom sharing the first body's shape and a caching phantom of a shape of its own
// with properties, after the system's bodies.
inline void AddPhantoms(hkpPhysicsSystem& system)
{
    // The phantoms end up in the order box, simple, caching, which the tests use as indices 0, 1
    // and 2.
    auto* box = new hkpAabbPhantom(hkAabb{hkVector4(-1, -2, -3), hkVector4(4, 5, 6)}, 0x40000005u);
    const hkTransform turned(hkQuaternion(0.0f, 0.38268343f, 0.0f, 0.92387953f), hkVector4(7, 8, 9));
    // Takes the shape from the first body, so the system must already hold at least one. Body and
    // phantom then point at the same shape object.
    auto* simple = new hkpSimpleShapePhantom(system.getRigidBodies().front()->getShape(), turned, 14);
    auto* capsule = new hkpCapsuleShape(hkVector4(0, 2, 0), hkVector4(0, 0, 0), 0.5f);
    auto* caching =
        new hkpCachingShapePhantom(capsule, hkTransform(hkRotation::getIdentity(), hkVector4(1, 0, 0)), 1);
    capsule->removeReference();
    caching->addProperty(2000, 0xAABBCCDDEEFF0011ull);
    // The casts give the three pointers the one common type that the braced list needs. Each
    // phantom is handed to the system first and released after that.
    for (hkpPhantom* phantom :
         {static_cast<hkpPhantom*>(box), static_cast<hkpPhantom*>(simple), static_cast<hkpPhantom*>(caching)})
    {
        system.addPhantom(phantom);
        phantom->removeReference();
    }
}

// Bodies on hulls whose extremes tie, change sign and meet at both zeros, and a many-sided hull given its
// planes, as the bounds of a hull are cached from its points.
inline hkpPhysicsSystem* HullSystem()
{
    auto* system = new hkpPhysicsSystem();
    std::vector<hkVector4> ring;
    std::vector<hkVector4> planes;
    // 200 steps of 0.031415 radians make almost exactly one full circle. The height runs through
    // -1.0 to 0.9 and starts again after 20 points, so many points tie for the extremes in y.
    for (int i = 0; i < 200; ++i)
    {
        const float a = 0.031415f * float(i);
        ring.emplace_back(std::cos(a), float(i % 20) * 0.1f - 1.0f, std::sin(a));
        // Each plane has the outward direction of its point as normal and -1 as distance. It
        // touches that point, since cos² + sin² - 1 is 0.
        planes.emplace_back(std::cos(a), 0.0f, std::sin(a), -1.0f);
    }
    // Two points share the lowest x of -7.25, two the highest y of 2.5 and two the lowest z of -3.
    // The highest x and z and the lowest y are zeros of both signs, which compare equal yet differ
    // in their bits, so the order of comparison decides which one is kept.
    const std::vector<hkVector4> awkward = {hkVector4(-0.0f, 2.5f, -3.0f),  hkVector4(0.0f, 2.5f, -3.0f),
                                            hkVector4(-7.25f, 0.0f, -0.0f), hkVector4(-7.25f, -0.0f, 0.0f),
                                            hkVector4(-1.0f, 1.0f, -1.5f),  hkVector4(-2.0f, 1e-7f, -1e-7f)};
    hkpConvexVerticesShape* hulls[] = {
        new hkpConvexVerticesShape(
            {hkVector4(0, 0, 0), hkVector4(1, 0, 0), hkVector4(0, 1, 0), hkVector4(0, 0, 1)}, 0.02f),
        new hkpConvexVerticesShape(awkward, 0.0f), new hkpConvexVerticesShape(ring, planes, 0.01f)};
    int i = 0;
    for (hkpConvexVerticesShape* hull : hulls)
    {
        // The bodies stand at x 0, -2.5 and -5, in the order of the hulls array.
        Add(*system, Body(hull, hkpMotion::MOTION_DYNAMIC, hkVector4(float(i) * -2.5f, 0.125f, 7.0f)));
        hull->removeReference();
        ++i;
    }
    return system;
}

// The systems as one physics file.
inline std::vector<uint8_t> Write(const std::vector<hkpPhysicsSystem*>& systems,
                                  uint16_t minor = hkBinaryPackfileWriter::Options().m_minorVersion)
{
    // The physics data takes its own references to the systems, so callers keep theirs and can
    // write the same system again, even with another minor.
    auto* data = new hkpPhysicsData();
    for (hkpPhysicsSystem* system : systems)
        data->addPhysicsSystem(system);
    auto* root = new hkRootLevelContainer();
    root->addNamedVariant("Physics Data", hkpPhysicsData::kClassName, data);
    hkBinaryPackfileWriter writer;
    writer.setContents(root, hkRootLevelContainer::kClassName);
    hkBinaryPackfileWriter::Options options;
    // A lower minor makes the writer leave out what that version lacks: 3 has no constraints, 2 no
    // height fields either, 1 no phantoms and 0 no welding.
    options.m_minorVersion = minor;
    std::vector<uint8_t> bytes;
    hkArrayStreamWriter stream(bytes);
    const bool saved = writer.save(stream, options);
    // The objects must live until save has run. Both references made here are then dropped, and
    // the systems stay with the caller.
    root->removeReference();
    data->removeReference();
    // A failed save gives an empty vector, whatever the stream has received, so callers need to
    // check just for emptiness.
    return saved ? bytes : std::vector<uint8_t>();
}

// Builds the system anew for each call, which works for comparisons because the same steps give
// the same bytes.
inline std::vector<uint8_t> EveryKindFile(uint16_t minor = hkBinaryPackfileWriter::Options().m_minorVersion)
{
    hkpPhysicsSystem* system = EveryKindSystem();
    std::vector<uint8_t> bytes = Write({system}, minor);
    system->removeReference();
    return bytes;
}

// One box body and the three phantoms.
inline std::vector<uint8_t> PhantomsFile()
{
    auto* system = new hkpPhysicsSystem();
    auto* box = new hkpBoxShape(hkVector4(1, 1, 1), 0.0f);
    // The body has to go in before AddPhantoms, which borrows its shape. The file's shape table
    // then has two entries, the box at 0 and the caching phantom's capsule at 1.
    Add(*system, Body(box, hkpMotion::MOTION_FIXED, hkVector4(0, 0, 0)));
    box->removeReference();
    AddPhantoms(*system);
    std::vector<uint8_t> bytes = Write({system});
    system->removeReference();
    return bytes;
}

// A file of one fixed box body: small enough to truncate at every length.
inline std::vector<uint8_t> OneBoxFile()
{
    // One shape and one body keep the nesting of chunks simple, so tests can find and change a
    // chunk by its first match.
    auto* system = new hkpPhysicsSystem();
    auto* box = new hkpBoxShape(hkVector4(1, 1, 1), 0.0f);
    Add(*system, Body(box, hkpMotion::MOTION_FIXED, hkVector4(0, 0, 0)));
    box->removeReference();
    std::vector<uint8_t> bytes = Write({system});
    system->removeReference();
    return bytes;
}
// Three boxes joined by a constraint of every kind the file holds (one to the world), with motors.
inline hkpPhysicsSystem* ConstraintSystem()
{
    auto* system = new hkpPhysicsSystem();
    auto* box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.01f);
    // The boxes are centred at x 0, 2 and 4, all at y 1.
    for (int i = 0; i < 3; ++i)
        Add(*system, Body(box, hkpMotion::MOTION_BOX_INERTIA, hkVector4(2.0f * static_cast<float>(i), 1, 0)));
    box->removeReference();
    const std::vector<hkpRigidBody*>& bodies = system->getRigidBodies();
    // Takes over the caller's reference to the data: the instance holds its own by the time that
    // one is dropped. The returned instance is likewise kept alive by the system alone, so callers
    // may set it up further but must not release it.
    const auto join = [&](hkpRigidBody* a, hkpRigidBody* b, hkpConstraintData* data)
    {
        auto* instance = new hkpConstraintInstance(a, b, data);
        data->removeReference();
        system->addConstraint(instance);
        instance->removeReference();
        return instance;
    };
    auto* ball = new hkpBallAndSocketConstraintData();
    ball->setInBodySpace(hkVector4(1, 0, 0), hkVector4(-1, 0, 0));
    join(bodies[0], bodies[1], ball);

    auto* hinge = new hkpLimitedHingeConstraintData();
    // The axes are unit vectors and each perpendicular goes with its axis: (0.6, 0.8, 0) has
    // length 1, as 0.36 + 0.64 is 1, and is at right angles to z.
    hinge->setInBodySpace(hkVector4(0, 0.5f, 0), hkVector4(0, 1.5f, 0), hkVector4(0, 0, 1),
                          hkVector4(0, 0, 1), hkVector4(1, 0, 0), hkVector4(0.6f, 0.8f, 0));
    hinge->setMinAngularLimit(-1e14f);
    hinge->setMaxAngularLimit(1e14f);
    // The ragdoll below uses this motor too, so the reference made here is kept until its last use
    // there.
    auto* position = new hkpPositionConstraintMotor();
    position->m_tau = 0.5f;
    position->setMinForce(-0.5f);
    position->setMaxForce(0.5f);
    hinge->setMotor(position);
    hinge->setMotorActive(true);
    hinge->setMotorTargetAngle(0.3f);
    // Must stay the second join, as the tests look for the world constraint, its user data and its
    // priority at index 1.
    hkpConstraintInstance* toWorld = join(bodies[1], nullptr, hinge);
    toWorld->setUserData(0x1234);
    toWorld->setPriority(hkpConstraintInstance::PRIORITY_TOI);

    auto* slider = new hkpPrismaticConstraintData();
    // The pivot (3, 1, 0) lies halfway between bodies 1 and 2. The slanted axis is normalized to
    // about (0.894, 0.447, 0). Both body transforms are needed to bring these world values into
    // body space.
    slider->setInWorldSpace(bodies[1]->getTransform(), bodies[2]->getTransform(), hkVector4(3, 1, 0),
                            hkVector4(1, 0.5f, 0).getNormalized3());
    slider->setMinLinearLimit(0.0f);
    slider->setMaxLinearLimit(1.5f);
    auto* velocity = new hkpVelocityConstraintMotor(0.25f, 1000.0f);
    slider->setMotor(velocity);
    velocity->removeReference();
    slider->setMotorActive(true);
    join(bodies[1], bodies[2], slider);

    auto* ragdoll = new hkpRagdollConstraintData();
    ragdoll->setInBodySpace(hkVector4(1, 0, 0), hkVector4(-3, 0, 0), hkVector4(0, 1, 0),
                            hkVector4(0, 0.6f, 0.8f), hkVector4(1, 0, 0), hkVector4(1, 0, 0));
    ragdoll->setTwistLimitTauFactor(0.0f);
    ragdoll->setConeLimitTauFactor(0.0f);
    ragdoll->setPlaneLimitTauFactor(0.0f);
    ragdoll->setConeLimitStabilization(false);
    // The test reads this value back through the cone motor.
    position->m_tau = 0.002f;
    // One motor object fills the three slots, so the file has to cope with a motor that is used
    // more than once.
    ragdoll->setTwistMotor(position);
    ragdoll->setConeMotor(position);
    ragdoll->setPlaneMotor(position);
    ragdoll->setMotorsActive(true);
    position->removeReference();
    join(bodies[0], bodies[2], ragdoll);

    // A constraint inside a constraint: the malleable data wraps the hinge and holds it, which is
    // why the hinge's own reference can go right after.
    auto* inner = new hkpHingeConstraintData();
    inner->setInBodySpace(hkVector4(0, 0, 20), hkVector4(-4, 0, 20), hkVector4(0, 0, 1), hkVector4(0, 0, 1));
    auto* malleable = new hkpMalleableConstraintData(inner);
    inner->removeReference();
    malleable->setStrength(0.25f);
    join(bodies[0], bodies[2], malleable);
    return system;
}

} // namespace PackfileSamples
