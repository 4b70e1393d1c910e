#pragma once

#include "bricklib/ConnectionManipulator.h"

namespace BRIK
{

class RigidConnection;
class RigidElement;

// Walks the rigid connections of one rigid element, each the current joint in turn with the element as
// its moving side.
class RigidConnectionManipulator : public ConnectionManipulator
{
public:
    // A null connection means the first of the element's connections.
    RigidConnectionManipulator(RigidElement* rigidElement_, RigidConnection* connection);

    bool Next(bool* changed) override;
    void Detach() override;
    void SceneDestroyed() override;

    RigidElement* rigidElement = nullptr;
    RigidConnection* currentConnection = nullptr;
};

} // namespace BRIK
