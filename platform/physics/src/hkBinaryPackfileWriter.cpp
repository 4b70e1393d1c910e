/*
 * Serialises physics data held in a root container into a chunked, little-endian binary file,
 * built wholly in memory and handed to the stream in one write. save() checks the contents, writes
 * a header and then one chunk per named variant. Within a variant the shape table comes first, so
 * that later records can name shapes by index; each system follows with its bodies, phantoms and
 * constraints. ShapeTable gives out those indices and ByteWriter fills in the chunk sizes. The
 * requested minor version is passed down the calls and decides which records and fields are
 * written.
 */
#include "platform/physics/hkBinaryPackfileWriter.h"

#include "PackfileFormat.h"
#include "platform/physics/hkRootLevelContainer.h"
#include "platform/physics/hkStreamWriter.h"
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpBallAndSocketConstraintData.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCachingShapePhantom.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpConvexTranslateShape.h"
#include "platform/physics/hkpConvexVerticesShape.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpLimitedHingeConstraintData.h"
#include "platform/physics/hkpMalleableConstraintData.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpPositionConstraintMotor.h"
#include "platform/physics/hkpPrismaticConstraintData.h"
#include "platform/physics/hkpRagdollConstraintData.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSampledHeightFieldShape.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpSimpleMeshShape.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpVelocityConstraintMotor.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace PackfileFormat;

namespace
{
// Little-endian bytes with chunks whose sizes are filled in when they close.
class ByteWriter
{
public:
    // Shifting out one byte at a time fixes the byte order whatever the host uses: 0x1234 is
    // stored as 34 12.
    void U16(uint16_t v)
    {
        for (int i = 0; i < 2; ++i)
            m_bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void U64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            m_bytes.push_back(uint8_t(v >> (8 * i)));
    }
    // The cast keeps the bit pattern, so -1 is stored as FF FF FF FF and reads back as -1 through
    // a signed 32-bit read.
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v)
    {
        uint32_t bits;
        // Copying the bits is the defined way to view a float as an integer; a pointer cast would
        // break the aliasing rules.
        std::memcpy(&bits, &v, sizeof(bits));
        U32(bits);
    }
    // Drops w, so a vector takes 12 bytes. Callers that need w, such as the plane equations, must
    // write it themselves.
    void Vector3(const hkVector4& v)
    {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Raw(const void* data, size_t size)
    {
        const auto* first = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), first, first + size);
    }
    // Writes the tag and a zero size, then returns the offset of the first payload byte. The
    // caller keeps that offset for Close. Chunks may nest as long as the inner one is closed
    // first.
    size_t Open(uint32_t tag)
    {
        U32(tag);
        U32(0);
        return m_bytes.size();
    }
    // The size field is the four bytes just before the payload. Opened at offset 20, a chunk has
    // its tag at 20, its size at 24 and its payload from 28; if the buffer then ends at 40,
    // Close(28) stores 12 at 24. The chunk's own header is not counted, but the headers of chunks
    // nested inside it are.
    void Close(size_t start) { Patch(start - 4, static_cast<uint32_t>(m_bytes.size() - start)); }
    // The text has no terminator or length of its own: the chunk size is its length, and an empty
    // string gives a chunk of size 0.
    void Text(uint32_t tag, const std::string& text)
    {
        const size_t chunk = Open(tag);
        Raw(text.data(), text.size());
        Close(chunk);
    }
    // Overwrites four bytes already in the buffer and never grows it, so at + 4 must not pass the
    // end.
    void Patch(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = uint8_t(v >> (8 * i));
    }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// The shapes every body reaches, each once, children before their users.
class ShapeTable
{
public:
    // Walks depth first and numbers a shape only after its children, so a child's index is always
    // lower than its user's. A new list of two new spheres in an empty table gives the spheres 0
    // and 1 and the list 2. Shapes are told apart by address: a shared child gets one entry, while
    // two equal but separate spheres get two.
    void Add(const hkpShape* shape)
    {
        // Null is skipped here because IndexOf has its own value for it. A shape already in the
        // table has had its children added too, so there is no need to descend again.
        if (shape == nullptr || m_index.count(shape) != 0)
            return;
        // The static casts below trust getType() to match the real class. A new shape type that
        // holds children needs a case here, or its children get no index and IndexOf throws when
        // the parent is written.
        switch (shape->getType())
        {
        case hkpShapeType::LIST:
        case hkpShapeType::CONVEX_LIST:
        {
            const auto* list = static_cast<const hkpShapeCollection*>(shape);
            for (int32_t key = 0; key < list->getNumChildShapes(); ++key)
                Add(list->getChildShape(key));
            break;
        }
        case hkpShapeType::TRANSFORM:
        case hkpShapeType::CONVEX_TRANSFORM:
        case hkpShapeType::CONVEX_TRANSLATE:
            Add(static_cast<const hkpPlacedChildShape*>(shape)->getChildShape());
            break;
        case hkpShapeType::MOPP:
            Add(static_cast<const hkpMoppBvTreeShape*>(shape)->getShapeCollection());
            break;
        default:
            break;
        }
        // The index is taken before the push, so it is the position the shape is about to fill.
        // This keeps m_order[m_index[shape]] equal to shape.
        m_index[shape] = static_cast<uint32_t>(m_order.size());
        m_order.push_back(shape);
    }
    // at() throws std::out_of_range for a shape that was never added, so a table must be complete
    // before records are written from it.
    uint32_t IndexOf(const hkpShape* shape) const { return shape == nullptr ? kNoShape : m_index.at(shape); }
    const std::vector<const hkpShape*>& Order() const { return m_order; }

private:
    // Holds the same shapes as m_order, for lookup by address. Pointers are only borrowed, so the
    // shapes must outlive the table.
    std::map<const hkpShape*, uint32_t> m_index;
    std::vector<const hkpShape*> m_order;
};

void WriteRotation(ByteWriter& out, const hkRotation& r)
{
    for (const hkVector4& column : r.col)
        out.Vector3(column);
}

// Height fields are a chunk of their own: the grid, the scale and every sample.
void WriteHeightField(ByteWriter& out, const hkpSampledHeightFieldShape& field)
{
    out.I32(field.m_xRes);
    out.I32(field.m_zRes);
    out.Vector3(field.m_intToFloatScale);
    // The z index runs fastest, so sample (x, z) is number x * m_zRes + z. On a grid with m_xRes 3
    // and m_zRes 2, sample (2, 1) is number 5, the last of six.
    for (int32_t x = 0; x < field.m_xRes; ++x)
    {
        for (int32_t z = 0; z < field.m_zRes; ++z)
            out.F32(field.getHeightAtImpl(x, z));
    }
}

// Whether a file of the minor version can hold the shape (height fields came with 1.3).
bool Storable(const hkpShape* shape, uint16_t minor)
{
    // A null shape counts as storable, so a body without a shape is kept and written with
    // kNoShape.
    return shape == nullptr || shape->getType() != hkpShapeType::SAMPLED_HEIGHT_FIELD ||
           minor >= kFirstHeightFieldMinor;
}

// Writes the payload of one shape chunk; the caller opens and closes it. The type comes first
// because it decides the layout of all that follows. Fields carry no tags, so their order and
// width are the format. Child shapes appear as table indices and not inline.
void WriteShape(ByteWriter& out, const ShapeTable& table, const hkpShape* shape, uint16_t minor)
{
    out.U32(static_cast<uint32_t>(shape->getType()));
    switch (shape->getType())
    {
    case hkpShapeType::SPHERE:
        out.F32(static_cast<const hkpSphereShape*>(shape)->getRadius());
        break;
    case hkpShapeType::CYLINDER:
    {
        const auto* cylinder = static_cast<const hkpCylinderShape*>(shape);
        out.Vector3(cylinder->getVertex(0));
        out.Vector3(cylinder->getVertex(1));
        out.F32(cylinder->getCylinderRadius());
        out.F32(cylinder->getRadius());
        break;
    }
    case hkpShapeType::CAPSULE:
    {
        const auto* capsule = static_cast<const hkpCapsuleShape*>(shape);
        out.Vector3(capsule->getVertex(0));
        out.Vector3(capsule->getVertex(1));
        out.F32(capsule->getRadius());
        break;
    }
    case hkpShapeType::BOX:
    {
        const auto* box = static_cast<const hkpBoxShape*>(shape);
        out.Vector3(box->getHalfExtents());
        out.F32(box->getRadius());
        break;
    }
    case hkpShapeType::CONVEX_VERTICES:
    {
        const auto* convex = static_cast<const hkpConvexVerticesShape*>(shape);
        out.F32(convex->getRadius());
        out.U32(static_cast<uint32_t>(convex->getVertices().size()));
        for (const hkVector4& v : convex->getVertices())
            out.Vector3(v);
        // A plane takes 16 bytes against a vertex's 12, since its w is written after the three
        // components.
        out.U32(static_cast<uint32_t>(convex->getPlaneEquations().size()));
        for (const hkVector4& plane : convex->getPlaneEquations())
        {
            out.Vector3(plane);
            out.F32(plane.w);
        }
        break;
    }
    case hkpShapeType::LIST:
    case hkpShapeType::CONVEX_LIST:
    {
        const auto* list = static_cast<const hkpShapeCollection*>(shape);
        out.U32(static_cast<uint32_t>(list->getNumChildShapes()));
        for (int32_t key = 0; key < list->getNumChildShapes(); ++key)
        {
            // Each child is an index and its filter info, 8 bytes together. The index refers to an
            // entry earlier in the table, so a reader going in order has already met the child.
            out.U32(table.IndexOf(list->getChildShape(key)));
            out.U32(list->getCollisionFilterInfo(key));
        }
        break;
    }
    case hkpShapeType::TRANSFORM:
    case hkpShapeType::CONVEX_TRANSFORM:
    {
        const auto* placed = static_cast<const hkpPlacedChildShape*>(shape);
        out.U32(table.IndexOf(placed->getChildShape()));
        WriteRotation(out, placed->getTransform().rotation);
        out.Vector3(placed->getTransform().translation);
        break;
    }
    case hkpShapeType::CONVEX_TRANSLATE:
    {
        const auto* placed = static_cast<const hkpConvexTranslateShape*>(shape);
        out.U32(table.IndexOf(placed->getChildShape()));
        out.Vector3(placed->getTranslation());
        break;
    }
    case hkpShapeType::TRIANGLE_MESH:
    {
        const auto* mesh = static_cast<const hkpSimpleMeshShape*>(shape);
        out.F32(mesh->getRadius());
        out.U32(static_cast<uint32_t>(mesh->getVertices().size()));
        for (const hkVector4& v : mesh->getVertices())
            out.Vector3(v);
        out.U32(static_cast<uint32_t>(mesh->getTriangles().size()));
        for (const auto& triangle : mesh->getTriangles())
        {
            for (int32_t index : triangle)
                out.I32(index);
        }
        // The welding data sits at the end of the record, so a file of an earlier minor has the
        // same mesh layout and simply stops after the triangles.
        if (minor >= kFirstWeldingMinor)
        {
            out.I32(mesh->getWeldingType());
            out.U32(static_cast<uint32_t>(mesh->getWeldingInfo().size()));
            for (const hkpSimpleMeshShape::WeldingInfo& info : mesh->getWeldingInfo())
            {
                out.I32(info.flags);
                for (float angle : info.edgeAngles)
                    out.F32(angle);
            }
        }
        break;
    }
    case hkpShapeType::SAMPLED_HEIGHT_FIELD:
        // A chunk of its own (WriteHeightField), never a SHAP.
        break;
    case hkpShapeType::MOPP:
    {
        const auto* tree = static_cast<const hkpMoppBvTreeShape*>(shape);
        out.U32(table.IndexOf(tree->getShapeCollection()));
        const std::vector<hkAabb>& leaves = tree->getMoppCode()->getLeaves();
        // The tree is stored as the bounds of its leaves, 24 bytes each, in the order the code
        // object holds them.
        out.U32(static_cast<uint32_t>(leaves.size()));
        for (const hkAabb& leaf : leaves)
        {
            out.Vector3(leaf.m_min);
            out.Vector3(leaf.m_max);
        }
        break;
    }
    }
}

void WriteProperties(ByteWriter& out, const hkpWorldObject& object)
{
    // An object without properties gets no chunk at all. With two properties the payload is 4 + 2
    // * 12 = 28 bytes: the count, then a 32-bit key and a 64-bit value for each.
    if (object.getProperties().empty())
        return;
    const size_t properties = out.Open(kTagProperties);
    out.U32(static_cast<uint32_t>(object.getProperties().size()));
    for (const auto& [key, value] : object.getProperties())
    {
        out.U32(key);
        out.U64(value);
    }
    out.Close(properties);
}

// The fixed fields get a data chunk inside the body chunk, which keeps them apart from the
// optional properties chunk that follows. The body's shape must be in the table already, or be
// null.
void WriteBody(ByteWriter& out, const ShapeTable& table, const hkpRigidBody& body)
{
    const size_t chunk = out.Open(kTagBody);
    const size_t data = out.Open(kTagBodyData);
    const hkTransform placement = body.getTransform();
    out.U32(table.IndexOf(body.getShape()));
    WriteRotation(out, placement.rotation);
    out.Vector3(placement.translation);
    out.I32(body.getMotionType());
    out.I32(body.getQualityType());
    out.U32(body.getCollisionFilterInfo());
    out.F32(body.getMass());
    out.Vector3(body.getInertiaDiagonal());
    out.Vector3(body.getCenterOfMassLocal());
    out.F32(body.getFriction());
    out.F32(body.getRestitution());
    out.F32(body.getLinearDamping());
    out.F32(body.getAngularDamping());
    out.F32(body.getGravityFactor());
    out.F32(body.getMaxLinearVelocity());
    out.F32(body.getMaxAngularVelocity());
    out.Close(data);
    WriteProperties(out, body);
    out.Close(chunk);
}

// Phantoms of other kinds than the kit's three do not exist.
void WritePhantom(ByteWriter& out, const ShapeTable& table, const hkpPhantom& phantom)
{
    const auto* shaped = dynamic_cast<const hkpShapePhantom*>(&phantom);
    const auto* box = dynamic_cast<const hkpAabbPhantom*>(&phantom);
    // Leaving before the first Open matters: a chunk opened and then abandoned would keep its size
    // of 0 and put its header among the system's records.
    if (shaped == nullptr && box == nullptr)
        return;
    const size_t chunk = out.Open(kTagPhantom);
    const size_t data = out.Open(kTagPhantomData);
    if (box != nullptr)
    {
        out.U32(kAabbPhantom);
        out.U32(phantom.getCollisionFilterInfo());
        hkAabb bounds;
        box->getAabb(bounds);
        out.Vector3(bounds.m_min);
        out.Vector3(bounds.m_max);
    }
    else
    {
        // A shape phantom that is not a caching one is written as the simple kind. shaped cannot
        // be null in this branch, because the check above returned when both casts failed and box
        // is null here.
        out.U32(dynamic_cast<const hkpCachingShapePhantom*>(&phantom) != nullptr ? kCachingShapePhantom
                                                                                 : kSimpleShapePhantom);
        out.U32(phantom.getCollisionFilterInfo());
        out.U32(table.IndexOf(phantom.getShape()));
        WriteRotation(out, shaped->getTransform().rotation);
        out.Vector3(shaped->getTransform().translation);
    }
    out.Close(data);
    WriteProperties(out, phantom);
    out.Close(chunk);
}

// Writes the motor kind and then the fields of that kind, so the length varies: 4 bytes for no
// motor, 20 for a velocity motor and 28 for a position motor. A null motor makes both casts null
// and is written as kNoMotor, as is a motor of some other class.
void WriteMotor(ByteWriter& out, const hkpConstraintMotor* motor)
{
    const auto* position = dynamic_cast<const hkpPositionConstraintMotor*>(motor);
    const auto* velocity = dynamic_cast<const hkpVelocityConstraintMotor*>(motor);
    out.U32(position != nullptr ? kPositionMotor : velocity != nullptr ? kVelocityMotor : kNoMotor);
    if (position == nullptr && velocity == nullptr)
        return;
    out.F32(motor->getMinForce());
    out.F32(motor->getMaxForce());
    if (position != nullptr)
    {
        out.F32(position->m_tau);
        out.F32(position->m_damping);
        out.F32(position->m_proportionalRecoveryVelocity);
        out.F32(position->m_constantRecoveryVelocity);
        return;
    }
    out.F32(velocity->m_tau);
    out.F32(velocity->m_velocityTarget);
}

void WriteFrame(ByteWriter& out, const hkTransform& frame)
{
    WriteRotation(out, frame.rotation);
    out.Vector3(frame.translation);
}

// The kind and fields of the constraint's data; false for data the file cannot hold.
bool WriteConstraintData(ByteWriter& out, const hkpConstraintData& data, bool wrapped)
{
    if (const auto* malleable = dynamic_cast<const hkpMalleableConstraintData*>(&data))
    {
        const hkpConstraintData* inner = malleable->getWrappedConstraintData();
        // Only one level of wrapping is stored. The wrapped flag is set for the recursive call, so
        // the inner data must be one of the plain kinds.
        if (wrapped || inner == nullptr || dynamic_cast<const hkpMalleableConstraintData*>(inner) != nullptr)
            return false;
        out.U32(kMalleable);
        out.F32(malleable->getStrength());
        return WriteConstraintData(out, *inner, true);
    }
    if (const auto* ragdoll = dynamic_cast<const hkpRagdollConstraintData*>(&data))
    {
        out.U32(kRagdoll);
        // The order of this list, and of the limits after it, is the order in the file. Changing
        // either changes the format.
        for (const hkVector4* v :
             {&ragdoll->getPivotA(), &ragdoll->getPivotB(), &ragdoll->getPlaneAxisA(),
              &ragdoll->getPlaneAxisB(), &ragdoll->getTwistAxisA(), &ragdoll->getTwistAxisB()})
            out.Vector3(*v);
        for (const float f : {ragdoll->getTwistMinAngularLimit(), ragdoll->getTwistMaxAngularLimit(),
                              ragdoll->getConeAngularLimit(), ragdoll->getPlaneMinAngularLimit(),
                              ragdoll->getPlaneMaxAngularLimit(), ragdoll->getTwistLimitTauFactor(),
                              ragdoll->getConeLimitTauFactor(), ragdoll->getPlaneLimitTauFactor()})
            out.F32(f);
        out.U32(ragdoll->getConeLimitStabilization() ? 1 : 0);
        out.U32(ragdoll->areMotorsActive() ? 1 : 0);
        for (const hkpConstraintMotor* motor :
             {ragdoll->getTwistMotor(), ragdoll->getConeMotor(), ragdoll->getPlaneMotor()})
            WriteMotor(out, motor);
        return true;
    }
    if (const auto* prismatic = dynamic_cast<const hkpPrismaticConstraintData*>(&data))
    {
        out.U32(kPrismatic);
        WriteFrame(out, prismatic->getFrameA());
        WriteFrame(out, prismatic->getFrameB());
        out.F32(prismatic->getMinLinearLimit());
        out.F32(prismatic->getMaxLinearLimit());
        out.U32(prismatic->isMotorActive() ? 1 : 0);
        WriteMotor(out, prismatic->getMotor());
        return true;
    }
    if (const auto* hinge = dynamic_cast<const hkpHingeConstraintData*>(&data))
    {
        // Both hinge kinds pass the cast above, so the limited one is told apart here. They share
        // the pivots and axes, and the plain hinge ends after those.
        const auto* limited = dynamic_cast<const hkpLimitedHingeConstraintData*>(hinge);
        out.U32(limited != nullptr ? kLimitedHinge : kHinge);
        for (const hkVector4* v :
             {&hinge->getPivotA(), &hinge->getPivotB(), &hinge->getAxisA(), &hinge->getAxisB()})
            out.Vector3(*v);
        if (limited == nullptr)
            return true;
        // The flag says whether the perpendiculars are set. The two vectors are written either
        // way, so the fields after them keep their offsets.
        out.U32(limited->hasPerpendiculars() ? 1 : 0);
        out.Vector3(limited->getPerpendicularA());
        out.Vector3(limited->getPerpendicularB());
        out.F32(limited->getMinAngularLimit());
        out.F32(limited->getMaxAngularLimit());
        out.U32(limited->isMotorActive() ? 1 : 0);
        out.F32(limited->getMotorTargetAngle());
        out.F32(limited->getMaxMotorForce());
        WriteMotor(out, limited->getMotor());
        return true;
    }
    if (const auto* ball = dynamic_cast<const hkpBallAndSocketConstraintData*>(&data))
    {
        out.U32(kBallAndSocket);
        out.Vector3(ball->getPivotA());
        out.Vector3(ball->getPivotB());
        return true;
    }
    return false;
}

// A constraint between bodies the file holds (by their place among the system's stored bodies); one whose
// data the file cannot hold is left out.
void WriteConstraint(ByteWriter& out, const std::map<const hkpRigidBody*, uint32_t>& bodies,
                     const hkpConstraintInstance& constraint)
{
    const auto a = bodies.find(constraint.getRigidBodyA());
    const auto b = bodies.find(constraint.getRigidBodyB());
    // Body A must be stored in this system. Body B may be null, which stands for the world, but if
    // it is set it must be stored too. Otherwise there is no index to write and the constraint is
    // dropped.
    if (a == bodies.end() || constraint.getData() == nullptr ||
        (constraint.getRigidBodyB() != nullptr && b == bodies.end()))
        return;
    // The record is built in a buffer of its own, so that data which fails partway leaves nothing
    // in the file. Only a complete record is wrapped in a chunk and copied to the output.
    ByteWriter record;
    record.U32(a->second);
    record.U32(constraint.getRigidBodyB() != nullptr ? b->second : kWorldBody);
    record.I32(constraint.getPriority());
    record.U64(constraint.getUserData());
    if (!WriteConstraintData(record, *constraint.getData(), false))
        return;
    const size_t chunk = out.Open(kTagConstraint);
    out.Raw(record.Bytes().data(), record.Bytes().size());
    out.Close(chunk);
}

// Phantoms' shapes only in files that carry phantoms.
ShapeTable TableOf(const hkpPhysicsData& data, uint16_t minor)
{
    ShapeTable table;
    for (const hkpPhysicsSystem* system : data.getPhysicsSystems())
    {
        for (const hkpRigidBody* body : system->getRigidBodies())
        {
            if (Storable(body->getShape(), minor))
                table.Add(body->getShape());
        }
        if (minor < kFirstPhantomMinor)
            continue;
        for (const hkpPhantom* phantom : system->getPhantoms())
        {
            if (Storable(phantom->getShape(), minor))
                table.Add(phantom->getShape());
        }
    }
    return table;
}

void WritePhysicsData(ByteWriter& out, const hkpPhysicsData& data, uint16_t minor)
{
    const ShapeTable table = TableOf(data, minor);
    const size_t shapes = out.Open(kTagShapes);
    for (const hkpShape* shape : table.Order())
    {
        // Height fields have a different tag but still take their place in the sequence. A shape's
        // index is thus its position among all chunks in here, of both kinds.
        if (shape->getType() == hkpShapeType::SAMPLED_HEIGHT_FIELD)
        {
            const size_t chunk = out.Open(kTagHeightField);
            WriteHeightField(out, *static_cast<const hkpSampledHeightFieldShape*>(shape));
            out.Close(chunk);
            continue;
        }
        const size_t chunk = out.Open(kTagShape);
        WriteShape(out, table, shape, minor);
        out.Close(chunk);
    }
    out.Close(shapes);
    for (const hkpPhysicsSystem* system : data.getPhysicsSystems())
    {
        const size_t chunk = out.Open(kTagSystem);
        // A file of a minor before height fields leaves out the bodies and phantoms on them.
        std::map<const hkpRigidBody*, uint32_t> stored;
        for (const hkpRigidBody* body : system->getRigidBodies())
        {
            if (!Storable(body->getShape(), minor))
                continue;
            WriteBody(out, table, *body);
            // The index counts stored bodies, not the system's own positions. If the second of
            // three bodies is left out, the first is 0 and the third is 1. The size is read before
            // the insertion, so numbering starts at 0.
            stored.emplace(body, static_cast<uint32_t>(stored.size()));
        }
        if (minor >= kFirstPhantomMinor)
        {
            for (const hkpPhantom* phantom : system->getPhantoms())
                WritePhantom(out, table, *phantom);
        }
        if (minor >= kFirstConstraintMinor)
        {
            // Constraints must come after the body loop, since they look up their bodies in the
            // map it fills.
            for (const hkpConstraintInstance* constraint : system->getConstraints())
                WriteConstraint(out, stored, *constraint);
        }
        out.Close(chunk);
    }
}
} // namespace

// By default a file is written in the newest minor version this writer knows. Setting a lower one
// drops the records and fields that came later.
hkBinaryPackfileWriter::Options::Options() : m_minorVersion(kMinorVersion) {}

// Gives the shapes in the order a save with default options numbers them, so position i here is
// index i in that file. The vector is copied out before the temporary table goes away, but its
// pointers still refer to the caller's shapes.
std::vector<const hkpShape*> hkBinaryPackfileWriter::getShapeTable(const hkpPhysicsData& data)
{
    return TableOf(data, kMinorVersion).Order();
}

// Only records what to save; the checks are made in save(). The class name is kept as a pointer,
// so the string must stay alive until the last save.
void hkBinaryPackfileWriter::setContents(const hkReferencedObject* contents, const char* className)
{
    m_contents = contents;
    m_className = className;
}

// Returns false for contents or options it cannot write, and otherwise the result of the stream
// write. The stream is written only at the very end, so a refusal puts no bytes in it.
bool hkBinaryPackfileWriter::save(hkStreamWriter& stream, const Options& options) const
{
    // The null tests come first because strcmp needs a valid string. A minor version above the
    // newest known one is refused, while lower ones are accepted.
    if (m_contents == nullptr || m_className == nullptr ||
        std::strcmp(m_className, hkRootLevelContainer::kClassName) != 0 || !stream.isOk() ||
        options.m_minorVersion > kMinorVersion)
        return false;
    const auto* root = dynamic_cast<const hkRootLevelContainer*>(m_contents);
    if (root == nullptr)
        return false;
    ByteWriter out;
    out.Raw(kMagic, sizeof(kMagic));
    out.U16(kMajorVersion);
    out.U16(options.m_minorVersion);
    // Holds the place of the total file size, which is known only at the end.
    out.U32(0);
    out.Text(kTagClass, m_className);
    const size_t rootChunk = out.Open(kTagRoot);
    for (const hkRootLevelContainer::NamedVariant& variant : root->getNamedVariants())
    {
        const auto* data = dynamic_cast<const hkpPhysicsData*>(variant.object);
        // One variant that is not physics data makes the whole save fail; it is not skipped. A
        // container with no variants still succeeds and gives an empty root chunk.
        if (variant.className != hkpPhysicsData::kClassName || data == nullptr)
            return false;
        const size_t chunk = out.Open(kTagVariant);
        out.Text(kTagName, variant.name);
        out.Text(kTagClass, variant.className);
        const size_t object = out.Open(kTagObject);
        WritePhysicsData(out, *data, options.m_minorVersion);
        out.Close(object);
        out.Close(chunk);
    }
    out.Close(rootChunk);
    // Fills in the size reserved in the header. Offset 12 is the magic plus two 16-bit versions,
    // which relies on the magic taking 8 bytes. Unlike a chunk size, this total counts everything,
    // header included.
    out.Patch(12, static_cast<uint32_t>(out.Bytes().size()));
    return stream.write(out.Bytes().data(), out.Bytes().size());
}
