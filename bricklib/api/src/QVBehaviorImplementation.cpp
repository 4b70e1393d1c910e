/*
 * Connects public behaviours to the scene elements they belong to. The Create methods build
 * behaviours from stored records, the Attach methods turn a public handle and indices into a scene
 * element and pass it to SetOwner, and the Get methods go the other way, from the owner back to
 * its public object. The attribute methods translate between raw character pointers and the String
 * interface of the base class. At the end, QVBehaviorElementImplementation reads behaviour records
 * directly by index.
 */
#include "bricklib/QVBehaviorImplementation.h"

#include "bricklib/Brick.h"
#include "bricklib/QVBrickGroupImplementation.h"
#include "bricklib/QVBrickImplementation.h"
#include "bricklib/QVDBSBrick.h"
#include "bricklib/QVDBSPart.h"
#include "bricklib/QVDBSPrimitiveElement.h"
#include "bricklib/QVDBSScene.h"
#include "bricklib/QVSceneImplementation.h"

namespace BRIK
{
namespace
{

// The scene part of a placed brick's part; null for a detached brick or an index out of range.
BRIK::Part* ScenePartOf(QVBrick* brick, uint32_t part)
{
    const QVBrickImplementation* owner = ImplementationOf(brick);
    if (!owner || part >= owner->parts.size())
        return nullptr;
    return owner->parts[part]->scenePart.Get();
}

} // namespace

// All behaviours are made first and then attached in record order; a null element makes none.
void QVBehaviorImplementation::CreateAttached(const BasicArray<StorageScene2::Behavior>& records,
                                              BehaviorElement* element)
{
    if (!element)
        return;
    BasicArray<RefPointer<QVBehaviorImplementation>> made;
    CreateDetached(records, made);
    for (const RefPointer<QVBehaviorImplementation>& behavior : made)
        behavior->SetOwner(element);
}

// Appends to out and keeps what it already holds. The new behaviours have no owner until an Attach
// method or SetOwner gives them one.
void QVBehaviorImplementation::CreateDetached(const BasicArray<StorageScene2::Behavior>& records,
                                              BasicArray<RefPointer<QVBehaviorImplementation>>& out)
{
    for (const StorageScene2::Behavior& record : records)
    {
        RefPointer<QVBehaviorImplementation> behavior(new QVBehaviorImplementation(record.name));
        behavior->SetAttributes(record.attributes);
        out.push_back(behavior);
    }
}

// A bone index selects the primitive element at that position in the scene part. When the brick is
// detached or an index is out of range, SetOwner is not called and the behaviour keeps the owner
// it had; the other Attach methods treat an unresolved handle the same way.
void QVBehaviorImplementation::AttachToBone(QVBrick* brick, uint32_t part, uint32_t bone)
{
    BRIK::Part* scenePart = ScenePartOf(brick, part);
    if (scenePart && bone < scenePart->primitiveElements.size() && scenePart->primitiveElements[bone])
        SetOwner(scenePart->primitiveElements[bone].Get());
}

void QVBehaviorImplementation::AttachToPart(QVBrick* brick, uint32_t part)
{
    if (BRIK::Part* scenePart = ScenePartOf(brick, part))
        SetOwner(scenePart);
}

void QVBehaviorImplementation::AttachToBrick(QVBrick* brick)
{
    // This owner is the public brick and hides the member of the same name, which SetOwner deals
    // with. AttachToScene does likewise.
    const QVBrickImplementation* owner = ImplementationOf(brick);
    if (owner && owner->sceneBrick)
        SetOwner(owner->sceneBrick.Get());
}

void QVBehaviorImplementation::AttachToGroup(QVBrickGroup* group)
{
    auto* handle = static_cast<QVBrickGroupImplementation*>(group);
    if (handle && handle->group)
        SetOwner(handle->group.Get());
}

void QVBehaviorImplementation::AttachToScene(QVScene* scene)
{
    QVSceneImplementation* owner = ImplementationOf(scene);
    if (owner && owner->scene)
        SetOwner(owner->scene.Get());
}

// Type 0 stands for a behaviour without an owner.
int32_t QVBehaviorImplementation::GetElementType()
{
    return owner ? owner->GetElementType() : 0;
}

void QVBehaviorImplementation::GetBone(QVBrick*& brick, uint32_t& part, uint32_t& bone)
{
    // Set first, so an owner of another kind leaves null and zeros. Test brick, not the indices:
    // part 0, bone 0 is also a valid answer.
    brick = nullptr;
    part = bone = 0;
    // Keeps the owner alive while its fields are read.
    const RefPointer<BehaviorElement> hold(owner);
    if (auto* element = dynamic_cast<QVDBSPrimitiveElement*>(owner))
    {
        brick = AddRefFor<QVBrick>(element->publicBrick);
        part = element->partIndex;
        bone = element->index;
    }
}

void QVBehaviorImplementation::GetPart(QVBrick*& brick, uint32_t& part)
{
    brick = nullptr;
    part = 0;
    const RefPointer<BehaviorElement> hold(owner);
    // Answers only when the owner is itself a part; a behaviour on a bone gives null here, not the
    // part around that bone.
    if (auto* scenePart = dynamic_cast<QVDBSPart*>(owner))
    {
        brick = AddRefFor<QVBrick>(scenePart->publicBrick);
        part = scenePart->partIndex;
    }
}

void QVBehaviorImplementation::GetBrick(QVBrick*& brick)
{
    brick = nullptr;
    const RefPointer<BehaviorElement> hold(owner);
    if (auto* sceneBrick = dynamic_cast<QVDBSBrick*>(owner))
        brick = AddRefFor<QVBrick>(sceneBrick->publicBrick);
}

void QVBehaviorImplementation::GetGroup(QVBrickGroup*& group)
{
    const RefPointer<BehaviorElement> hold(owner);
    // Needs no preset: an owner that is no group casts to null, and HandleOf passes null on.
    group = AddRefFor<QVBrickGroup>(QVBrickGroupImplementation::HandleOf(dynamic_cast<BrickGroup*>(owner)));
}

void QVBehaviorImplementation::GetScene(QVScene*& scene)
{
    scene = nullptr;
    const RefPointer<BehaviorElement> hold(owner);
    if (auto* core = dynamic_cast<QVDBSScene*>(owner))
        scene = AddRefFor<QVScene>(core->owner);
}

const char16_t* QVBehaviorImplementation::GetAttributeName(uint32_t index)
{
    if (index >= attributes.size())
        return nullptr;
    // The index counts in the container's iteration order, so adding or removing an attribute can
    // shift the names behind it. The returned pointer refers to the stored key.
    auto it = attributes.begin();
    std::advance(it, index);
    return it->first.GetBuffer();
}

bool QVBehaviorImplementation::HasAttribute(const char16_t* attributeName)
{
    // The base class is named because this class's own overload hides it.
    return attributeName && Behavior::HasAttribute(String(attributeName));
}

const char16_t* QVBehaviorImplementation::GetAttribute(const char16_t* attributeName)
{
    // A null name is looked up as a default String, whereas HasAttribute answers false for it and
    // SetAttribute ignores it.
    return Behavior::GetAttribute(attributeName ? String(attributeName) : String()).GetBuffer();
}

void QVBehaviorImplementation::SetAttribute(const char16_t* attributeName, const char16_t* value)
{
    // A null value is passed on as a default String; it does not remove the attribute.
    if (attributeName)
        Behavior::SetAttribute(String(attributeName), value ? String(value) : String());
}

uint32_t QVBehaviorElementImplementation::GetNumberOfBehaviors()
{
    // Without records the count is 0, so no index is valid for the methods below.
    return behaviors ? static_cast<uint32_t>(behaviors->size()) : 0;
}

const char16_t* QVBehaviorElementImplementation::GetBehaviorName(uint32_t behavior)
{
    // The index is used unchecked and must be below GetNumberOfBehaviors().
    return (*behaviors)[behavior].name.GetBuffer();
}

uint32_t QVBehaviorElementImplementation::GetNumberOfBehaviorAttributes(uint32_t behavior)
{
    return static_cast<uint32_t>((*behaviors)[behavior].attributes.size());
}

const char16_t* QVBehaviorElementImplementation::GetBehaviorAttributeName(uint32_t behavior, uint32_t pair)
{
    // Here pair must also be below GetNumberOfBehaviorAttributes(behavior); the same holds for the
    // value.
    return (*behaviors)[behavior].attributes[pair].key.GetBuffer();
}

const char16_t* QVBehaviorElementImplementation::GetBehaviorAttributeValue(uint32_t behavior, uint32_t pair)
{
    return (*behaviors)[behavior].attributes[pair].value.GetBuffer();
}

} // namespace BRIK
