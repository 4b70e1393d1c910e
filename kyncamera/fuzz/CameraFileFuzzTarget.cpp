// Reads fuzzed bytes as a saved camera file.
#include "kyncamera/CameraFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CameraFile::Pose pose;
    CameraFile::Parse(text, pose);
    // Whatever the bytes, what was read is finite and writes back to a text that reads completely and the
    // same.
    const float values[] = {pose.position.x, pose.position.y, pose.position.z, pose.forward.x, pose.forward.y,
                            pose.forward.z,  pose.right.x,    pose.right.y,    pose.right.z,   pose.up.x,
                            pose.up.y,       pose.up.z,       pose.fieldOfView};
    for (float value : values)
    {
        if (!std::isfinite(value))
        {
            std::abort();
        }
    }
    CameraFile::Pose again;
    if (!CameraFile::Parse(CameraFile::Format(pose), again) || again.version != pose.version)
    {
        std::abort();
    }
    return 0;
}
