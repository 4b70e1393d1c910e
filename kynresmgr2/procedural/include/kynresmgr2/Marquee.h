#pragma once

#include "kynresmgr2/ProceduralGeometry.h"

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPoint2.h"

#include <cstdint>
#include <functional>

// The selection rectangle of a marquee drag: a closed line loop in screen space (fractions of the screen,
// y down) below its own node, handed to rendering between Startup and Shutdown. The owner tells it the
// screen size; with none (0 wide or high) the rectangle stays as it was.
class Marquee : public ProceduralGeometry
{
public:
    using ScreenSize = std::function<void(int32_t& width, int32_t& height)>;
    // Every corner of the loop: a translucent green.
    static constexpr NiColorA kColour{0.0f, 1.0f, 0.0f, 0.3f};

    Marquee(ProceduralServices* services, ScreenSize screenSize);
    ~Marquee() override;

    // Shown in that render pass; once, again only after Shutdown.
    void Startup(int32_t pass);
    void Shutdown();
    bool IsStarted() const { return mStarted; }
    // The rectangle between the two corners (screen pixels); the marquee becomes active.
    void SetExtents(const NiPoint2& first, const NiPoint2& second);
    // Inactive, the loop collapses to a point.
    void SetActive(bool active);
    bool IsActive() const { return mActive; }
    // The rectangle's smaller and larger corner in fractions of the screen.
    const NiPoint2& GetMinimum() const { return mMinimum; }
    const NiPoint2& GetMaximum() const { return mMaximum; }

private:
    void Rebuild();

    ScreenSize mScreenSize;
    bool mStarted = false;
    bool mActive = false;
    NiPoint2 mMinimum{0.0f, 0.0f};
    NiPoint2 mMaximum{0.0f, 0.0f};
};
