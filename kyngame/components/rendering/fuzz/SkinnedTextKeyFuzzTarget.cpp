// An animation text key as an animation file carries it, read as each of the skinned render component's key
// kinds would read it.
#include "kyngame/components/rendering/SkinnedTextKey.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view key(reinterpret_cast<const char*>(data), size);
    SkinnedTextKey::Audio audio;
    SkinnedTextKey::ParseAudio(key, audio);
    SkinnedTextKey::Scale scale;
    bool malformed = false;
    SkinnedTextKey::ParseScale(key, scale, malformed);
    int32_t effectID = 0;
    SkinnedTextKey::ParseEffect(key, effectID);
    return 0;
}
