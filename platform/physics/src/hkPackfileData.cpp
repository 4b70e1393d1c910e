#include "platform/physics/hkPackfileData.h"

hkPackfileData::~hkPackfileData()
{
    // Last read first: containers let go of systems, systems of bodies, bodies of shapes.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        (*it)->removeReference();
}
