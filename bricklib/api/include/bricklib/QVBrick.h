#pragma once

#include "bricklib/QVObject.h"

#include <cstdint>

namespace BRIK
{

class Matrix3D;
class QVBrickGroup;
struct BoundingBox;

// The public handle of one brick: an assembly of parts, each a database primitive with one material and
// one decoration per surface and one transformation per bone. Indices must be below their counts, except
// the surface of GetDecoration and of a detached brick's SetDecoration.
class QVBrick : public QVObject
{
public:
    virtual uint32_t GetNumberOfParts() = 0;
    virtual uint32_t GetNumberOfBones(uint32_t part) = 0;
    virtual uint32_t GetNumberOfSurfaces(uint32_t part) = 0;
    virtual uint32_t GetDesignID() = 0;
    virtual uint32_t GetPartDesignID(uint32_t part) = 0;
    // A surface whose entry is 0 has the material of surface 0.
    virtual uint32_t GetMaterial(uint32_t part, uint32_t surface) = 0;
    // 0 beyond the decorations set.
    virtual uint32_t GetDecoration(uint32_t part, uint32_t surface) = 0;
    // Placed: the bone's world transformation; detached: its own.
    virtual void GetTransformation(uint32_t part, uint32_t bone, Matrix3D& out) = 0;
    // The bone's box as the database stores it, in the primitive's own coordinates.
    virtual void GetBoundingBox(uint32_t part, uint32_t bone, BoundingBox& out) = 0;
    // Owned by the database; null when the design has no such annotation.
    virtual const char16_t* GetAnnotation(const char16_t* key) = 0;
    // Returns 0.
    virtual int32_t SetMaterial(uint32_t part, uint32_t surface, uint32_t material) = 0;
    virtual void SetDecoration(uint32_t part, uint32_t surface, uint32_t decoration) = 0;
    // The source needs at least as many parts.
    virtual void CopyMaterialsAndDecorations(QVBrick* source) = 0;
    // Null for a detached part or one in no group.
    virtual QVBrickGroup* GetPartGroup(uint32_t part) = 0;
    // Only for a placed part; null takes it out of any group.
    virtual void SetPartGroup(uint32_t part, QVBrickGroup* group) = 0;
    // A new detached brick with the current data.
    virtual QVBrick* Clone() = 0;
    // The caller's value: never read, counted, freed or copied by the library.
    virtual void* GetUser() = 0;
    virtual void SetUser(void* user) = 0;
};

} // namespace BRIK
