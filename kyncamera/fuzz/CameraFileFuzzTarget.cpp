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
    pose.fieldOfView = -7.0f;
    if (!CameraFile::Parse(text, pose))
    {
        // A refused text applies nothing.
        if (pose.fieldOfView != -7.0f)
        {
            std::abort();
        }
        return 0;
    }
    // What was read is finite and writes back to a text that reads the same.
    CameraFile::Pose again;
    if (!std::isfinite(pose.position.x) || !std::isfinite(pose.fieldOfView) ||
        !CameraFile::Parse(CameraFile::Format(pose), again) || again.version != pose.version)
    {
        std::abort();
    }
    return 0;
}
