#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/QVBrickImplementation.h"
#include "bricklib/QVBrickList.h"
#include "bricklib/QVPartList.h"

namespace BRIK
{

class QVBrickListImplementation : public QVImplementation<QVBrickList>
{
public:
    void AddBrick(QVBrick* brick) override;
    void RemoveBrick(QVBrick* brick) override;
    void RemoveAllBricks() override { bricks.clear(); }
    uint32_t GetNumberOfBricks() override { return static_cast<uint32_t>(bricks.size()); }
    QVBrick* GetBrick(uint32_t index) override { return AddRefFor<QVBrick>(bricks[index].Get()); }
    QVPartList* AsPartList() override;
    QVBrickList* Clone() override;
    void CloneBricks(QVBrickList* target) override;

    BasicArray<RefPointer<QVBrickImplementation>> bricks;
};

class QVConstBrickListImplementation : public QVImplementation<QVConstBrickList>
{
public:
    void AddBrick(const QVBrick* brick) override;
    void RemoveBrick(const QVBrick* brick) override;
    void RemoveAllBricks() override { bricks.clear(); }
    uint32_t GetNumberOfBricks() override { return static_cast<uint32_t>(bricks.size()); }
    const QVBrick* GetBrick(uint32_t index) override;

    // The counts of read-only bricks change through their interface, so the list keeps them as bricks.
    BasicArray<RefPointer<QVBrickImplementation>> bricks;
};

class QVPartListImplementation : public QVImplementation<QVPartList>
{
public:
    using QVPickedPartImplementation = QVPickedPart;

    void AddBrick(QVBrick* brick) override;
    void AddPart(QVBrick* brick, uint32_t part) override;
    void RemovePart(QVBrick* brick, uint32_t part) override;
    void RemoveAllParts() override { entries.clear(); }
    void RemoveBrick(QVBrick* brick) override;
    uint32_t GetNumberOfParts() override { return static_cast<uint32_t>(entries.size()); }
    QVBrick* GetPart(uint32_t index, uint32_t& part) override;
    const QVPickedPart* GetPickedPart(uint32_t index) override { return &entries[index]; }
    QVBrickList* AsBrickList() override;
    QVPartList* Clone() override;

    // Appends without the duplicate check, with zero pick data.
    void AppendEntry(QVBrick* brick, uint32_t part);
    // Empties the list, then appends an entry for every scene part in order (its public brick and index).
    void FillFromSceneParts(const BasicArray<BRIK::Part*>& sceneParts);
    // The scene parts of the entries, in order; entries of detached bricks are left out.
    BasicArray<BRIK::Part*> SceneParts() const;

    BasicArray<QVPickedPartImplementation> entries;
};

} // namespace BRIK
