// The replicated state of the body and volume components as the server sends it, read as the construction
// and as an update by components without an owner.
#include "kyngame/components/physics/KYNPhantomPhysComponent.h"
#include "kyngame/components/physics/KYNPhysicsSystemComponent.h"
#include "kyngame/components/physics/KYNRigidBodyPhantomComponent.h"
#include "kyngame/components/physics/KYNSimplePhysComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>

namespace
{
template <typename Component> void ReadTwice(Component& component, const uint8_t* data, size_t size)
{
    BitStream stream(data, static_cast<uint32_t>(size), false);
    component.Unserialize(stream, true);
    component.Unserialize(stream, false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    const NiPoint3 origin(0.0f, 0.0f, 0.0f);
    KYNSimplePhysComponent simple(3, origin, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, u"", u"", true);
    ReadTwice(simple, data, size);
    KYNRigidBodyPhantomComponent trigger(20, origin, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, u"");
    ReadTwice(trigger, data, size);
    KYNPhysicsSystemComponent system(47, origin, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, u"", u"");
    ReadTwice(system, data, size);
    KYNPhantomPhysComponent volume(40, origin, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, u"", true);
    ReadTwice(volume, data, size);
    return 0;
}
