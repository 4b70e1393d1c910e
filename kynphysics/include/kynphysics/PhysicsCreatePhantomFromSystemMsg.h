#pragma once

#include "kynphysics/PhysicsMsgBase.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"
#include <string>

class PePhantomBase;

// Asks to shape the sender's phantom from a physics file and put it into the world; answered false on
// failure.
class PhysicsCreatePhantomFromSystemMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9029;
    PhysicsCreatePhantomFromSystemMsg() : PhysicsMsgBase(kID) {}

    std::u16string path = u"badfilename";
    PePhantomBase* phantom = nullptr;
    NiPoint3 position;
    NiQuaternion rotation = NiQuaternion::IDENTITY;
};
