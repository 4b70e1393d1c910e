#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Behavior.h"
#include "bricklib/QVBehavior.h"
#include "bricklib/RefPointer.h"
#include "bricklib/StorageScene2.h"

namespace BRIK
{

// A live behaviour: the scene's behaviour with its public face. Attached, the owner element's list holds it.
class QVBehaviorImplementation : public QVImplementation<QVBehavior>, public Behavior
{
public:
    explicit QVBehaviorImplementation(const String& name_) : Behavior(name_) {}

    // One new behaviour per stored record, in order, with the record's name and attributes, attached to the
    // element, which from then on holds it; nothing without an element.
    static void CreateAttached(const BasicArray<StorageScene2::Behavior>& records, BehaviorElement* element);
    // The same behaviours attached to nothing yet, appended to out in record order.
    static void CreateDetached(const BasicArray<StorageScene2::Behavior>& records,
                               BasicArray<RefPointer<QVBehaviorImplementation>>& out);

    using Behavior::GetAttribute;
    using Behavior::HasAttribute;
    using Behavior::SetAttribute;

    const char16_t* GetName() override { return name.GetBuffer(); }
    void AttachToBone(QVBrick* brick, uint32_t part, uint32_t bone) override;
    void AttachToPart(QVBrick* brick, uint32_t part) override;
    void AttachToBrick(QVBrick* brick) override;
    void AttachToGroup(QVBrickGroup* group) override;
    // Attaches to the public scene's core scene.
    void AttachToScene(QVScene* scene) override;
    void Detach() override { Behavior::Detach(); }
    int32_t GetElementType() override;
    void GetBone(QVBrick*& brick, uint32_t& part, uint32_t& bone) override;
    void GetPart(QVBrick*& brick, uint32_t& part) override;
    void GetBrick(QVBrick*& brick) override;
    void GetGroup(QVBrickGroup*& group) override;
    // The public scene the behaviour is attached to, with a reference; null otherwise.
    void GetScene(QVScene*& scene) override;
    uint32_t GetNumberOfAttributes() override { return static_cast<uint32_t>(attributes.size()); }
    const char16_t* GetAttributeName(uint32_t index) override;
    bool HasAttribute(const char16_t* attributeName) override;
    const char16_t* GetAttribute(const char16_t* attributeName) override;
    void SetAttribute(const char16_t* attributeName, const char16_t* value) override;
};

// The stored behaviours of one model record; the array belongs to a model that outlives the view.
class QVBehaviorElementImplementation : public QVImplementation<QVBehaviorElement>
{
public:
    explicit QVBehaviorElementImplementation(const BasicArray<StorageScene2::Behavior>* behaviors_)
        : behaviors(behaviors_)
    {
    }

    uint32_t GetNumberOfBehaviors() override;
    const char16_t* GetBehaviorName(uint32_t behavior) override;
    uint32_t GetNumberOfBehaviorAttributes(uint32_t behavior) override;
    const char16_t* GetBehaviorAttributeName(uint32_t behavior, uint32_t pair) override;
    const char16_t* GetBehaviorAttributeValue(uint32_t behavior, uint32_t pair) override;

    const BasicArray<StorageScene2::Behavior>* behaviors;
};

} // namespace BRIK
