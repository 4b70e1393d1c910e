/*
 * Keeps an element's behavior list and its scene's in step, when it has a scene.
 */
#include "bricklib/BehaviorElement.h"

#include "bricklib/Scene.h"

namespace BRIK
{

void BehaviorElement::AddBehavior(Behavior* behavior)
{
    behaviors.push_back(RefPointer<Behavior>(behavior));
    if (Scene* scene = GetScene())
        scene->AddBehavior(behavior);
}

void BehaviorElement::RemoveBehavior(Behavior* behavior)
{
    // Keeps the behavior alive until the scene has dropped it too.
    const RefPointer<Behavior> hold(behavior);
    behaviors.EraseUnordered(behaviors.Find(hold));
    if (Scene* scene = GetScene())
        scene->RemoveBehavior(behavior);
}

} // namespace BRIK
