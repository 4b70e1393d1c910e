#pragma once

#include "bricklib/Scene.h"

namespace BRIK
{

class QVSceneImplementation;

// The scene as the public layer makes it: the scene with a back pointer to the public scene that shows it
// (null for the click stick's own scene).
class QVDBSScene : public Scene
{
public:
    using Scene::Scene;

    QVSceneImplementation* owner = nullptr;
};

} // namespace BRIK
