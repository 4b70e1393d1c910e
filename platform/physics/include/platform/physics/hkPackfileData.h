#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <vector>

// The block that owns every object read from one physics file: while anybody holds a reference to it, the
// file's shapes, bodies, systems and containers stay alive.
class hkPackfileData : public hkReferencedObject
{
public:
    hkPackfileData() = default;

    // Takes over the caller's reference.
    void addObject(const hkReferencedObject* object) { m_objects.push_back(object); }

protected:
    ~hkPackfileData() override;

private:
    std::vector<const hkReferencedObject*> m_objects;
};
