#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/BrickGroup.h"
#include "bricklib/QVBrickGroup.h"
#include "bricklib/RefPointer.h"

namespace BRIK
{

// The handle of one scene group. Whoever makes it enters it as the scene group's public group (a plain
// pointer back); the handle forgets that link when it goes.
class QVBrickGroupImplementation : public QVImplementation<QVBrickGroup>
{
public:
    explicit QVBrickGroupImplementation(BrickGroup* group_) : group(group_) {}
    ~QVBrickGroupImplementation() override;

    // The handle entered for a scene group; null for none.
    static QVBrickGroupImplementation* HandleOf(BrickGroup* sceneGroup);

    QVBrickGroup* GetParent() override;
    void SetParent(QVBrickGroup* parent) override;
    QVBrickGroup* GetRoot() override;
    bool IsChildOf(QVBrickGroup* other) override;
    bool IsDescendantOf(QVBrickGroup* other) override;
    void AddParts(QVPartList* parts, QVPartList* added, QVBrickGroupList* previousGroups) override;
    void RemoveParts(QVPartList* parts, QVPartList* removed, QVBrickGroupList* previousGroups) override;
    QVPartList* GetParts() override;
    QVBrickGroupList* GetChildGroups() override;
    void GetBoundingBox(BoundingBox& out) override;
    bool ContainsPart(QVBrick* brick, uint32_t part, bool recursive) override;
    QVPartList* GetAllParts() override;
    void GetAllPartsInto(QVPartList* parts) override;
    void* GetUser() override { return user; }
    void SetUser(void* user_) override { user = user_; }

    RefPointer<BrickGroup> group;
    void* user = nullptr;
};

class QVBrickGroupListImplementation : public QVImplementation<QVBrickGroupList>
{
public:
    void AddGroup(QVBrickGroup* group) override;
    void RemoveGroup(QVBrickGroup* group) override;
    void RemoveAllGroups() override { groups.clear(); }
    uint32_t GetNumberOfGroups() override { return static_cast<uint32_t>(groups.size()); }
    QVBrickGroup* GetGroup(uint32_t index) override { return AddRefFor<QVBrickGroup>(groups[index].Get()); }
    QVBrickGroupList* Clone() override;

    // Empties the list, then adds the handle of every scene group in order (each once; none for null).
    void FillFromSceneGroups(const BasicArray<BrickGroup*>& sceneGroups);

    BasicArray<RefPointer<QVBrickGroupImplementation>> groups;
};

// The public scene's group handles by interface, each holding a reference.
using QVBrickGroupMap = BasicMap<QVBrickGroup*, RefPointer<QVBrickGroupImplementation>>;

} // namespace BRIK
