// The replicas of a quick build (its activity's users, then its state block), of a choice build and of a
// blueprint as the server sends them, read by components without an owner; the first byte says whether the
// quick build's is the construction replica, the rest is the stream, read by the quick build twice, the
// choice build once and the blueprint's record twice over itself.
#include "kyngame/components/building/KYNBlueprintComponent.h"
#include "kyngame/components/building/KYNChoiceBuildComponent.h"
#include "kyngame/components/building/KYNQuickBuildComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
    {
        return 0;
    }
    const bool construction = (data[0] & 1) != 0;
    KYNQuickBuildComponent quickBuild(1);
    BitStream quickStream(data + 1, static_cast<uint32_t>(size - 1), false);
    quickBuild.Unserialize(quickStream, construction);
    quickBuild.Unserialize(quickStream, false);
    static_cast<void>(quickBuild.GetRequiredImagination());

    KYNChoiceBuildComponent choice(1);
    BitStream choiceStream(data + 1, static_cast<uint32_t>(size - 1), false);
    choice.Unserialize(choiceStream, construction);

    BlueprintMetadata record;
    BitStream blueprintStream(data + 1, static_cast<uint32_t>(size - 1), false);
    KYNBlueprintComponent::ReadReplica(blueprintStream, record);
    KYNBlueprintComponent::ReadReplica(blueprintStream, record);
    return 0;
}
