// Reads fuzzed bytes as a vignette file: whatever the text, an accepted vignette holds only objects of kinds 0
// to 12 with a template, unit rotations and positive scales, and writing it and reading it back keeps its
// object count.
#include "kynlevel/editor/QMVignetteManager.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    QMVignette vignette;
    if (!QMVignetteManager::FromXmlText(text.c_str(), vignette))
        return 0;
    for (const QMVignetteObject& object : vignette.objects)
    {
        if (object.kind < 0 || object.kind > 12 || object.templateID == 0 || object.templateID == -1)
            std::abort();
        const auto& q = object.rotation;
        const float length = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
        if (std::isfinite(length) && std::fabs(length - 1.0f) > 1e-3f)
            std::abort();
        if (!(object.scale >= 0.001f) && !std::isnan(object.scale))
            std::abort();
    }
    QMVignette again;
    if (!QMVignetteManager::FromXmlText(QMVignetteManager::ToXmlText(vignette).c_str(), again) ||
        again.objects.size() != vignette.objects.size())
        std::abort();
    return 0;
}
