#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BehaviorElement.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Part.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"
#include "bricklib/Vector3.h"

namespace BRIK
{

class Part;

// A named, nested set of parts of one scene (the public interface calls the members bricks).
class BrickGroup : public BehaviorElement
{
public:
    explicit BrickGroup(Scene* scene_) : scene(scene_) {}

    void GetBoundingBox(BoundingBox& out, bool recompute) override;
    Scene* GetScene() override { return scene; }
    int32_t GetElementType() override { return kBrickGroup; }

    BrickGroup* GetRoot();
    bool ContainsPart(const Part* part, bool recursive) const;
    // Appends the members, then each child's collection, depth first; nothing is filtered.
    void CollectParts(BasicArray<RefPointer<Part>>& out) const;

    void SetParent(BrickGroup* newParent);
    void AddPart(Part* part);
    void RemovePart(Part* part);
    // Both outputs are optional: the parts moved and the group each came from (null for none).
    void AddParts(const BasicArray<Part*>& newParts, BasicArray<Part*>* addedOut,
                  BasicArray<BrickGroup*>* previousGroupsOut);
    void RemoveParts(const BasicArray<Part*>& oldParts, BasicArray<Part*>* removedOut,
                     BasicArray<BrickGroup*>* previousGroupsOut);

    Scene* scene;
    BrickGroup* parent = nullptr;
    String name;
    BasicArray<RefPointer<Part>> parts;
    BasicArray<RefPointer<BrickGroup>> children;
    Matrix3D transformation;
    Vector3 vector{0.0f, 0.0f, 0.0f};

private:
    void ContentsChanged();
};

} // namespace BRIK
