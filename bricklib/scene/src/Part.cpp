/*
 * Keeps a part's element slots, one for each bone of its definition, with its surface materials
 * and decorations, and moves the part between bricks and groups. Material changes run through
 * AssignMaterial, which follows the definition's redirect table, and SetMaterialEntry, which
 * writes the value and marks the mask where transparency flips. HandOnMask then gives the elements
 * the finished mask once, after all the writes.
 */
#include "bricklib/Part.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/Brick.h"
#include "bricklib/BrickDatabase.h"
#include "bricklib/BrickGroup.h"
#include "bricklib/MaterialManual.h"
#include "bricklib/PrimitiveElement.h"

#include "BoneBox.h"

namespace BRIK
{

// There is at least one material entry even when the definition has no faces, because GetMaterial
// falls back on entry 0.
Part::Part(Primitive* definition_)
    : definition(definition_), primitiveElements(definition_->bones.size()),
      materials(definition_->faceCount == 0 ? 1 : definition_->faceCount, 0u)
{
}

Part::~Part() = default;

void Part::GetBoundingBox(BoundingBox& out, bool)
{
    out.SetEmpty();
    for (const RefPointer<PrimitiveElement>& element : primitiveElements)
    {
        if (!element)
            continue;
        Matrix3D world;
        element->GetWorldTransform(world);
        ExtendBox(out, world.TransformBox(BoneBox(*element)));
    }
}

Scene* Part::GetScene()
{
    return primitiveElements.empty() || !primitiveElements.front() ? nullptr
                                                                   : primitiveElements.front()->GetScene();
}

uint32_t Part::GetMaterial(uint32_t surface)
{
    // Entry value 0 means unset: with materials {21, 0, 5}, surface 1 yields 21 and surface 2
    // yields 5. The surface must be below materials.size().
    return materials[surface] != 0 ? materials[surface] : materials[0];
}

uint32_t Part::GetDecoration(uint32_t surface)
{
    return surface < decorations.size() ? decorations[surface] : 0;
}

void Part::SetBrick(Brick* newBrick)
{
    if (newBrick == brick)
        return;
    // The old brick's list may hold the last reference to this part.
    const RefPointer<Part> hold(this);
    if (newBrick)
        newBrick->AddPart(this);
    if (brick)
        brick->RemovePart(this);
    // Written last, so brick still names the old brick while both lists change.
    brick = newBrick;
}

void Part::SetPrimitiveElement(PrimitiveElement* element)
{
    RefPointer<PrimitiveElement>& slot = primitiveElements[element->index];
    if (slot == element)
        return;
    // The former occupant goes after the slot holds the new element.
    const RefPointer<PrimitiveElement> former = std::move(slot);
    slot = element;
}

void Part::ClearPrimitiveElement(PrimitiveElement* element)
{
    const RefPointer<PrimitiveElement> former = std::move(primitiveElements[element->index]);
}

void Part::SetGroup(BrickGroup* newGroup)
{
    if (newGroup == group)
        return;
    // The old group's list may hold the last reference to this part.
    const RefPointer<Part> hold(this);
    if (group)
        group->RemovePart(this);
    group = newGroup;
    if (group)
        group->AddPart(this);
}

void Part::SetMaterial(uint32_t index, uint32_t material)
{
    ChangeMask mask(materials.size(), Pair<bool, uint8_t>(false, 0));
    bool changed = false;
    AssignMaterial(index, material, mask, changed);
    // The elements are told of any changed value, even when no mask entry is marked, as after
    // swapping one opaque material for another.
    if (changed)
        HandOnMask(mask);
}

void Part::SetMaterials(const BasicArray<uint32_t>& newMaterials)
{
    ChangeMask mask(materials.size(), Pair<bool, uint8_t>(false, 0));
    bool changed = false;
    for (uint32_t i = 0; i < materials.size(); ++i)
        AssignMaterial(i, newMaterials[i], mask, changed);
    if (changed)
        HandOnMask(mask);
}

void Part::SetDecoration(uint32_t index, uint32_t decoration)
{
    // The array stays empty until the first decoration is set, and GetDecoration answers 0 until
    // then. The index must be below faceCount.
    if (index >= decorations.size())
        decorations.resize(definition->faceCount, 0u);
    if (decorations[index] == decoration)
        return;
    decorations[index] = decoration;
}

void Part::AssignMaterial(uint32_t index, uint32_t material, ChangeMask& mask, bool& changed)
{
    const BasicArray<uint32_t>& table = definition->subMaterialRedirect;
    if (table.empty())
    {
        SetMaterialEntry(index, material, mask, changed);
        return;
    }
    const uint32_t redirect = table[index];
    if (redirect == 0)
    {
        // Entry 0 is the fallback for unset surfaces, so a 0 sent here is dropped and the fallback
        // keeps its value.
        if (material != 0)
            SetMaterialEntry(0, material, mask, changed);
        return;
    }
    // Surfaces with the same redirect value change together: with the table {0, 1, 1, 2}, setting
    // index 1 writes entries 1 and 2.
    for (uint32_t j = 0; j < table.size(); ++j)
        if (table[j] == redirect)
            SetMaterialEntry(j, material, mask, changed);
}

void Part::SetMaterialEntry(uint32_t entry, uint32_t material, ChangeMask& mask, bool& changed)
{
    if (materials[entry] == material)
        return;
    // The old value is needed for this comparison, so it comes before the write.
    if (IsTransparent(materials[entry]) != IsTransparent(material))
        mask[entry] = Pair<bool, uint8_t>(true, 0);
    materials[entry] = material;
    changed = true;
}

bool Part::IsTransparent(uint32_t material) const
{
    // A material the database does not describe keeps the white default and counts as opaque.
    MaterialDescription description;
    description.diffuse = description.ambient = description.specular = description.emissive =
        Color(1.0f, 1.0f, 1.0f, 1.0f);
    if (definition->database)
        definition->database->GetMaterial(material, description);
    return description.diffuse.alpha < 0.99999f;
}

void Part::HandOnMask(const ChangeMask& mask)
{
    for (const RefPointer<PrimitiveElement>& element : primitiveElements)
        if (element)
            element->SetMaterialMask(mask);
}

} // namespace BRIK
