/*
 * Presents a database design as a public brick whose parts live in one of two states. A part
 * without a scenePart answers from its own arrays; once scenePart is set, the scene part's arrays
 * and primitive elements take over and the own ones are no longer read. Readers choose the side
 * through Materials(), Decorations() or a scenePart test, and the material and decoration setters
 * write to the same side. Edits of a scene part run inside its scene's update bracket, and a
 * change of look ends by zeroing the property identifier. Part indices are not range-checked, so
 * callers must pass valid ones.
 */
#include "bricklib/QVBrickImplementation.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/BrickDatabase.h"
#include "bricklib/QVBrickGroupImplementation.h"
#include "bricklib/QVDBSBrick.h"
#include "bricklib/QVDBSBrickGroup.h"
#include "bricklib/QVDBSPart.h"
#include "bricklib/QVDBSPrimitiveElement.h"
#include "bricklib/Scene.h"

namespace BRIK
{
namespace
{

// Runs an edit of a scene part inside an update bracket of its scene (when it is in one), so the scene's
// observers hear of it when the outermost bracket closes.
template <class Edit> void InSceneBracket(BRIK::Part& scenePart, Edit edit)
{
    // Fetched once, so that BeginUpdate and EndUpdate reach the same scene whatever the edit does
    // to the part.
    Scene* scene = scenePart.GetScene();
    if (scene)
        scene->BeginUpdate();
    edit();
    if (scene)
        scene->EndUpdate();
}

} // namespace

uint32_t QVBrickImplementation::Part::GetNumberOfSurfaces()
{
    // The material array sets the surface count; the decoration array may be shorter.
    return static_cast<uint32_t>(Materials().size());
}

uint32_t QVBrickImplementation::Part::GetMaterial(uint32_t surface)
{
    const BasicArray<uint32_t>& effective = Materials();
    // A material of 0 means "same as surface 0": with {21, 0, 5}, surface 1 reads 21. The array
    // must hold at least one entry and surface must be within it.
    return effective[surface] != 0 ? effective[surface] : effective[0];
}

uint32_t QVBrickImplementation::Part::GetDecoration(uint32_t surface)
{
    const BasicArray<uint32_t>& effective = Decorations();
    // Decorations grow only as they are set, so a surface past the end simply has none and reads
    // as 0.
    return surface < effective.size() ? effective[surface] : 0;
}

const BasicArray<uint32_t>& QVBrickImplementation::Part::Materials() const
{
    return scenePart ? scenePart->materials : materials;
}

const BasicArray<uint32_t>& QVBrickImplementation::Part::Decorations() const
{
    return scenePart ? scenePart->decorations : decorations;
}

uint32_t QVBrickImplementation::Part::GetNumberOfBones() const
{
    return static_cast<uint32_t>(scenePart ? scenePart->primitiveElements.size() : transformations.size());
}

// A standalone part returns its stored matrix, a placed one the element's current world transform.
// The bone must be below GetNumberOfBones(); a null element in a scene part gives the identity.
void QVBrickImplementation::Part::GetTransformation(uint32_t bone, Matrix3D& out) const
{
    if (!scenePart)
    {
        out = transformations[bone];
        return;
    }
    const RefPointer<PrimitiveElement>& element = scenePart->primitiveElements[bone];
    if (element)
        element->GetWorldTransform(out);
    else
        out.SetIdentity();
}

QVBrickImplementation::~QVBrickImplementation()
{
    // Scene objects can outlive this brick, so back pointers that still name it are cleared, or
    // they would lead to a destroyed object. One that names another brick is left alone.
    if (auto* wrapped = dynamic_cast<QVDBSBrick*>(sceneBrick.Get()); wrapped && wrapped->publicBrick == this)
        wrapped->publicBrick = nullptr;
    for (const RefPointer<Part>& part : parts)
    {
        auto* wrapped = dynamic_cast<QVDBSPart*>(part->scenePart.Get());
        // Skips the part's primitive elements too when the scene part belongs to another public
        // brick.
        if (!wrapped || wrapped->publicBrick != this)
            continue;
        wrapped->publicBrick = nullptr;
        for (const RefPointer<PrimitiveElement>& element : wrapped->primitiveElements)
            if (auto* placed = dynamic_cast<QVDBSPrimitiveElement*>(element.Get());
                placed && placed->publicBrick == this)
                placed->publicBrick = nullptr;
    }
}

// Returns null for a null database, an unknown design or a design with one part whose primitive is
// missing; a half-built brick is released on that return and never handed out.
RefPointer<QVBrickImplementation> QVBrickImplementation::CreateFromDatabase(BrickDatabase* database,
                                                                            uint32_t designID)
{
    const BrickDatabase::Brick* assembly = database ? database->GetBrick(designID) : nullptr;
    if (!assembly)
        return nullptr;
    RefPointer<QVBrickImplementation> brick(new QVBrickImplementation(database));
    brick->designID = designID;
    for (const BrickDatabase::Part& entry : assembly->parts)
    {
        const Primitive* primitive = database->GetPrimitive(entry.designID);
        if (!primitive)
            return nullptr;
        RefPointer<Part> part(new Part());
        part->designID = entry.designID;
        // At least one entry is needed because GetMaterial falls back to entry 0: a faceCount of 0
        // gives {0}, a faceCount of 3 gives {0, 0, 0}.
        part->materials.assign(primitive->faceCount == 0 ? 1 : primitive->faceCount, 0u);
        part->transformations = entry.transformations;
        brick->parts.push_back(part);
    }
    return brick;
}

// A placed part asks its scene element. A standalone part takes the primitive's box for that bone
// as the database has it, without applying the part's transformation. Only the standalone path
// turns a bone index past the end into an empty box.
void QVBrickImplementation::GetBoundingBox(uint32_t part, uint32_t bone, BoundingBox& out)
{
    const Part& own = *parts[part];
    if (own.scenePart)
    {
        if (const RefPointer<PrimitiveElement>& element = own.scenePart->primitiveElements[bone])
            element->GetBoundingBox(out, false);
        else
            out.SetEmpty();
        return;
    }
    const Primitive* primitive = database ? database->GetPrimitive(own.designID) : nullptr;
    if (!primitive || bone >= primitive->bones.size())
    {
        out.SetEmpty();
        return;
    }
    const PrimitiveBox& b = primitive->bones[bone].bounding;
    out = BoundingBox(b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ);
}

// The result comes from the string kept in the database record, so it is good only as long as that
// record. A null key or an unknown key gives null.
const char16_t* QVBrickImplementation::GetAnnotation(const char16_t* key)
{
    const BrickDatabase::Brick* record = database && key ? database->GetBrick(designID) : nullptr;
    if (!record)
        return nullptr;
    auto it = record->annotations.find(String(key));
    return it == record->annotations.end() ? nullptr : it->second.GetBuffer();
}

// A surface past the end changes no material, yet the identifier is still reset and the result is
// still 0.
int32_t QVBrickImplementation::SetMaterial(uint32_t part, uint32_t surface, uint32_t material)
{
    Part& own = *parts[part];
    if (own.scenePart)
    {
        if (surface < own.scenePart->materials.size())
            InSceneBracket(*own.scenePart, [&] { own.scenePart->SetMaterial(surface, material); });
    }
    else if (surface < own.materials.size())
        own.materials[surface] = material;
    ResetPropertyIdentifier();
    return 0;
}

void QVBrickImplementation::SetDecoration(uint32_t part, uint32_t surface, uint32_t decoration)
{
    Part& own = *parts[part];
    if (own.scenePart)
    {
        BRIK::Part& scenePart = *own.scenePart;
        // The scene part grows its decorations to the design's surface count, and no further.
        const size_t room = std::max<size_t>(scenePart.decorations.size(), scenePart.definition->faceCount);
        // The larger of the two sizes keeps entries beyond faceCount writable: with 5 decorations
        // and a faceCount of 4, surface 4 is accepted and surface 5 ignored.
        if (surface < room)
            InSceneBracket(scenePart, [&] { scenePart.SetDecoration(surface, decoration); });
    }
    else
    {
        // A standalone part has no upper limit: setting surface 2 on an empty array makes it {0,
        // 0, decoration}.
        if (surface >= own.decorations.size())
            own.decorations.resize(static_cast<size_t>(surface) + 1, 0u);
        own.decorations[surface] = decoration;
    }
    ResetPropertyIdentifier();
}

void QVBrickImplementation::CopyMaterialsAndDecorations(QVBrick* source)
{
    QVBrickImplementation* from = ImplementationOf(source);
    if (!from)
        return;
    // Parts are paired by index and the surplus on either side is left alone: 3 parts against 5
    // copies the first 3.
    const size_t count = std::min(parts.size(), from->parts.size());
    for (size_t i = 0; i < count; ++i)
    {
        // Copies first: the source may be this brick or share its scene part's arrays.
        BasicArray<uint32_t> newMaterials = from->parts[i]->Materials();
        const BasicArray<uint32_t> newDecorations = from->parts[i]->Decorations();
        Part& own = *parts[i];
        if (own.scenePart)
        {
            // Two source materials {a, b} on a scene part with 4 surfaces become {a, b, 0, 0}, and
            // GetMaterial then shows a on the last two. Both setters share one bracket, so
            // observers see a single update.
            BRIK::Part& scenePart = *own.scenePart;
            // The scene part reads one entry per surface of its own.
            newMaterials.resize(scenePart.materials.size(), 0u);
            InSceneBracket(scenePart,
                           [&]
                           {
                               scenePart.SetMaterials(newMaterials);
                               scenePart.SetDecorations(newDecorations);
                           });
        }
        else
        {
            // A standalone part takes over the source's array lengths as well, so its surface
            // count can change here.
            own.materials = newMaterials;
            own.decorations = newDecorations;
        }
    }
    ResetPropertyIdentifier();
}

// Null for a standalone part, an ungrouped one or a group of another type. Otherwise a reference
// is added for the caller, who must release it.
QVBrickGroup* QVBrickImplementation::GetPartGroup(uint32_t part)
{
    const Part& own = *parts[part];
    if (!own.scenePart)
        return nullptr;
    auto* group = dynamic_cast<QVDBSBrickGroup*>(own.scenePart->group);
    return group ? AddRefFor<QVBrickGroup>(group->publicGroup) : nullptr;
}

void QVBrickImplementation::SetPartGroup(uint32_t part, QVBrickGroup* group)
{
    const Part& own = *parts[part];
    if (!own.scenePart)
        return;
    // The cast is unchecked, so group must be a QVBrickGroupImplementation or null; null takes the
    // part out of its group. Standalone parts were left above and cannot join one.
    auto* handle = static_cast<QVBrickGroupImplementation*>(group);
    own.scenePart->SetGroup(handle ? handle->group.Get() : nullptr);
}

QVBrick* QVBrickImplementation::Clone()
{
    return CloneBrick().Detach();
}

// The clone is standalone even when this brick is placed: it reads the effective arrays and the
// bones' current transformations, and gets no scenePart. Parts keep their order, and the property
// identifier is not carried over.
RefPointer<QVBrickImplementation> QVBrickImplementation::CloneBrick()
{
    RefPointer<QVBrickImplementation> clone(new QVBrickImplementation(database));
    clone->designID = designID;
    clone->parts.reserve(parts.size());
    for (const RefPointer<Part>& part : parts)
    {
        RefPointer<Part> copy(new Part());
        copy->designID = part->designID;
        copy->materials = part->Materials();
        copy->decorations = part->Decorations();
        copy->transformations.resize(part->GetNumberOfBones());
        for (uint32_t bone = 0; bone < copy->transformations.size(); ++bone)
            part->GetTransformation(bone, copy->transformations[bone]);
        clone->parts.push_back(copy);
    }
    return clone;
}

void QVBrickImplementation::ResetPropertyIdentifier()
{
    // The identifier object is kept and only its value is zeroed, so holders of the same object
    // see the reset.
    if (propertyIdentifier)
        propertyIdentifier->value = 0;
}

} // namespace BRIK
