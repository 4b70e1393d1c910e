#pragma once

#include "platform/physics/hkpShape.h"

// Base of the wrappers that place one child shape by a transform; the wrapper holds a reference to the child.
class hkpPlacedChildShape : public hkpShape
{
public:
    const hkpShape* getChildShape() const { return m_child; }
    const hkTransform& getTransform() const { return m_transform; }

protected:
    hkpPlacedChildShape(hkpShapeType type, const hkpShape* child, const hkTransform& transform);
    ~hkpPlacedChildShape() override;

private:
    const hkpShape* m_child;
    hkTransform m_transform;
};
