// A projectile's replicated launch state as the server sends it, read as the construction and as an update by
// a component without an owner or a body; a state that was taken writes back and reads again the same.
#include "kyngame/components/physics/KYNProjectilePhysComponent.h"

#include "gamemessages/BitStream.h"
#include "kynutil/KynNameValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    KynNameValue noBody;
    noBody.SetBool(u"create_physics", false);
    KYNProjectilePhysComponent projectile(1, NiPoint3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f, 0.0f, u"",
                                          NiPoint3(0.0f, 0.0f, 0.0f), 0, 0, 10.0f, 0);
    projectile.LoadConfigData(noBody);
    BitStream stream(data, static_cast<uint32_t>(size), false);
    projectile.Unserialize(stream, true);
    projectile.Unserialize(stream, false);
    if (!projectile.IsLaunchReady())
        return 0;
    BitStream written;
    projectile.Serialize(written, true, 1);
    KYNProjectilePhysComponent copy(1, NiPoint3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f, 0.0f, u"",
                                    NiPoint3(0.0f, 0.0f, 0.0f), 0, 0, 10.0f, 0);
    copy.LoadConfigData(noBody);
    copy.Unserialize(written, true);
    if (!copy.IsLaunchReady() || copy.GetVelocity() != projectile.GetLaunchVelocity() ||
        copy.GetTarget() != projectile.GetTarget() || copy.GetCaster() != projectile.GetCaster())
        std::abort();
    return 0;
}
