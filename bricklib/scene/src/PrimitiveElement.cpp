/*
 * Turns one bone of a primitive into a placed element with collision shapes, its own connection
 * fields and connections to other elements. The constructor lists the bone's plain volumes first
 * and the shapes of each knob after them, and notes the list positions in knobVolumes. Those
 * positions serve as shape numbers in the physics element: SwitchKnobVolumes uses them to take
 * connected knobs out of collision, and FindKnobFeature uses them to get from a shape back to its
 * grid cell. World transforms are put together from the rigid element down to the bone.
 */
#include "bricklib/PrimitiveElement.h"

#include "bricklib/BrickConnect.h"
#include "bricklib/BrickPhysics.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/PhysicsGeometryPlacement.h"
#include "bricklib/PrimitiveConnectionInfo.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"

#include "BoneBox.h"

#include <numbers>

namespace BRIK
{

namespace
{

// The y position of a knob's shapes in the frame of its field.
constexpr float kKnobHeight = 0.088f;
// Distance from the knob's centre to a wall shape, along x or z.
constexpr float kWallOffset = 0.19f;

bool CarriesKnob(int8_t kind)
{
    return kind >= 0 && kind <= 3;
}

// The knob field of a bone's field list, or null for every other field.
const ConnectionFieldPlanar* KnobField(const ConnectionField* field)
{
    // The family is checked before the cast, which is valid only for planar fields.
    if (field->GetFamily() != ConnectionFieldFamily::Planar)
        return nullptr;
    const auto* planar = static_cast<const ConnectionFieldPlanar*>(field);
    return planar->IsKnobSide() ? planar : nullptr;
}

// The placements of one knob cell's volume, in the knob field's frame.
uint32_t KnobShapeCount(uint32_t flags)
{
    // The order of the tests matches the shape lists in the constructor, where bit 4 wins over bit
    // 8: flags of 12 give four shapes. The result only sizes a reserve.
    if (flags & 4)
        return 4;
    if (flags & 8)
        return 3;
    return 1;
}

Matrix3D Wall(float x, float y, float z, bool turned)
{
    Matrix3D local = turned ? Matrix3D::RotationY(std::numbers::pi_v<float> / 2.0f) : Matrix3D();
    // Set after the rotation, so the position itself is not turned.
    local.SetTranslation(Vector3(x, y, z));
    return local;
}

template <class Visit> void ForEachKnobCell(const ConnectionFieldPlanar& field, Visit visit)
{
    const uint32_t columns = field.GetWidth();
    const uint32_t rows = field.GetHeight();
    const ConnectionPointArray& points = field.GetPoints();
    // Knobs sit at odd rows and columns of a grid whose rows are columns + 1 points long. With
    // width 4 and height 2, the cells visited are 5 * 1 + 1 = 6 and 5 * 1 + 3 = 8.
    for (uint32_t row = 1; row < rows; row += 2)
        for (uint32_t column = 1; column < columns; column += 2)
        {
            const uint32_t cell = (columns + 1) * row + column;
            // A point array shorter than the grid simply yields fewer knobs.
            if (cell < points.size() && CarriesKnob(points[cell].kind))
                visit(row, column, points[cell]);
        }
}

} // namespace

PrimitiveElement::PrimitiveElement(Primitive* primitive_, uint32_t index_, const Matrix3D& transform_,
                                   BrickPhysics* brickPhysics, BrickConnect* brickConnect)
    : transform(transform_), index(index_), primitive(primitive_)
{
    // The sphere encloses the box of the whole primitive, not only that of this bone.
    const PrimitiveBox& b = primitive->bounding;
    boundingSphere = Sphere::FromBox(BoundingBox(b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ));
    const Primitive::Bone& bone = primitive->bones[index];

    BasicArray<PhysicsGeometryPlacement> placements;
    // The shapes are counted ahead so that the list is allocated once.
    uint32_t count = GetCollisionShapeCount();
    for (const RefPointer<ConnectionField>& field : bone.connectionFields)
        if (const ConnectionFieldPlanar* knobs = KnobField(field.Get()))
            ForEachKnobCell(*knobs, [&count](uint32_t, uint32_t, const ConnectionPoint& point)
                            { count += KnobShapeCount(point.flags); });
    placements.reserve(count);

    // Plain volumes take the first shape numbers, 0 to GetCollisionShapeCount() - 1, and knob
    // shapes follow. Both places must accept the same volume types.
    for (const Primitive::CollisionVolume& volume : bone.collisionVolumes)
    {
        PhysicsGeometry* geometry = nullptr;
        if (volume.type == 0)
            geometry = brickConnect ? brickConnect->GetBoxGeometry(volume.size) : nullptr;
        else if (volume.type == 1)
            geometry = brickConnect ? brickConnect->GetSphereGeometry(volume.size.x) : nullptr;
        else
            continue;
        // A null geometry still takes its place in the list, so the numbering is the same with and
        // without brickConnect.
        placements.push_back(PhysicsGeometryPlacement{geometry, volume.transformation});
    }

    for (const RefPointer<ConnectionField>& definition : bone.connectionFields)
    {
        // The element works on clones, because the context set here and the knob states applied
        // later belong to this element and not to the shared definition.
        RefPointer<ConnectionField> field(definition->Clone());
        if (!field)
            continue;
        field->SetContext(this);
        connectionFields.push_back(field);
        const ConnectionFieldPlanar* knobs = KnobField(field.Get());
        if (!knobs)
            continue;
        KnobVolumeArray array;
        // The clone is the key that FindKnobVolumes compares with; the definition's field would
        // not be found.
        array.field = field.Get();
        // One record for each odd row and column: width 4 and height 4 give 2 * 2 = 4 records.
        array.volumes.resize((knobs->GetHeight() / 2) * (knobs->GetWidth() / 2));
        const Matrix3D& frame = field->GetTransformation();
        PhysicsGeometry* boxA = brickConnect ? brickConnect->GetStandardBoxA() : nullptr;
        PhysicsGeometry* boxB = brickConnect ? brickConnect->GetStandardBoxB() : nullptr;
        ForEachKnobCell(
            *knobs,
            [&](uint32_t row, uint32_t column, const ConnectionPoint& point)
            {
                // Must agree with KnobVolumeIndex. With width 4, row 3 and column 1 give 2 * 1 + 0
                // = 2.
                KnobVolume& volume = array.volumes[(knobs->GetWidth() / 2) * (row / 2) + column / 2];
                // A grid step is 0.4, and neighbouring knobs are two steps apart, so their centres
                // lie 0.8 apart.
                const float x = 0.4f * static_cast<float>(column);
                const float z = 0.4f * static_cast<float>(row);
                const float y = kKnobHeight;
                BasicArray<Pair<PhysicsGeometry*, Matrix3D>> shapes;
                // Bit 4 puts walls on all four sides, bit 8 leaves out the one towards positive z,
                // and bit 16 keeps only the one towards negative x. With none of these bits, a
                // single box stands at the centre.
                if (point.flags & 4)
                    shapes = {{boxB, Wall(x + kWallOffset, y, z, false)},
                              {boxB, Wall(x - kWallOffset, y, z, false)},
                              {boxB, Wall(x, y, z + kWallOffset, true)},
                              {boxB, Wall(x, y, z - kWallOffset, true)}};
                else if (point.flags & 8)
                    shapes = {{boxB, Wall(x + kWallOffset, y, z, false)},
                              {boxB, Wall(x - kWallOffset, y, z, false)},
                              {boxB, Wall(x, y, z - kWallOffset, true)}};
                else if (point.flags & 16)
                    shapes = {{boxB, Wall(x - kWallOffset, y, z, false)}};
                else
                    shapes = {{boxA, Wall(x, y, z, false)}};
                for (size_t i = 0; i < shapes.size(); ++i)
                {
                    // The size before the push is the number the new shape is about to get.
                    volume.shapes[i] = static_cast<int32_t>(placements.size());
                    placements.push_back(PhysicsGeometryPlacement{shapes[i].first, frame * shapes[i].second});
                }
            });
        knobVolumes.push_back(std::move(array));
    }

    if (brickPhysics)
    {
        physicsElement =
            brickPhysics->CreatePrimitiveElement(placements.data(), static_cast<uint32_t>(placements.size()));
        if (physicsElement)
        {
            physicsElement->Release(); // the creation reference is the pointer's own
            // Stored as exactly the pointer type that FromPhysics casts back to.
            physicsElement->SetUserData(static_cast<PrimitiveElement*>(this));
        }
    }
}

PrimitiveElement::~PrimitiveElement() = default;

void PrimitiveElement::GetBoundingBox(BoundingBox& out, bool)
{
    out = BoneBox(*this);
}

Scene* PrimitiveElement::GetScene()
{
    return primitiveRigidElement ? primitiveRigidElement->GetScene() : nullptr;
}

void PrimitiveElement::GetWorldTransform(Matrix3D& out) const
{
    // Without a primitive rigid element, the element's own transform already counts as its world
    // transform.
    if (!primitiveRigidElement)
    {
        out = transform;
        return;
    }
    if (primitiveRigidElement->rigidElement)
        primitiveRigidElement->rigidElement->GetWorldTransform(out);
    else
        out.SetIdentity();
    // The factors run from the outside in: rigid element, primitive rigid element, then this
    // element. Swapping them would apply the inner placements in the wrong coordinates.
    out *= primitiveRigidElement->transformation;
    out *= transform;
}

bool PrimitiveElement::IsInSameRigidElement(const ConnectionFieldContext& other) const
{
    const auto* element = dynamic_cast<const PrimitiveElement*>(&other);
    if (!element || !primitiveRigidElement || !element->primitiveRigidElement)
        return false;
    return primitiveRigidElement->rigidElement == element->primitiveRigidElement->rigidElement;
}

void PrimitiveElement::FinalRelease()
{
    connectionFields.clear();
    connections.clear();
}

void PrimitiveElement::SetPart(Part* newPart)
{
    if (newPart == part)
        return;
    // The old part's slot may hold the last reference to this element.
    const RefPointer<PrimitiveElement> hold(this);
    Part* oldPart = part;
    // The new part takes the element before the old slot is emptied, and part still names the old
    // part until both calls are done.
    if (newPart)
        newPart->SetPrimitiveElement(this);
    if (oldPart)
        oldPart->ClearPrimitiveElement(this);
    part = newPart;
}

int32_t PrimitiveElement::KnobVolumeIndex(uint32_t columns, uint32_t cellIndex)
{
    // Undoes the grid numbering: with 4 columns, cell 16 is row 3 and column 1, which gives record
    // 2 * 1 + 0 = 2.
    const uint32_t row = cellIndex / (columns + 1);
    const uint32_t column = cellIndex % (columns + 1);
    return static_cast<int32_t>((columns / 2) * (row / 2) + column / 2);
}

const PrimitiveElement::KnobVolumeArray* PrimitiveElement::FindKnobVolumes(const ConnectionField* field) const
{
    for (const KnobVolumeArray& array : knobVolumes)
        if (array.field == field)
            return &array;
    return nullptr;
}

bool PrimitiveElement::FindKnobFeature(uint32_t shapeIndex, ConnectionField*& field,
                                       uint32_t& featureIndex) const
{
    for (const KnobVolumeArray& array : knobVolumes)
        for (size_t k = 0; k < array.volumes.size(); ++k)
            for (int32_t shape : array.volumes[k].shapes)
            {
                // Shapes are filled in from the front, so the first unused entry ends the list.
                if (shape == kUnusedShape)
                    break;
                if (static_cast<uint32_t>(shape) != shapeIndex)
                    continue;
                const uint32_t columns = static_cast<const ConnectionFieldPlanar*>(array.field)->GetWidth();
                const uint32_t perRow = columns / 2;
                // Keeps the divisions below from dividing by zero.
                if (perRow == 0)
                    return false;
                const uint32_t knob = static_cast<uint32_t>(k);
                // The reverse of KnobVolumeIndex: with 4 columns, record 2 gives column 1 and row
                // 3, so the feature is 3 * 5 + 1 = 16.
                const uint32_t column = 2 * (knob % perRow) + 1;
                const uint32_t row = 2 * (knob / perRow) + 1;
                field = array.field;
                featureIndex = row * (columns + 1) + column;
                return true;
            }
    return false;
}

uint32_t PrimitiveElement::GetCollisionShapeCount() const
{
    uint32_t count = 0;
    for (const Primitive::CollisionVolume& volume : primitive->bones[index].collisionVolumes)
        count += (volume.type == 0 || volume.type == 1) ? 1 : 0;
    return count;
}

PrimitiveElement* PrimitiveElement::FromPhysics(PhysicsPrimitiveElement* shape)
{
    return shape ? static_cast<PrimitiveElement*>(shape->GetUserData()) : nullptr;
}

void PrimitiveElement::SwitchKnobVolumes(const ConnectionField* ownField, const ConnectionField* otherField,
                                         const PointPairList& pairs, PrimitiveElement* other, bool on)
{
    if (ownField->GetFamily() != ConnectionFieldFamily::Planar)
        return;
    const bool ownKnobs = static_cast<const ConnectionFieldPlanar*>(ownField)->IsKnobSide();
    // The knobs may be on either element. The side that has them owns the shapes, and its cells
    // are the first or second halves of the pairs accordingly.
    PrimitiveElement* side = ownKnobs ? this : other;
    const ConnectionField* field = ownKnobs ? ownField : otherField;
    const KnobVolumeArray* array = side->FindKnobVolumes(field);
    if (!array || !side->physicsElement)
        return;
    // Knob volumes are recorded only for planar knob fields, so a field that was found can be
    // cast, even if it came from the other element.
    const auto* planar = static_cast<const ConnectionFieldPlanar*>(field);
    const ConnectionPointArray& points = planar->GetPoints();
    for (const PointPair& pair : pairs)
    {
        const uint32_t cell = ownKnobs ? pair.first : pair.second;
        // Pairs may name cells that carry no knob and so have no shapes to switch.
        if (cell >= points.size() || !CarriesKnob(points[cell].kind))
            continue;
        const int32_t record = KnobVolumeIndex(planar->GetWidth(), cell);
        if (record < 0 || static_cast<size_t>(record) >= array->volumes.size())
            continue;
        for (int32_t shape : array->volumes[static_cast<size_t>(record)].shapes)
        {
            if (shape == kUnusedShape)
                break;
            if (on)
                side->physicsElement->IncludeGeometry(static_cast<uint32_t>(shape));
            else
                side->physicsElement->ExcludeGeometry(static_cast<uint32_t>(shape));
        }
    }
}

bool PrimitiveElement::ConnectTo(const PrimitiveConnectionInfo& info, PrimitiveElement* other,
                                 PrimitiveConnection*& connection)
{
    JointDescription attributes;
    // Runs first because it fills the attributes used below and stored with the field pair.
    info.fieldA->Connect(*info.fieldB, info.pairs, attributes);
    if (attributes.pairShapes && physicsElement && other->physicsElement)
        physicsElement->AddIgnoredPartner(other->physicsElement.Get());
    // The knob shapes of the connected cells are taken out of collision here, on whichever element
    // has them.
    SwitchKnobVolumes(info.fieldA, info.fieldB, info.pairs, other, false);
    auto it = connections.find(other);
    if (it == connections.end())
    {
        // The constructor files the new connection in the maps of both elements, so it is not
        // stored again here.
        connection = new PrimitiveConnection(info, attributes);
        return true;
    }
    connection = it->second.Get();
    // An existing connection reports true only if the extra pair changed its joint type, while a
    // new one always does.
    return connection->AddFieldPair(info, attributes);
}

void PrimitiveElement::SetMaterialMask(const Part::ChangeMask& mask)
{
    KnobStateTable table;
    // The table keeps the order of the mask, so entry i still stands for material entry i when the
    // fields read it.
    table.reserve(mask.size());
    for (const Pair<bool, uint8_t>& entry : mask)
        table.push_back(KnobStateEntry{static_cast<uint8_t>(entry.first ? 1 : 0), entry.second});
    for (const RefPointer<ConnectionField>& field : connectionFields)
        field->ApplyKnobStates(table);
}

} // namespace BRIK
