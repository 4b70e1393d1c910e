/*
 * Paints the shadow level, the fourth blend channel, and stages the other three unchanged. The F4
 * key just sets a flag; the next Update turns it into a colour request whose answer becomes
 * m_shadow, the level from 0 to 1 that ModifyMap paints with.
 */
#include "kynlevel/editor/ShadowBrush.h"

#include "kynlevel/editor/QMTerrainManager.h"
#include "kynutil/KynMath.h"
#include "kynutil/PerfProfileScope.h"

namespace
{
constexpr float kPaintShare = 0.2f;
} // namespace

void ShadowBrush::SetAttributes(const std::string& attributes)
{
    ParseShapeAndSize(SplitAttributes(attributes));
}

void ShadowBrush::HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift)
{
    if (key == kKeyF4)
    {
        m_paintFlags |= kChooseGrey;
        return;
    }
    // The blend brush's channel keys mean nothing here.
    ColorBrush::HandleInput(key, button, ctrl, alt, shift);
}

void ShadowBrush::Update()
{
    PerfProfileScope scope("ShadowBrush::Update");
    if ((m_paintFlags & kChooseGrey) != 0)
    {
        // Cleared before the request, so one key press asks once.
        m_paintFlags &= ~kChooseGrey;
        // Truncates: 0.5 becomes 127, which comes back as about 0.498. The callback writes through
        // this, so the brush must still exist when it runs.
        const auto grey = static_cast<uint8_t>(static_cast<uint32_t>(m_shadow * 255.0f) % 256u);
        RequestColour({grey, grey, grey}, [this](const std::array<uint8_t, 3>& colour)
                      { m_shadow = static_cast<float>(colour[0]) / 255.0f; });
    }
    // The shadow brush shows no texture previews.
    QMBrush::Update();
}

void ShadowBrush::ModifyMap(float x, float z, float amount)
{
    if (m_terrain == nullptr)
        return;
    std::array<float, 4> channels = m_terrain->GetBlendAt(x, z);
    // With amount 1 and an image sample of 1, a step covers a fifth of the gap: 1.0 toward 0.5
    // gives 0.9.
    const float a = amount * kPaintShare * SampleBrushImage(x, z);
    RecordOriginal(x, z, channels);
    switch (m_mode)
    {
    case kLift:
        // Not clamped: a long frame overshoots the grey, and the map stores the value saturated.
        channels[3] = LerpFloat(channels[3], m_shadow, a);
        break;
    case kLower:
        channels[3] = LerpFloat(channels[3], 1.0f, a);
        break;
    case kPlateau:
        // Set outright, whatever the amount and the brush image.
        channels[3] = m_shadow;
        break;
    case kSmooth:
    {
        const std::array<float, 9> kernel = GetSmoothKernel(x, z, m_strength * m_strength / 30.0f * 0.5f);
        const float step = m_terrain->GetChunkBlendTexelSize(m_terrain->GetChunkIndexAt(x, z));
        float sum = 0.0f;
        for (size_t i = 0; i < kernel.size(); ++i)
        {
            // The pairs hold dz first; kernel weight i belongs to step i.
            const auto [dz, dx] = kKernelSteps[i];
            sum += kernel[i] * m_terrain->GetBlendAt(x + static_cast<float>(dx) * step,
                                                     z + static_cast<float>(dz) * step)[3];
        }
        channels[3] = sum;
        break;
    }
    default:
        break;
    }
    Stage(x, z, channels);
}
