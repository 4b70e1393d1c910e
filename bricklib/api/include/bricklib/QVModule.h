#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/QVBehavior.h"
#include "bricklib/QVBehaviorImplementation.h"
#include "bricklib/RefPointer.h"
#include "bricklib/StorageScene2.h"

#include <cstdint>

namespace BRIK
{

// The read-only views of a model file loaded without a scene: its bricks, their parts and bones, its groups
// and camera, each with the behaviours stored with its record. Child getters lend their pointer (no
// reference added; valid while the module lives); texts belong to the model. Indices must be below their
// counts: beyond them the getters give 0 or null, as do the camera getters of a module without a camera.

class QVModuleBone : public QVBehaviorElement
{
public:
    virtual const Matrix3D* GetTransformation() = 0;
};

class QVModulePart : public QVBehaviorElement
{
public:
    virtual uint32_t GetDesignID() = 0;
    virtual uint32_t GetNumberOfMaterials() = 0;
    // As stored: a 0 entry reads 0, not the main material.
    virtual uint32_t GetMaterial(uint32_t index) = 0;
    virtual uint32_t GetNumberOfDecorations() = 0;
    virtual uint32_t GetDecoration(uint32_t index) = 0;
    virtual uint32_t GetNumberOfBones() = 0;
    virtual QVModuleBone* GetBone(uint32_t index) = 0;
};

class QVModuleBrick : public QVBehaviorElement
{
public:
    virtual uint32_t GetDesignID() = 0;
    virtual uint32_t GetNumberOfParts() = 0;
    virtual QVModulePart* GetPart(uint32_t index) = 0;
};

class QVModuleGroup : public QVBehaviorElement
{
public:
    virtual const char16_t* GetName() = 0;
    virtual uint32_t GetNumberOfParts() = 0;
    // The view of the referenced part, the one its brick lends too; null for a reference to no part of the
    // model's bricks.
    virtual QVModulePart* GetPart(uint32_t index) = 0;
    virtual uint32_t GetNumberOfGroups() = 0;
    virtual QVModuleGroup* GetGroup(uint32_t index) = 0;
};

class QVModule : public QVBehaviorElement
{
public:
    virtual const char16_t* GetName() = 0;
    virtual uint32_t GetNumberOfBricks() = 0;
    virtual QVModuleBrick* GetBrick(uint32_t index) = 0;
    // The top-level groups of the model's first group system.
    virtual uint32_t GetNumberOfGroups() = 0;
    virtual QVModuleGroup* GetGroup(uint32_t index) = 0;
    virtual bool HasCamera() = 0;
    virtual float GetCameraDistance() = 0;
    virtual const Matrix3D* GetCameraTransformation() = 0;
    virtual float GetCameraFieldOfView() = 0;
    virtual bool IsCameraOrthographic() = 0;
};

// A view's behaviour slots, answered from the stored behaviours of its record.
template <class Interface> class QVModuleElement : public QVImplementation<Interface>
{
public:
    explicit QVModuleElement(const BasicArray<StorageScene2::Behavior>* records) : behaviors(records) {}

    uint32_t GetNumberOfBehaviors() override { return behaviors.GetNumberOfBehaviors(); }
    const char16_t* GetBehaviorName(uint32_t behavior) override
    {
        return behaviors.GetBehaviorName(behavior);
    }
    uint32_t GetNumberOfBehaviorAttributes(uint32_t behavior) override
    {
        return behaviors.GetNumberOfBehaviorAttributes(behavior);
    }
    const char16_t* GetBehaviorAttributeName(uint32_t behavior, uint32_t pair) override
    {
        return behaviors.GetBehaviorAttributeName(behavior, pair);
    }
    const char16_t* GetBehaviorAttributeValue(uint32_t behavior, uint32_t pair) override
    {
        return behaviors.GetBehaviorAttributeValue(behavior, pair);
    }

private:
    // Never counted: it lives and goes with the view.
    QVBehaviorElementImplementation behaviors;
};

class QVModuleBoneImplementation : public QVModuleElement<QVModuleBone>
{
public:
    explicit QVModuleBoneImplementation(StorageScene2::Bone* record_)
        : QVModuleElement(&record_->behaviors), record(record_)
    {
    }
    const Matrix3D* GetTransformation() override { return &record->transformation; }

    StorageScene2::Bone* record;
};

class QVModulePartImplementation : public QVModuleElement<QVModulePart>
{
public:
    explicit QVModulePartImplementation(StorageScene2::Part* record_);

    uint32_t GetDesignID() override { return record->designID; }
    uint32_t GetNumberOfMaterials() override { return static_cast<uint32_t>(record->materials.size()); }
    uint32_t GetMaterial(uint32_t index) override;
    uint32_t GetNumberOfDecorations() override { return static_cast<uint32_t>(record->decoration.size()); }
    uint32_t GetDecoration(uint32_t index) override;
    uint32_t GetNumberOfBones() override { return static_cast<uint32_t>(bones.size()); }
    QVModuleBone* GetBone(uint32_t index) override;

    StorageScene2::Part* record;
    BasicArray<RefPointer<QVModuleBoneImplementation>> bones;
};

class QVModuleImplementation;

class QVModuleBrickImplementation : public QVModuleElement<QVModuleBrick>
{
public:
    // Enters each part's view in the module's part map.
    QVModuleBrickImplementation(StorageScene2::Brick* record_,
                                BasicMap<StorageScene2::Part*, QVModulePart*>& partMap);

    uint32_t GetDesignID() override { return record->designID; }
    uint32_t GetNumberOfParts() override { return static_cast<uint32_t>(parts.size()); }
    QVModulePart* GetPart(uint32_t index) override;

    StorageScene2::Brick* record;
    BasicArray<RefPointer<QVModulePartImplementation>> parts;
};

class QVModuleGroupImplementation : public QVModuleElement<QVModuleGroup>
{
public:
    QVModuleGroupImplementation(StorageScene2::Group* record_, QVModuleImplementation* module_);

    const char16_t* GetName() override { return record->name.GetBuffer(); }
    uint32_t GetNumberOfParts() override { return static_cast<uint32_t>(record->parts.size()); }
    QVModulePart* GetPart(uint32_t index) override;
    uint32_t GetNumberOfGroups() override { return static_cast<uint32_t>(groups.size()); }
    QVModuleGroup* GetGroup(uint32_t index) override;

    StorageScene2::Group* record;
    // Not counted: the module owns the group.
    QVModuleImplementation* module;
    BasicArray<RefPointer<QVModuleGroupImplementation>> groups;
};

// The module over one stored model, which it holds; the click stick takes new bricks from that model.
class QVModuleImplementation : public QVModuleElement<QVModule>
{
public:
    explicit QVModuleImplementation(StorageScene2* model_);
    ~QVModuleImplementation() override;
    QVModuleImplementation(const QVModuleImplementation&) = delete;
    QVModuleImplementation& operator=(const QVModuleImplementation&) = delete;

    const char16_t* GetName() override { return model->name.GetBuffer(); }
    uint32_t GetNumberOfBricks() override { return static_cast<uint32_t>(bricks.size()); }
    QVModuleBrick* GetBrick(uint32_t index) override;
    uint32_t GetNumberOfGroups() override { return static_cast<uint32_t>(groups.size()); }
    QVModuleGroup* GetGroup(uint32_t index) override;
    bool HasCamera() override { return model->camera.Get() != nullptr; }
    float GetCameraDistance() override { return HasCamera() ? model->camera->distance : 0.0f; }
    const Matrix3D* GetCameraTransformation() override;
    float GetCameraFieldOfView() override { return HasCamera() ? model->camera->fieldOfView : 0.0f; }
    bool IsCameraOrthographic() override { return HasCamera() && model->camera->orthographic; }

    // The view of a stored part; null for a part of none of the model's bricks.
    QVModulePart* FindPart(StorageScene2::Part* part) const;

    RefPointer<StorageScene2> model;
    BasicArray<RefPointer<QVModuleGroupImplementation>> groups;
    BasicArray<RefPointer<QVModuleBrickImplementation>> bricks;
    BasicMap<StorageScene2::Part*, QVModulePart*> partMap;
};

// The one implementation behind a module (null stays null).
inline QVModuleImplementation* ImplementationOf(QVModule* module)
{
    return static_cast<QVModuleImplementation*>(module);
}

} // namespace BRIK
