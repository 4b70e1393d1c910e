#include "client/KYNSurfaceFormat.h"

#include "kynutil/KynLogger.h"

namespace
{
struct DepthStencilFormat
{
    uint32_t format;
    int32_t depthBits;
    int32_t stencilBits;
};

// The device's depth/stencil formats by number; a lockable or float one is drawn as the plain one of its
// size, as GL's window framebuffer knows neither.
constexpr DepthStencilFormat kDepthStencilFormats[] = {
    {70, 16, 0}, // D16_LOCKABLE
    {71, 32, 0}, // D32
    {73, 15, 1}, // D15S1
    {75, 24, 8}, // D24S8
    {77, 24, 0}, // D24X8
    {79, 24, 4}, // D24X4S4
    {80, 16, 0}, // D16
    {82, 32, 0}, // D32F_LOCKABLE
    {83, 24, 8}, // D24FS8
};
} // namespace

SDLGLPresenter::SurfaceFormat KYNSurfaceFormat::FromDeviceOptions(uint32_t multisampling,
                                                                  uint32_t depthFormat)
{
    SDLGLPresenter::SurfaceFormat surface;
    if (multisampling > kMostSamples)
    {
        GetKynLogger().LogF(3, u"MULTISAMPLING %u is more than %u samples; asking for %u",
                            static_cast<unsigned>(multisampling), static_cast<unsigned>(kMostSamples),
                            static_cast<unsigned>(kMostSamples));
        multisampling = kMostSamples;
    }
    // 1 is the device's multisampling without a sample count of its own: one sample, as 0.
    surface.samples = multisampling >= 2 ? static_cast<int32_t>(multisampling) : 0;
    if (depthFormat == 0)
    {
        return surface;
    }
    for (const DepthStencilFormat& known : kDepthStencilFormats)
    {
        if (known.format == depthFormat)
        {
            surface.depthBits = known.depthBits;
            surface.stencilBits = known.stencilBits;
            return surface;
        }
    }
    GetKynLogger().LogF(3, u"DEPTHFORMAT %u is no depth/stencil format; using %i depth and %i stencil bits",
                        static_cast<unsigned>(depthFormat), static_cast<int>(surface.depthBits),
                        static_cast<int>(surface.stencilBits));
    return surface;
}
