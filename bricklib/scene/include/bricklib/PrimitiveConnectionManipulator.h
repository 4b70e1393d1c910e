#pragma once

#include "bricklib/ConnectionManipulator.h"

#include <cstdint>

namespace BRIK
{

class PrimitiveConnection;
class PrimitiveElement;

// Walks the primitive connections of one grabbed element and makes each a current joint in turn; a
// connection locked rigid is unlocked (and its elements split) while it is current, and locked and merged
// again when the walk moves on or the manipulator is detached.
class PrimitiveConnectionManipulator : public ConnectionManipulator
{
public:
    // A null connection means the first of the element's connections.
    PrimitiveConnectionManipulator(PrimitiveElement* element_, PrimitiveConnection* connection);

    // The current connection as a joint; false when it cannot be one.
    bool Activate();
    bool Next(bool* changed) override;
    // Puts the connection it unlocked back as it was.
    void Restore();
    void Detach() override;
    void SceneDestroyed() override;
    void SplitAtConnection();
    void Remerge();
    // From the connection after the current one, wrapping, the first that activates; the current one when
    // it is reached again.
    void Walk();
    // Owed rigid-element notifications go out.
    void FlushStructureChange();

    PrimitiveElement* element = nullptr;
    PrimitiveConnection* currentConnection = nullptr;
    int32_t savedLockMode = 0;
    bool unlocked = false;
    bool structureChanged = false;
};

} // namespace BRIK
