#pragma once

#include "bricklib/QVBehavior.h"
#include "bricklib/QVBehaviorImplementation.h"
#include "bricklib/RefPointer.h"
#include "bricklib/StorageScene2.h"

namespace BRIK
{

// A model file read for reading only, without a scene: the click stick takes new bricks from its stored
// model. Its read-only views of the bricks, parts, bones and groups come with the module views.
class QVModule : public QVBehaviorElement
{
};

// The module over one stored model; its own behaviours are the model's scene behaviours.
class QVModuleImplementation : public QVImplementation<QVModule>
{
public:
    explicit QVModuleImplementation(StorageScene2* model_)
        : model(model_), behaviors(model_ ? &model_->behaviors : nullptr)
    {
    }

    uint32_t GetNumberOfBehaviors() override { return behaviors.GetNumberOfBehaviors(); }
    const char16_t* GetBehaviorName(uint32_t behavior) override { return behaviors.GetBehaviorName(behavior); }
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

    RefPointer<StorageScene2> model;

private:
    // Never counted: it lives and goes with the module.
    QVBehaviorElementImplementation behaviors;
};

// The one implementation behind a module (null stays null).
inline QVModuleImplementation* ImplementationOf(QVModule* module)
{
    return static_cast<QVModuleImplementation*>(module);
}

} // namespace BRIK
