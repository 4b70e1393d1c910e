// A shooting gallery's replica as the server sends it: an initial update, then a later one, read by a gallery
// without an owner; then its parameters are read back.
#include "kyngame/components/activities/KYNShootingGalleryComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024)
    {
        return 0;
    }
    KYNShootingGalleryComponent gallery(19);
    gallery.SetMaxUsers(-1);
    BitStream stream(data, static_cast<uint32_t>(size), false);
    if (gallery.ReadReplica(stream, true))
    {
        gallery.ReadReplica(stream, false);
    }
    volatile double sink = gallery.GetProjectileVelocity() + gallery.GetCooldown() + gallery.GetTimeLimit();
    (void)sink;
    return 0;
}
