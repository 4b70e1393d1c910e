/*
 * Rebuilds physics objects from a little-endian stream of nested, tagged chunks. loadEntireFile
 * checks the header and hands the chunks to a FileReader, which descends from the root through
 * variants and physics data to shapes and systems. Bytes are read through Cursor, whose sub-views
 * keep a chunk's reader inside that chunk. A fault throws a Refusal, which loadEntireFile catches,
 * releasing the half-built data and keeping the reason. Objects name each other by index into what
 * was read before, so shapes must precede the systems that use them and bodies the constraints
 * that join them.
 */
#include "platform/physics/hkBinaryPackfileReader.h"

#include "PackfileFormat.h"
#include "platform/physics/hkPackfileData.h"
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

#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace PackfileFormat;

namespace
{
// The first fault found in the bytes; it ends the read.
struct Refusal
{
    std::string reason;
};

// Being noreturn, it can end a switch's default case or a value-returning function without a
// return statement after it.
[[noreturn]] void Refuse(const std::string& reason)
{
    throw Refusal{reason};
}

// A bounded view of the bytes: nothing is read past its end.
class Cursor
{
public:
    // An empty view, used as the slot that NextChunk fills.
    Cursor() = default;
    // Borrows the bytes: they must outlive this cursor and the cursors taken from it.
    Cursor(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}

    size_t Left() const { return m_left; }
    bool AtEnd() const { return m_left == 0; }

    // Splits off the next bytes as a cursor of their own and steps past them, so the parent stays
    // in step even if the part is not read to its end. With 10 bytes left, taking 4 leaves 6,
    // while taking 11 is refused.
    Cursor Take(size_t bytes, const char* what)
    {
        if (bytes > m_left)
            Refuse(std::string(what) + " runs past the bytes it sits in");
        Cursor part(m_data, bytes);
        m_data += bytes;
        m_left -= bytes;
        return part;
    }
    uint16_t U16(const char* what) { return Fixed<uint16_t>(what); }
    uint32_t U32(const char* what) { return Fixed<uint32_t>(what); }
    uint64_t U64(const char* what) { return Fixed<uint64_t>(what); }
    // The conversion keeps the bit pattern, so 0xFFFFFFFF reads as -1.
    int32_t I32(const char* what) { return static_cast<int32_t>(U32(what)); }
    float F32(const char* what)
    {
        const float v = Raw32(what);
        // One comparison refuses NaN, the infinities and numbers beyond the limit alike.
        if (!(std::fabs(v) <= kMaxMagnitude))
            Refuse(std::string(what) + " is not a sane number");
        return v;
    }
    // Any finite number: inertia grows with the square of the size, beyond the limit of places and sizes.
    float Finite(const char* what)
    {
        const float v = Raw32(what);
        if (!std::isfinite(v))
            Refuse(std::string(what) + " is not a number");
        return v;
    }
    float NonNegative(const char* what)
    {
        const float v = F32(what);
        if (v < 0.0f)
            Refuse(std::string(what) + " is negative");
        return v;
    }
    hkVector4 Vector3(const char* what)
    {
        // Separate statements fix the order of the reads. C++ does not fix the order in which a
        // call's arguments are evaluated, so at most one read may sit directly among them; the
        // readers further down follow the same rule.
        const float x = F32(what);
        const float y = F32(what);
        const float z = F32(what);
        return hkVector4(x, y, z);
    }
    // So many vectors of three sane numbers each (w 0), or four for plane equations, checked together and
    // then built in place.
    template <int Numbers> std::vector<hkVector4> Vectors(size_t count, const char* what)
    {
        // Floats checks the whole block, moves the cursor past it and returns its start, so the
        // iterators below run over bytes already accepted.
        const uint8_t* in = Floats(count * Numbers, what);
        // For a count of 2 with three numbers each, the iterators span 24 bytes in two steps of
        // 12. As they are random access, the vector can take its length from their difference and
        // allocate once.
        return std::vector<hkVector4>(PackedVectors<Numbers>(in),
                                      PackedVectors<Numbers>(in + count * 4 * Numbers));
    }
    // A count whose elements must fit in the bytes left.
    uint32_t Count(size_t elementBytes, uint32_t limit, const char* what)
    {
        // Reads the count but not the elements. The test comes before the caller allocates, so a
        // huge count in a short file ends here: 1000 elements of 12 bytes need 12000 bytes left.
        const uint32_t n = U32(what);
        if (n > limit || uint64_t(n) * elementBytes > m_left)
            Refuse(std::string(what) + " is larger than the file allows");
        return n;
    }
    // Where the next read will start; asking for it does not move the cursor.
    const uint8_t* Data() const { return m_data; }
    // So many sane numbers.
    std::vector<float> Numbers(size_t count, const char* what)
    {
        const uint8_t* in = Floats(count, what);
        std::vector<float> numbers(count);
        for (size_t i = 0; i < count; ++i)
            numbers[i] = LoadFloat(in + 4 * i);
        return numbers;
    }

private:
    // Reads one unsigned little-endian integer, whatever the byte order of the machine.
    template <typename Value> Value Fixed(const char* what)
    {
        if (sizeof(Value) > m_left)
            Refuse(std::string(what) + " runs past the bytes it sits in");
        Value v = 0;
        if constexpr (std::endian::native == std::endian::little)
        {
            // A copy rather than a pointer cast, since the value may lie at any alignment.
            std::memcpy(&v, m_data, sizeof(Value));
        }
        else
        {
            // Byte i supplies the bits from 8 * i upward: the bytes 0x34 0x12 give 0x34 | 0x12 <<
            // 8 = 0x1234.
            for (size_t i = 0; i < sizeof(Value); ++i)
                v |= static_cast<Value>(static_cast<Value>(m_data[i]) << (8 * i));
        }
        m_data += sizeof(Value);
        m_left -= sizeof(Value);
        return v;
    }
    // The vectors of checked bytes, read as a vector is built from them (no zeroed copy first).
    template <int Numbers> class PackedVectors
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = hkVector4;
        using difference_type = std::ptrdiff_t;
        using pointer = const hkVector4*;
        using reference = hkVector4;

        explicit PackedVectors(const uint8_t* at) : m_at(at) {}
        hkVector4 operator*() const
        {
            // With three numbers to a vector, the fourth float in the bytes would be the next
            // vector's x, so w is set to 0 instead.
            return hkVector4(LoadFloat(m_at), LoadFloat(m_at + 4), LoadFloat(m_at + 8),
                             Numbers == 4 ? LoadFloat(m_at + 12) : 0.0f);
        }
        PackedVectors& operator++()
        {
            m_at += kStride;
            return *this;
        }
        PackedVectors operator++(int)
        {
            PackedVectors was = *this;
            m_at += kStride;
            return was;
        }
        // Counted in vectors, not bytes: 24 bytes apart at a stride of 12 is 2.
        difference_type operator-(const PackedVectors& o) const { return (m_at - o.m_at) / kStride; }
        bool operator==(const PackedVectors& o) const { return m_at == o.m_at; }

    private:
        // Bytes from one vector to the next: 12 for three numbers, 16 for four.
        static constexpr difference_type kStride = 4 * Numbers;
        const uint8_t* m_at;
    };

    static float LoadFloat(const uint8_t* at)
    {
        uint32_t bits;
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(&bits, at, sizeof(bits));
        else
            bits = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
        float v;
        // Copies the bits unchanged into the float; no numeric conversion takes place.
        std::memcpy(&v, &bits, sizeof(v));
        return v;
    }
    // The bytes of so many numbers, passed once all are found sane (checked in one sweep, not one by one).
    const uint8_t* Floats(size_t count, const char* what)
    {
        // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 11
        // bytes left, 2 floats fit and 3 are refused.
        if (count > m_left / 4)
            Refuse(std::string(what) + " runs past the bytes it sits in");
        const uint8_t* start = m_data;
        // In the bits, so the check runs over many numbers at once: with the sign cleared, a number is sane
        // when its bits are no more than the limit's (NaN and the infinities lie above every finite number),
        // and subtracting a larger value from the limit's bits sets the top bit.
        constexpr uint32_t kLimitBits = std::bit_cast<uint32_t>(kMaxMagnitude);
        // Eight separate accumulators keep the lanes of the inner loop independent of each other,
        // which lets a compiler use vector instructions for it.
        uint32_t over[8] = {};
        size_t i = 0;
        // The limit's bits are 0x4B189680. For 1.0 (0x3F800000) the difference is 0x0B989680, top
        // bit clear; for infinity (0x7F800000) it wraps to 0xCB989680, top bit set. Both operands
        // are below 0x80000000, so the top bit alone tells the two cases apart.
        for (; i + 8 <= count; i += 8)
        {
            for (size_t k = 0; k < 8; ++k)
                over[k] |=
                    kLimitBits - (std::bit_cast<uint32_t>(LoadFloat(start + 4 * (i + k))) & 0x7FFFFFFFu);
        }
        // The last one to seven numbers, when the count is not a multiple of eight.
        for (; i < count; ++i)
            over[0] |= kLimitBits - (std::bit_cast<uint32_t>(LoadFloat(start + 4 * i)) & 0x7FFFFFFFu);
        for (size_t k = 1; k < 8; ++k)
            over[0] |= over[k];
        // A top bit set by one number survives the or-ing, so a single test covers the block. The
        // price is that the message cannot say which number failed.
        if ((over[0] & 0x80000000u) != 0)
            Refuse(std::string(what) + " is not a sane number");
        // The cursor moves only once the block is accepted.
        m_data += 4 * count;
        m_left -= 4 * count;
        return start;
    }
    float Raw32(const char* what)
    {
        const uint32_t bits = U32(what);
        float v;
        std::memcpy(&v, &bits, sizeof(v));
        return v;
    }

    const uint8_t* m_data = nullptr;
    size_t m_left = 0;
};

// The next chunk of a sequence; false at the end of it.
bool NextChunk(Cursor& sequence, uint32_t& tag, Cursor& payload)
{
    // The sequence ends at exactly zero bytes left; a tail of 1 to 7 bytes is too short for a
    // chunk header and is refused by the reads below.
    if (sequence.AtEnd())
        return false;
    tag = sequence.U32("chunk tag");
    const uint32_t size = sequence.U32("chunk size");
    // The size counts the payload without the eight header bytes. Since the payload is taken here,
    // a caller passes over a chunk simply by asking for the next one.
    payload = sequence.Take(size, "chunk");
    return true;
}

// A chunk of the format inside a container it does not belong to: the nesting is broken, not a later
// addition.
void RefuseMisplaced(uint32_t tag, const char* container)
{
    // A tag that is not in this list returns quietly, and the caller's loop goes on to the next
    // chunk, so a file may hold chunk kinds this reader does not know. A new tag of the format has
    // to be added here, or its misplacement goes unnoticed.
    for (const uint32_t known :
         {kTagClass, kTagRoot, kTagVariant, kTagName, kTagObject, kTagShapes, kTagShape, kTagHeightField,
          kTagSystem, kTagBody, kTagBodyData, kTagProperties, kTagPhantom, kTagPhantomData, kTagConstraint})
    {
        if (tag == known)
            Refuse(std::string(reinterpret_cast<const char*>(&tag), 4) + " chunk out of place in " +
                   container);
    }
}

std::string ReadText(Cursor payload, const char* what)
{
    // The limit is in bytes, and exactly 1024 passes. The payload is a copy, so the caller's
    // cursor does not move.
    if (payload.Left() > kMaxNameLength)
        Refuse(std::string(what) + " is too long");
    // The length comes from the chunk, so the text needs no terminator and may be empty.
    return std::string(reinterpret_cast<const char*>(payload.Data()), payload.Left());
}

hkRotation ReadRotation(Cursor& in, const char* what)
{
    hkRotation r;
    // Nine numbers, one column after another.
    for (hkVector4& column : r.col)
        column = in.Vector3(what);
    // The tolerance only decides whether the matrix is accepted; its numbers are returned as they
    // were read.
    if (!r.isOrthonormal(kRotationTolerance))
        Refuse(std::string(what) + " is not a rotation");
    return r;
}

// Builds the objects of one file into its packfile data, which owns each as soon as it exists.
class FileReader
{
public:
    // The minor version decides whether welding data is expected behind a mesh.
    FileReader(hkPackfileData& data, uint16_t minor) : m_data(data), m_minor(minor) {}

    hkRootLevelContainer* ReadRoot(Cursor root)
    {
        auto* container = new hkRootLevelContainer();
        // Registered before its children are read, so a refusal further down leaves it to be
        // released with the rest.
        m_data.addObject(container);
        uint32_t tag;
        Cursor chunk;
        while (NextChunk(root, tag, chunk))
        {
            if (tag == kTagVariant)
                ReadVariant(chunk, *container);
            else
                RefuseMisplaced(tag, "the root");
        }
        return container;
    }

private:
    // Hands a new object to the packfile data at once, before a later read can throw, and returns
    // it under its own type. It takes bodies, motors and constraint data as well as shapes.
    template <typename Shape> Shape* Keep(Shape* object)
    {
        m_data.addObject(object);
        return object;
    }

    void ReadVariant(Cursor variant, hkRootLevelContainer& container)
    {
        std::string name;
        std::string className;
        bool named = false;
        bool classed = false;
        uint32_t tag;
        Cursor chunk;
        while (NextChunk(variant, tag, chunk))
        {
            // The flags stay set after the first name and class, and a later name or class
            // replaces the earlier one for the objects that follow it.
            if (tag == kTagName)
            {
                name = ReadText(chunk, "variant name");
                named = true;
            }
            else if (tag == kTagClass)
            {
                className = ReadText(chunk, "variant class");
                classed = true;
            }
            else if (tag == kTagObject)
            {
                // The class decides whether the object is read at all, and the name goes into the
                // container with it, so both must be known by now.
                if (!named || !classed)
                    Refuse("a variant's object comes before its name and class");
                // Objects of classes this version does not know are passed over.
                if (className == hkpPhysicsData::kClassName)
                    container.addNamedVariant(name, className, ReadPhysicsData(chunk));
            }
            else
            {
                RefuseMisplaced(tag, "a variant");
            }
        }
    }

    hkpPhysicsData* ReadPhysicsData(Cursor object)
    {
        auto* data = Keep(new hkpPhysicsData());
        // Shape numbers start again at 0 for each physics data object, so its systems cannot name
        // shapes of an earlier one. Only the list is cleared; the shapes stay with the packfile
        // data.
        m_shapes.clear();
        bool shapesRead = false;
        uint32_t systems = 0;
        uint32_t tag;
        Cursor chunk;
        while (NextChunk(object, tag, chunk))
        {
            if (tag == kTagShapes)
            {
                // Systems look up their shape numbers while they are being read, so the table must
                // be complete before the first of them. A missing table is accepted, but then
                // every shape number is out of range, and bodies and phantoms can only say
                // kNoShape.
                if (shapesRead || systems != 0)
                    Refuse("the shape table is not the first and only one");
                shapesRead = true;
                ReadShapes(chunk);
            }
            else if (tag == kTagSystem)
            {
                if (++systems > kMaxSystems)
                    Refuse("too many physics systems");
                data->addPhysicsSystem(ReadSystem(chunk));
            }
            else
            {
                RefuseMisplaced(tag, "the physics data");
            }
        }
        return data;
    }

    void ReadShapes(Cursor table)
    {
        uint32_t tag;
        Cursor chunk;
        while (NextChunk(table, tag, chunk))
        {
            if (tag != kTagShape && tag != kTagHeightField)
            {
                RefuseMisplaced(tag, "the shape table");
                // An unknown chunk gets no number, so the next known shape continues the count as
                // if it were not there.
                continue;
            }
            if (m_shapes.size() >= kMaxShapes)
                Refuse("too many shapes");
            // The position in this list is the shape's number, shared by ordinary shapes and
            // height fields. A shape is appended once it is fully read: while shape 5 is being
            // read, only 0 to 4 can be named.
            m_shapes.push_back(tag == kTagShape ? ReadShape(chunk) : ReadHeightField(chunk));
        }
    }

    // A shape read before the one being read (so no shape can reach itself).
    const hkpShape* Earlier(Cursor& in, const char* what) { return Use(in.U32(what), what); }

    const hkpShape* Use(uint32_t index, const char* what)
    {
        // This refuses kNoShape too, so callers that allow a missing shape test for it before they
        // come here.
        if (index >= m_shapes.size())
            Refuse(std::string(what) + " names no earlier shape");
        return m_shapes[index];
    }

    // Reads the kind and then the fields of that kind in their fixed order. The cursor covers just
    // this chunk, so a shape cannot read into the next one, and bytes left over at the end are
    // ignored.
    const hkpShape* ReadShape(Cursor in)
    {
        const uint32_t kind = in.U32("shape kind");
        switch (kind)
        {
        case kSphere:
            return Keep(new hkpSphereShape(in.NonNegative("sphere radius")));
        case kCylinder:
        {
            const hkVector4 a = in.Vector3("cylinder end");
            const hkVector4 b = in.Vector3("cylinder end");
            const float radius = in.NonNegative("cylinder radius");
            return Keep(new hkpCylinderShape(a, b, radius, in.NonNegative("convex radius")));
        }
        case kCapsule:
        {
            const hkVector4 a = in.Vector3("capsule end");
            const hkVector4 b = in.Vector3("capsule end");
            return Keep(new hkpCapsuleShape(a, b, in.NonNegative("capsule radius")));
        }
        case kBox:
        {
            const hkVector4 half = in.Vector3("box half extents");
            // Vector3 lets negative numbers through, so the sign is checked here; a zero extent
            // passes.
            if (half.x < 0.0f || half.y < 0.0f || half.z < 0.0f)
                Refuse("box half extents are negative");
            return Keep(new hkpBoxShape(half, in.NonNegative("convex radius")));
        }
        case kConvexVertices:
        {
            const float radius = in.NonNegative("convex radius");
            const uint32_t count = in.Count(12, kMaxConvexVertices, "hull vertex count");
            if (count == 0)
                Refuse("a hull without vertices");
            std::vector<hkVector4> vertices = in.Vectors<3>(count, "hull vertex");
            // The plane count is an argument of Vectors, so it is read just before the planes
            // themselves. Unlike the vertices, the planes may number zero.
            std::vector<hkVector4> planes =
                in.Vectors<4>(in.Count(16, kMaxConvexVertices, "hull plane count"), "hull plane");
            return Keep(new hkpConvexVerticesShape(std::move(vertices), std::move(planes), radius));
        }
        case kList:
        case kConvexList:
        {
            // Eight bytes a child: the number of an earlier shape and its filter info.
            const uint32_t count = in.Count(8, kMaxChildren, "list child count");
            if (count == 0)
                Refuse("a list without children");
            std::vector<const hkpShape*> children(count);
            std::vector<uint32_t> infos(count);
            for (uint32_t i = 0; i < count; ++i)
            {
                children[i] = Earlier(in, "list child");
                infos[i] = in.U32("list child filter info");
            }
            // The cast gives both branches of the conditional one pointer type. The constructors
            // take just the children, so the filter infos follow through setCollisionFilterInfo
            // once the list is kept.
            hkpShapeCollection* list =
                kind == kList
                    ? static_cast<hkpShapeCollection*>(new hkpListShape(children.data(), int32_t(count)))
                    : new hkpConvexListShape(children.data(), int32_t(count));
            Keep(list);
            for (uint32_t i = 0; i < count; ++i)
                list->setCollisionFilterInfo(int32_t(i), infos[i]);
            return list;
        }
        case kTransform:
        case kConvexTransform:
        {
            const hkpShape* child = Earlier(in, "transformed child");
            const hkRotation rotation = ReadRotation(in, "shape rotation");
            const hkTransform placement(rotation, in.Vector3("shape translation"));
            if (kind == kTransform)
                return Keep(new hkpTransformShape(child, placement));
            // The static_cast below holds only for convex types, so the type has to be tested
            // first. kTransform has returned by now and takes any child.
            if (!hkpIsConvexShapeType(child->getType()))
                Refuse("a convex transform of a shape that is not convex");
            return Keep(new hkpConvexTransformShape(static_cast<const hkpConvexShape*>(child), placement));
        }
        case kConvexTranslate:
        {
            const hkpShape* child = Earlier(in, "translated child");
            // Tested before the downcast, as for the convex transform above.
            if (!hkpIsConvexShapeType(child->getType()))
                Refuse("a convex translate of a shape that is not convex");
            return Keep(new hkpConvexTranslateShape(static_cast<const hkpConvexShape*>(child),
                                                    in.Vector3("shape translation")));
        }
        case kTriangleMesh:
            return ReadMesh(in);
        case kMopp:
        {
            const hkpShape* collection = Earlier(in, "tree collection");
            const hkpShapeType type = collection->getType();
            if (type != hkpShapeType::LIST && type != hkpShapeType::CONVEX_LIST &&
                type != hkpShapeType::TRIANGLE_MESH)
                Refuse("a tree over a shape that is neither a list nor a mesh");
            // Each leaf is 24 bytes, two corners of three floats. Count has checked the total
            // against the bytes left before the vector is sized.
            std::vector<hkAabb> leaves(in.Count(24, kMaxMeshVertices, "tree leaf count"));
            for (hkAabb& leaf : leaves)
            {
                leaf.m_min = in.Vector3("tree leaf");
                leaf.m_max = in.Vector3("tree leaf");
            }
            auto* code = new hkpMoppCode(std::move(leaves));
            auto* tree = Keep(new hkpMoppBvTreeShape(collection, code));
            // The code is not given to the packfile data as the shapes are, so the reader drops
            // its own reference here. This has to follow the tree's construction, as the tree must
            // hold the code by then.
            code->removeReference();
            return tree;
        }
        default:
            Refuse("unknown shape kind " + std::to_string(kind));
        }
    }

    const hkpShape* ReadHeightField(Cursor in)
    {
        hkpSampledHeightFieldBaseCinfo info;
        // Read as signed, so a stored value of 0x80000000 or more turns negative and fails the
        // test for at least two samples.
        info.m_xRes = in.I32("height field x resolution");
        info.m_zRes = in.I32("height field z resolution");
        if (info.m_xRes < 2 || info.m_zRes < 2)
            Refuse("a height field of fewer than two samples a side");
        // Widened before multiplying: 65536 x 65536 is 2^32, which does not fit in 32 bits. The
        // largest square field accepted is 4096 x 4096, exactly kMaxHeightFieldSamples.
        const uint64_t samples = uint64_t(info.m_xRes) * uint64_t(info.m_zRes);
        if (samples > kMaxHeightFieldSamples)
            Refuse("height field samples are larger than the file allows");
        info.m_scale = in.Vector3("height field scale");
        if (!(info.m_scale.x > 0.0f && info.m_scale.y > 0.0f && info.m_scale.z > 0.0f))
            Refuse("a height field scale that is not positive");
        // Numbers compares the sample count with the bytes left before it allocates.
        return Keep(new hkpStorageSampledHeightFieldShape(info, in.Numbers(samples, "height field samples")));
    }

    const hkpShape* ReadMesh(Cursor& in)
    {
        const float radius = in.NonNegative("mesh radius");
        const uint32_t vertexCount = in.Count(12, kMaxMeshVertices, "mesh vertex count");
        const std::vector<hkVector4> vertices = in.Vectors<3>(vertexCount, "mesh vertex");
        // Twelve bytes a triangle, three vertex numbers of four bytes.
        const uint32_t triangleCount = in.Count(12, kMaxMeshVertices, "mesh triangle count");
        if (triangleCount == 0)
            Refuse("a mesh without triangles");
        std::vector<std::array<int32_t, 3>> triangles(triangleCount);
        for (auto& triangle : triangles)
        {
            for (int32_t& index : triangle)
            {
                const uint32_t raw = in.U32("mesh triangle");
                // Compared while still unsigned. A number that passes is below vertexCount, itself
                // at most 2^22, so the cast to int32_t keeps its value. With no vertices at all,
                // the first triangle is refused.
                if (raw >= vertexCount)
                    Refuse("a mesh triangle names a vertex it does not have");
                index = static_cast<int32_t>(raw);
            }
        }
        auto* mesh = Keep(new hkpSimpleMeshShape(vertices, triangles, radius));
        // Meshes of files before the welding data are read as unwelded.
        if (m_minor < kFirstWeldingMinor)
            return mesh;
        const int32_t type = in.I32("welding type");
        // The number is matched against the known types before the cast, so the mesh does not
        // receive an enumerator that does not exist.
        if (type != hkpSimpleMeshShape::WELDING_TYPE_ANTICLOCKWISE &&
            type != hkpSimpleMeshShape::WELDING_TYPE_CLOCKWISE &&
            type != hkpSimpleMeshShape::WELDING_TYPE_TWO_SIDED &&
            type != hkpSimpleMeshShape::WELDING_TYPE_NONE)
            Refuse("unknown welding type");
        mesh->setWeldingType(static_cast<hkpSimpleMeshShape::WeldingType>(type));
        // Sixteen bytes a record: the flags, then the edge angles.
        std::vector<hkpSimpleMeshShape::WeldingInfo> info(in.Count(16, kMaxMeshVertices, "welding count"));
        // An empty list is valid for a mesh of any size; otherwise there must be one record for
        // each triangle.
        if (!info.empty() && info.size() != triangles.size())
            Refuse("welding data for another number of triangles");
        for (hkpSimpleMeshShape::WeldingInfo& record : info)
        {
            record.flags = in.I32("welding flags");
            for (float& angle : record.edgeAngles)
                angle = in.F32("welding angle");
        }
        mesh->setWeldingInfo(std::move(info));
        return mesh;
    }

    // Fills one system in the order of its chunks. Bodies, phantoms and constraints may be
    // interleaved, as long as a constraint comes after the bodies it names.
    hkpPhysicsSystem* ReadSystem(Cursor system)
    {
        auto* out = Keep(new hkpPhysicsSystem());
        uint32_t bodies = 0;
        uint32_t phantoms = 0;
        uint32_t constraints = 0;
        uint32_t tag;
        Cursor chunk;
        while (NextChunk(system, tag, chunk))
        {
            if (tag == kTagBody)
            {
                if (++bodies > kMaxBodiesPerSystem)
                    Refuse("too many bodies in one system");
                // Constraint chunks name bodies by their position in this system, starting at 0,
                // so passing over or reordering a body here would shift what they refer to.
                out->addNewRigidBody(ReadBody(chunk));
            }
            else if (tag == kTagPhantom)
            {
                if (++phantoms > kMaxPhantomsPerSystem)
                    Refuse("too many phantoms in one system");
                out->addPhantom(ReadPhantom(chunk));
            }
            else if (tag == kTagConstraint)
            {
                if (++constraints > kMaxConstraintsPerSystem)
                    Refuse("too many constraints in one system");
                out->addConstraint(ReadConstraint(chunk, *out));
            }
            else
            {
                RefuseMisplaced(tag, "a system");
            }
        }
        return out;
    }

    // A constraint between bodies of the system read before it (or one of them and the world).
    hkpConstraintInstance* ReadConstraint(Cursor in, const hkpPhysicsSystem& system)
    {
        // The list as built so far: after two bodies only 0 and 1 are valid, even if more follow.
        const std::vector<hkpRigidBody*>& bodies = system.getRigidBodies();
        const uint32_t a = in.U32("constraint body");
        const uint32_t b = in.U32("constraint body");
        // Only the second body may be the world. kWorldBody in first place fails the range test
        // like any other number that is too large, and a body cannot be joined to itself.
        if (a >= bodies.size() || (b != kWorldBody && b >= bodies.size()) || a == b)
            Refuse("a constraint names no body of its system");
        const int32_t priority = in.I32("constraint priority");
        if (priority != hkpConstraintInstance::PRIORITY_INVALID &&
            priority != hkpConstraintInstance::PRIORITY_PSI &&
            priority != hkpConstraintInstance::PRIORITY_TOI)
            Refuse("unknown constraint priority");
        // Read here because of its place in the record, but set only once the instance exists.
        const uint64_t userData = in.U64("constraint user data");
        hkpConstraintData* data = ReadConstraintData(in, false);
        // A null second body is how the instance is told that the first is held to the world.
        auto* out =
            Keep(new hkpConstraintInstance(bodies[a], b == kWorldBody ? nullptr : bodies[b], data,
                                           static_cast<hkpConstraintInstance::ConstraintPriority>(priority)));
        out->setUserData(userData);
        return out;
    }

    // Direction numbers within the file's sanity limit but not normalised again, so that a file written
    // back holds the same bytes.
    hkTransform ReadFrame(Cursor& in, const char* what)
    {
        const hkRotation rotation = ReadRotation(in, what);
        return hkTransform(rotation, in.Vector3(what));
    }

    bool ReadSwitch(Cursor& in, const char* what)
    {
        const uint32_t v = in.U32(what);
        if (v > 1)
            Refuse(std::string(what) + " is neither on nor off");
        return v == 1;
    }

    // The motor of a record, or null; the reader's data keeps it.
    hkpConstraintMotor* ReadMotor(Cursor& in)
    {
        const uint32_t kind = in.U32("motor kind");
        // With no motor the record ends at the kind, so nothing more is read.
        if (kind == kNoMotor)
            return nullptr;
        if (kind != kPositionMotor && kind != kVelocityMotor)
            Refuse("unknown motor kind");
        // The forces stand before the fields of the motor kind, so they wait in locals until the
        // motor exists. Finite is used because they may exceed kMaxMagnitude.
        const float minForce = in.Finite("motor force");
        const float maxForce = in.Finite("motor force");
        hkpConstraintMotor* motor = nullptr;
        if (kind == kPositionMotor)
        {
            auto* position = Keep(new hkpPositionConstraintMotor());
            position->m_tau = in.F32("motor tau");
            position->m_damping = in.F32("motor damping");
            position->m_proportionalRecoveryVelocity = in.NonNegative("recovery velocity");
            position->m_constantRecoveryVelocity = in.NonNegative("recovery velocity");
            motor = position;
        }
        else
        {
            auto* velocity = Keep(new hkpVelocityConstraintMotor());
            velocity->m_tau = in.F32("motor tau");
            velocity->m_velocityTarget = in.F32("motor velocity");
            motor = velocity;
        }
        motor->setMinForce(minForce);
        motor->setMaxForce(maxForce);
        return motor;
    }

    // Takes the cursor by reference because a malleable record holds another constraint in the
    // same run of bytes, and the inner call carries on where the outer one stopped. The flag
    // wrapped is true for that inner call. Each kind's fields are read in file order, so moving a
    // setter that contains a read changes what the following fields receive.
    hkpConstraintData* ReadConstraintData(Cursor& in, bool wrapped)
    {
        const uint32_t kind = in.U32("constraint kind");
        switch (kind)
        {
        case kBallAndSocket:
        {
            auto* ball = Keep(new hkpBallAndSocketConstraintData());
            const hkVector4 pivotA = in.Vector3("constraint pivot");
            ball->setInBodySpace(pivotA, in.Vector3("constraint pivot"));
            return ball;
        }
        case kHinge:
        case kLimitedHinge:
        {
            // Both hinge kinds begin with the same four vectors; a plain hinge ends there.
            hkVector4 v[4];
            for (hkVector4& vector : v)
                vector = in.Vector3("hinge frame");
            if (kind == kHinge)
            {
                auto* hinge = Keep(new hkpHingeConstraintData());
                hinge->setStoredFrames(v[0], v[1], v[2], v[3]);
                return hinge;
            }
            auto* limited = Keep(new hkpLimitedHingeConstraintData());
            limited->setStoredFrames(v[0], v[1], v[2], v[3]);
            const bool perpendiculars = ReadSwitch(in, "hinge perpendiculars");
            // Both vectors are read even when the switch is off, as the record holds them either
            // way. Skipping them would shift the fields that follow by 24 bytes.
            const hkVector4 perpendicularA = in.Vector3("hinge perpendicular");
            const hkVector4 perpendicularB = in.Vector3("hinge perpendicular");
            if (perpendiculars)
                limited->setStoredPerpendiculars(perpendicularA, perpendicularB);
            limited->setMinAngularLimit(in.Finite("hinge limit"));
            limited->setMaxAngularLimit(in.Finite("hinge limit"));
            limited->setMotorActive(ReadSwitch(in, "hinge motor switch"));
            limited->setMotorTargetAngle(in.F32("hinge motor target"));
            limited->setMaxMotorForce(in.Finite("hinge motor force"));
            limited->setMotor(ReadMotor(in));
            return limited;
        }
        case kPrismatic:
        {
            auto* prismatic = Keep(new hkpPrismaticConstraintData());
            // The first frame goes into a local so that it is read before the second, which sits
            // in the call.
            const hkTransform frameA = ReadFrame(in, "slider frame");
            prismatic->setFrames(frameA, ReadFrame(in, "slider frame"));
            prismatic->setMinLinearLimit(in.Finite("slider limit"));
            prismatic->setMaxLinearLimit(in.Finite("slider limit"));
            prismatic->setMotorActive(ReadSwitch(in, "slider motor switch"));
            prismatic->setMotor(ReadMotor(in));
            return prismatic;
        }
        case kRagdoll:
        {
            auto* ragdoll = Keep(new hkpRagdollConstraintData());
            hkVector4 v[6];
            for (hkVector4& vector : v)
                vector = in.Vector3("ragdoll frame");
            ragdoll->setStoredFrames(v[0], v[1], v[2], v[3], v[4], v[5]);
            ragdoll->setTwistMinAngularLimit(in.F32("ragdoll limit"));
            ragdoll->setTwistMaxAngularLimit(in.F32("ragdoll limit"));
            ragdoll->setConeAngularLimit(in.F32("ragdoll limit"));
            ragdoll->setPlaneMinAngularLimit(in.F32("ragdoll limit"));
            ragdoll->setPlaneMaxAngularLimit(in.F32("ragdoll limit"));
            ragdoll->setTwistLimitTauFactor(in.NonNegative("ragdoll tau"));
            ragdoll->setConeLimitTauFactor(in.NonNegative("ragdoll tau"));
            ragdoll->setPlaneLimitTauFactor(in.NonNegative("ragdoll tau"));
            ragdoll->setConeLimitStabilization(ReadSwitch(in, "ragdoll stabilisation"));
            ragdoll->setMotorsActive(ReadSwitch(in, "ragdoll motor switch"));
            // Three motor records in a row, each starting with its own kind. One that says
            // kNoMotor takes four bytes and leaves that motor null.
            ragdoll->setTwistMotor(ReadMotor(in));
            ragdoll->setConeMotor(ReadMotor(in));
            ragdoll->setPlaneMotor(ReadMotor(in));
            return ragdoll;
        }
        case kMalleable:
        {
            // Limits the nesting to one level, so the recursion depth does not depend on the file.
            if (wrapped)
                Refuse("a malleable constraint inside another");
            const float strength = in.F32("malleable strength");
            if (strength < 0.0f || strength > 1.0f)
                Refuse("a malleable strength beyond 0 to 1");
            // The inner data passes through Keep in its own call, so the packfile data holds both
            // it and its wrapper.
            auto* malleable = Keep(new hkpMalleableConstraintData(ReadConstraintData(in, true)));
            malleable->setStrength(strength);
            return malleable;
        }
        default:
            Refuse("unknown constraint kind");
        }
    }

    // A record chunk, then its properties: the shape shared by bodies and phantoms.
    template <typename Object, typename ReadRecord>
    Object* ReadWorldObject(Cursor object, uint32_t recordTag, const char* what, ReadRecord readRecord)
    {
        // Null until the record chunk has been read. That one pointer serves to refuse a second
        // record, properties that come too early and an object with no record.
        Object* out = nullptr;
        uint32_t tag;
        Cursor chunk;
        while (NextChunk(object, tag, chunk))
        {
            if (tag == recordTag)
            {
                if (out != nullptr)
                    Refuse(std::string(what) + " with two records");
                out = readRecord(chunk);
            }
            else if (tag == kTagProperties)
            {
                if (out == nullptr)
                    Refuse(std::string(what) + "'s properties come before its record");
                // Twelve bytes a property: a 4-byte key and an 8-byte value. Several property
                // chunks are accepted, and each adds to the object.
                const uint32_t count = chunk.Count(12, kMaxProperties, "property count");
                for (uint32_t i = 0; i < count; ++i)
                {
                    const uint32_t key = chunk.U32("property key");
                    out->addProperty(key, chunk.U64("property value"));
                }
            }
            else
            {
                RefuseMisplaced(tag, what);
            }
        }
        if (out == nullptr)
            Refuse(std::string(what) + " without its record");
        return out;
    }

    hkpPhantom* ReadPhantom(Cursor phantom)
    {
        return ReadWorldObject<hkpPhantom>(phantom, kTagPhantomData, "a phantom",
                                           [this](Cursor in) { return ReadPhantomData(in); });
    }

    hkpPhantom* ReadPhantomData(Cursor in)
    {
        // The kind and the filter info are common to all phantoms. An AABB phantom then has just
        // its box, while the shape phantoms have a shape number, a rotation and a position.
        const uint32_t kind = in.U32("phantom kind");
        const uint32_t info = in.U32("phantom filter info");
        if (kind == kAabbPhantom)
        {
            hkAabb box;
            box.m_min = in.Vector3("phantom box");
            box.m_max = in.Vector3("phantom box");
            return Keep(new hkpAabbPhantom(box, info));
        }
        if (kind != kSimpleShapePhantom && kind != kCachingShapePhantom)
            Refuse("unknown phantom kind");
        const uint32_t index = in.U32("phantom shape");
        // kNoShape is tested first because Use would refuse it as out of range.
        const hkpShape* shape = index == kNoShape ? nullptr : Use(index, "phantom shape");
        const hkRotation rotation = ReadRotation(in, "phantom rotation");
        const hkTransform placement(rotation, in.Vector3("phantom position"));
        if (kind == kSimpleShapePhantom)
            return Keep(new hkpSimpleShapePhantom(shape, placement, info));
        return Keep(new hkpCachingShapePhantom(shape, placement, info));
    }

    hkpRigidBody* ReadBody(Cursor body)
    {
        return ReadWorldObject<hkpRigidBody>(body, kTagBodyData, "a body",
                                             [this](Cursor in) { return ReadBodyData(in); });
    }

    hkpRigidBody* ReadBodyData(Cursor in)
    {
        // The fields below add up to exactly 120 bytes, from the shape number to the last velocity
        // limit, so a short record is refused before it is read in part. A longer one passes, and
        // its extra bytes are ignored.
        if (in.Left() < kBodyDataSize)
            Refuse("a body record is too short");
        hkpRigidBodyCinfo info;
        const uint32_t shape = in.U32("body shape");
        if (shape != kNoShape)
            info.m_shape = Use(shape, "body shape");
        const hkRotation rotation = ReadRotation(in, "body rotation");
        const hkTransform placement(rotation, in.Vector3("body position"));
        const int32_t motion = in.I32("motion type");
        // Relies on the accepted motion types lying between these two enumerators; a type added
        // outside that range would be refused. The quality check below works the same way.
        if (motion < hkpMotion::MOTION_DYNAMIC || motion > hkpMotion::MOTION_FIXED)
            Refuse("unknown motion type");
        info.m_motionType = static_cast<hkpMotion::MotionType>(motion);
        const int32_t quality = in.I32("quality");
        if (quality < HK_COLLIDABLE_QUALITY_INVALID || quality > HK_COLLIDABLE_QUALITY_KEYFRAMED_REPORTING)
            Refuse("unknown quality");
        info.m_qualityType = static_cast<hkpCollidableQualityType>(quality);
        info.m_collisionFilterInfo = in.U32("filter info");
        info.m_mass = in.NonNegative("mass");
        const float ix = in.Finite("inertia");
        const float iy = in.Finite("inertia");
        info.m_inertiaDiagonal = hkVector4(ix, iy, in.Finite("inertia"));
        info.m_centerOfMass = in.Vector3("centre of mass");
        info.m_friction = in.NonNegative("friction");
        info.m_restitution = in.NonNegative("restitution");
        info.m_linearDamping = in.NonNegative("linear damping");
        info.m_angularDamping = in.NonNegative("angular damping");
        info.m_gravityFactor = in.F32("gravity factor");
        info.m_maxLinearVelocity = in.NonNegative("velocity limit");
        info.m_maxAngularVelocity = in.NonNegative("velocity limit");
        // The placement was not put into the construction info, so the body does not have it until
        // the transform is set below.
        auto* out = Keep(new hkpRigidBody(info));
        // The matrix as written, so the body sits exactly where it was saved.
        out->setTransform(placement);
        return out;
    }

    // Borrowed: the caller keeps the data alive during the read and decides afterwards whether to
    // keep or release it.
    hkPackfileData& m_data;
    uint16_t m_minor;
    // The shapes of the current physics data by their file number. The pointers carry no reference
    // of their own; m_data holds the objects.
    std::vector<const hkpShape*> m_shapes;
};
} // namespace

hkBinaryPackfileReader::~hkBinaryPackfileReader()
{
    if (m_data != nullptr)
        m_data->removeReference();
}

hkReferencedObject* hkBinaryPackfileReader::getContents(const char* className) const
{
    // Null before a load, after a failed one, for a file without a root, and when the class text
    // in the file differs from className. No reference is added, so the pointer depends on the
    // data this reader holds until its destruction or next load.
    return m_contents != nullptr && m_contentsClass == className ? m_contents : nullptr;
}

bool hkBinaryPackfileReader::loadEntireFile(const hkMemoryStreamReader& stream)
{
    // Results of an earlier load go first, so a failed load leaves the reader empty rather than
    // with the old contents. Pointers got from getContents before this call must not be relied on
    // after it.
    if (m_data != nullptr)
        m_data->removeReference();
    m_data = nullptr;
    m_contents = nullptr;
    m_contentsClass.clear();
    m_error.clear();
    if (!stream.isOk())
    {
        m_error = "no bytes";
        return false;
    }
    // Kept in a local until the whole file is accepted, so m_data stays null on failure and the
    // destructor does not release the same data a second time.
    auto* data = new hkPackfileData();
    try
    {
        Cursor file(stream.getData(), stream.getSize());
        // Take refuses a file shorter than the magic before memcmp touches its bytes.
        Cursor magic = file.Take(sizeof(kMagic), "header");
        if (std::memcmp(magic.Data(), kMagic, sizeof(kMagic)) != 0)
            Refuse("not a physics file");
        const uint16_t major = file.U16("header");
        // A higher minor version than kMinorVersion is not refused; chunk kinds it may have added
        // are passed over as unknown. Only the major version has to match.
        m_minorVersion = file.U16("header");
        const uint32_t length = file.U32("header");
        if (major != kMajorVersion)
            Refuse("major version " + std::to_string(major) + " is not " + std::to_string(kMajorVersion));
        // The length in the header counts the whole file, the header included, so a truncated or
        // extended file ends here, before objects are built.
        if (length != stream.getSize())
            Refuse("the file is " + std::to_string(stream.getSize()) + " bytes, its header says " +
                   std::to_string(length));
        FileReader reader(*data, m_minorVersion);
        bool rootRead = false;
        uint32_t tag;
        Cursor chunk;
        while (NextChunk(file, tag, chunk))
        {
            // The class text may stand before or after the root, and a later one replaces it. A
            // file without a root still loads, with null contents.
            if (tag == kTagClass)
                m_contentsClass = ReadText(chunk, "contents class");
            else if (tag == kTagRoot)
            {
                if (rootRead)
                    Refuse("two root containers");
                rootRead = true;
                m_contents = reader.ReadRoot(chunk);
            }
            else
            {
                RefuseMisplaced(tag, "the file");
            }
        }
    }
    catch (const Refusal& refusal)
    {
        // One release lets go of the objects built so far, since they were handed to data as they
        // were made. m_contents may already point at one of them, so it has to be cleared as well.
        data->removeReference();
        m_contents = nullptr;
        m_contentsClass.clear();
        m_error = refusal.reason;
        return false;
    }
    // Takes over the one reference that came with new; the destructor or the next load gives it
    // back.
    m_data = data;
    return true;
}
