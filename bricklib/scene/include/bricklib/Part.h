#pragma once

#include "bricklib/AbstractPart.h"
#include "bricklib/BasicArray.h"
#include "bricklib/BehaviorElement.h"
#include "bricklib/Pair.h"
#include "bricklib/Primitive.h"
#include "bricklib/RefPointer.h"

namespace BRIK
{

class Brick;
class BrickGroup;
class PrimitiveElement;

// A part of a brick: one database primitive placed as one primitive element per bone, with its surfaces'
// materials and decorations.
class Part : public AbstractPart, public BehaviorElement
{
public:
    // One entry per material index: whether the change there switched between transparent and opaque.
    using ChangeMask = BasicArray<Pair<bool, uint8_t>>;

    // The definition must not be null.
    explicit Part(Primitive* definition_);
    ~Part() override;

    // Always in world coordinates.
    void GetBoundingBox(BoundingBox& out, bool recompute) override;
    // The scene of the first primitive element; null while that slot is empty.
    Scene* GetScene() override;
    int32_t GetElementType() override { return kPart; }
    uint32_t GetDesignID() override { return definition->designID; }
    uint32_t GetNumberOfSurfaces() override { return static_cast<uint32_t>(materials.size()); }
    uint32_t GetMaterial(uint32_t surface) override;
    uint32_t GetDecoration(uint32_t surface) override;

    // The brick's parts list and this part's brick pointer change together here only.
    void SetBrick(Brick* newBrick);
    // The slot of the element's index takes it; the former occupant is released afterwards.
    void SetPrimitiveElement(PrimitiveElement* element);
    // The slot of the element's index is emptied whatever it holds.
    void ClearPrimitiveElement(PrimitiveElement* element);
    // Leaves the old group (if any) for the new one.
    void SetGroup(BrickGroup* newGroup);

    // Materials go through the primitive's sub-material redirect table; a change of transparency is handed
    // to the connection fields of the part's elements.
    void SetMaterial(uint32_t index, uint32_t material);
    // The list must be at least as long as the material array.
    void SetMaterials(const BasicArray<uint32_t>& newMaterials);
    void SetDecoration(uint32_t index, uint32_t decoration);
    void SetDecorations(const BasicArray<uint32_t>& newDecorations) { decorations = newDecorations; }

    Brick* brick = nullptr;
    BrickGroup* group = nullptr;
    RefPointer<Primitive> definition;
    BasicArray<RefPointer<PrimitiveElement>> primitiveElements;
    BasicArray<uint32_t> materials;
    BasicArray<uint32_t> decorations;
    bool flag = false;

private:
    void AssignMaterial(uint32_t index, uint32_t material, ChangeMask& mask, bool& changed);
    void SetMaterialEntry(uint32_t entry, uint32_t material, ChangeMask& mask, bool& changed);
    bool IsTransparent(uint32_t material) const;
    void HandOnMask(const ChangeMask& mask);
};

} // namespace BRIK
