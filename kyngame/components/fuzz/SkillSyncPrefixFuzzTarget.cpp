// The server's sync stream of a waiting behaviour as the skill component reads its prefix: the first byte
// chooses the behaviour's template (43, 56, 40 or one without a prefix), the rest is the stream.
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillSyncPrefix.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
    {
        return 0;
    }
    static constexpr int32_t kTemplates[] = {SkillSyncPrefix::kChargeUpTemplate,
                                             SkillSyncPrefix::kSwitchTargetTemplate,
                                             SkillSyncPrefix::kVerifyTemplate, 7};
    BitStream stream(data + 1, static_cast<uint32_t>(size - 1), false);
    int32_t behaviorID = 301;
    BehaviorArgs args;
    SkillSyncPrefix::Read(kTemplates[data[0] % 4], stream, behaviorID, args);
    if (stream.GetReadOffset() > stream.GetNumberOfBitsUsed())
    {
        std::abort();
    }
    return 0;
}
