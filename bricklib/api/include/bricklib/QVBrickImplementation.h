#pragma once

#include "bricklib/AbstractBrick.h"
#include "bricklib/AbstractPart.h"
#include "bricklib/BasicArray.h"
#include "bricklib/Brick.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Part.h"
#include "bricklib/PropertyUniqueIdentifier.h"
#include "bricklib/QVBrick.h"
#include "bricklib/RefPointer.h"

namespace BRIK
{

class BrickDatabase;
class QVBrickGroupImplementation;

// The public brick. Detached it holds its parts' data itself; placed (it has a scene brick) every read and
// write goes to the scene parts, and the brick stays placed when its scene objects leave their scene.
class QVBrickImplementation : public AbstractBrick, public QVImplementation<QVBrick>
{
public:
    // One part of the public brick: its own data while detached, the scene part once placed.
    class Part : public AbstractPart
    {
    public:
        uint32_t GetDesignID() override { return designID; }
        uint32_t GetNumberOfSurfaces() override;
        uint32_t GetMaterial(uint32_t surface) override;
        uint32_t GetDecoration(uint32_t surface) override;

        // The effective data: the scene part's while placed, the own arrays while detached.
        const BasicArray<uint32_t>& Materials() const;
        const BasicArray<uint32_t>& Decorations() const;
        uint32_t GetNumberOfBones() const;
        void GetTransformation(uint32_t bone, Matrix3D& out) const;

        uint32_t designID = 0;
        BasicArray<uint32_t> materials;
        BasicArray<uint32_t> decorations;
        BasicArray<Matrix3D> transformations;
        RefPointer<BRIK::Part> scenePart;
    };

    explicit QVBrickImplementation(BrickDatabase* database_) : database(database_) {}
    // The scene objects that point back to this brick forget it.
    ~QVBrickImplementation() override;

    // A detached brick of the database's assembly of the design: one part per assembly entry with the
    // entry's bone transformations and max(1, surface count) materials 0; null for an unknown design or a
    // part whose primitive the database lacks.
    static RefPointer<QVBrickImplementation> CreateFromDatabase(BrickDatabase* database, uint32_t designID);

    uint32_t GetDesignID() override { return designID; }
    uint32_t GetNumberOfParts() override { return static_cast<uint32_t>(parts.size()); }
    AbstractPart* GetPart(uint32_t index) override { return parts[index].Get(); }

    uint32_t GetNumberOfBones(uint32_t part) override { return parts[part]->GetNumberOfBones(); }
    uint32_t GetNumberOfSurfaces(uint32_t part) override { return parts[part]->GetNumberOfSurfaces(); }
    uint32_t GetPartDesignID(uint32_t part) override { return parts[part]->designID; }
    uint32_t GetMaterial(uint32_t part, uint32_t surface) override
    {
        return parts[part]->GetMaterial(surface);
    }
    uint32_t GetDecoration(uint32_t part, uint32_t surface) override
    {
        return parts[part]->GetDecoration(surface);
    }
    void GetTransformation(uint32_t part, uint32_t bone, Matrix3D& out) override
    {
        parts[part]->GetTransformation(bone, out);
    }
    void GetBoundingBox(uint32_t part, uint32_t bone, BoundingBox& out) override;
    const char16_t* GetAnnotation(const char16_t* key) override;
    int32_t SetMaterial(uint32_t part, uint32_t surface, uint32_t material) override;
    void SetDecoration(uint32_t part, uint32_t surface, uint32_t decoration) override;
    void CopyMaterialsAndDecorations(QVBrick* source) override;
    QVBrickGroup* GetPartGroup(uint32_t part) override;
    void SetPartGroup(uint32_t part, QVBrickGroup* group) override;
    QVBrick* Clone() override;
    void* GetUser() override { return user; }
    void SetUser(void* user_) override { user = user_; }

    // The deep copy behind Clone, for the library's own callers.
    RefPointer<QVBrickImplementation> CloneBrick();
    // Sets the shared identifier (when the brick holds one) to 0.
    void ResetPropertyIdentifier();
    bool IsPlaced() const { return sceneBrick.Get() != nullptr; }

    RefPointer<PropertyUniqueIdentifier> propertyIdentifier;
    // Not counted: the facade keeps the database alive.
    BrickDatabase* database;
    uint32_t designID = 0;
    BasicArray<RefPointer<Part>> parts;
    RefPointer<Brick> sceneBrick;
    void* user = nullptr;
};

// The one implementation behind a public brick (null stays null).
inline QVBrickImplementation* ImplementationOf(QVBrick* brick)
{
    return static_cast<QVBrickImplementation*>(brick);
}
inline const QVBrickImplementation* ImplementationOf(const QVBrick* brick)
{
    return static_cast<const QVBrickImplementation*>(brick);
}

} // namespace BRIK
