#pragma once

#include "bricklib/QVObject.h"

#include <cstdint>

namespace BRIK
{

class QVBrick;
class QVBrickGroup;
class QVScene;

// A named set of text attributes attached to one element of a scene: a bone of a part, a part, a brick, a
// group or the scene. Texts are UTF-16 C strings; returned ones belong to the behaviour and stay valid until
// it changes or goes. The owner queries add a reference to the interface they write (null for none).
class QVBehavior : public QVObject
{
public:
    virtual const char16_t* GetName() = 0;
    // The brick must be placed; attaching again moves the behaviour.
    virtual void AttachToBone(QVBrick* brick, uint32_t part, uint32_t bone) = 0;
    virtual void AttachToPart(QVBrick* brick, uint32_t part) = 0;
    virtual void AttachToBrick(QVBrick* brick) = 0;
    virtual void AttachToGroup(QVBrickGroup* group) = 0;
    virtual void AttachToScene(QVScene* scene) = 0;
    virtual void Detach() = 0;
    // Scene 1, group 2, brick 3, part 4, bone 5; 0 while unattached.
    virtual int32_t GetElementType() = 0;
    virtual void GetBone(QVBrick*& brick, uint32_t& part, uint32_t& bone) = 0;
    virtual void GetPart(QVBrick*& brick, uint32_t& part) = 0;
    virtual void GetBrick(QVBrick*& brick) = 0;
    virtual void GetGroup(QVBrickGroup*& group) = 0;
    virtual void GetScene(QVScene*& scene) = 0;
    virtual uint32_t GetNumberOfAttributes() = 0;
    // In name order.
    virtual const char16_t* GetAttributeName(uint32_t index) = 0;
    virtual bool HasAttribute(const char16_t* name) = 0;
    // The empty text for a missing attribute.
    virtual const char16_t* GetAttribute(const char16_t* name) = 0;
    virtual void SetAttribute(const char16_t* name, const char16_t* value) = 0;
};

// The behaviours stored with one record of a loaded model, read-only.
class QVBehaviorElement : public QVObject
{
public:
    virtual uint32_t GetNumberOfBehaviors() = 0;
    virtual const char16_t* GetBehaviorName(uint32_t behavior) = 0;
    virtual uint32_t GetNumberOfBehaviorAttributes(uint32_t behavior) = 0;
    virtual const char16_t* GetBehaviorAttributeName(uint32_t behavior, uint32_t pair) = 0;
    virtual const char16_t* GetBehaviorAttributeValue(uint32_t behavior, uint32_t pair) = 0;
};

} // namespace BRIK
