#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <vector>

class hkpRigidBody;

// Turns a body into a trigger: other bodies pass through it (its contacts get no response), and the world
// tells the volume of each body whose bounds begin or stop overlapping the trigger body's (through the
// world's filter), after each step and as bodies come and go. The base keeps the list of overlapping bodies
// and holds one reference to the trigger body.
class hkpTriggerVolume : public hkReferencedObject
{
public:
    explicit hkpTriggerVolume(hkpRigidBody* triggerBody);

    hkpRigidBody* getTriggerBody() const { return m_triggerBody; }
    bool isOverlapping(const hkpRigidBody* body) const;

    virtual void enterEvent(hkpRigidBody* body) = 0;
    virtual void leaveEvent(hkpRigidBody* body) = 0;

protected:
    ~hkpTriggerVolume() override;

private:
    friend class hkpWorld;
    hkpRigidBody* m_triggerBody;
    std::vector<hkpRigidBody*> m_overlappingBodies;
};
