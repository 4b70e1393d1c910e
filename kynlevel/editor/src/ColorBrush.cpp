/*
 * Paints the terrain's colour map. For each texel ModifyMap reads the present colour, mixes it
 * towards the brush colour, towards grey or with its neighbours, and only stages the result;
 * ApplyUnitOperation later writes the staged texels to the terrain manager and empties the stage.
 * Undo and redo share one replay call that differs only in its flag, and their records hold red,
 * green and blue. Colours run from 0 to 1 here and from 0 to 255 in the panel's attribute text.
 */
#include "kynlevel/editor/ColorBrush.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMEditorHelpers.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynui/UIRunTintColorPicker.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>

namespace
{
// The share of the amount the colour brushes move per frame.
constexpr float kPaintShare = 0.2f;
// The colour that lowering fades towards. Its fourth component has no effect on the map, because
// ModifyMap stages a fixed value in that place.
const NiColorA kNeutralGrey{0.5f, 0.5f, 0.5f, 0.0f};

// Truncates rather than rounds: 0.5 gives 127.5 and becomes "127".
std::string ByteText(float value)
{
    return std::to_string(static_cast<int32_t>(value * 255.0f));
}
} // namespace

ColorBrush::ColorBrush()
{
    m_falloff = 0.6f;
}

// The fields are known by position alone: after shape and size come strength, falloff, the falloff
// switch, red, green and blue. A new field in the middle would shift the meaning of those after
// it.
void ColorBrush::SetAttributes(const std::string& attributes)
{
    const std::vector<std::string> fields = SplitAttributes(attributes);
    size_t at = ParseShapeAndSize(fields);
    ReadFloat(fields, at++, m_strength);
    ReadFloat(fields, at++, m_falloff);
    ReadSwitch(fields, at++, m_falloffEnabled);
    for (float* channel : {&m_colour.r, &m_colour.g, &m_colour.b})
    {
        // Preloaded with the present channel on the panel's scale, so that if the read leaves it
        // untouched the colour stays as it was. A field of 300 is clamped to 255 and stored as
        // 1.0.
        float byte = *channel * 255.0f;
        ReadFloat(fields, at++, byte);
        // The panel's channels are 0 to 255.
        *channel = std::clamp(byte, 0.0f, 255.0f) / 255.0f;
    }
}

QMBrush::DirtyFlags ColorBrush::GetUndoFlags() const
{
    DirtyFlags flags;
    flags.colour = true;
    return flags;
}

std::array<float, 4> ColorBrush::ReadOperationValue(float x, float z)
{
    return m_terrain->GetColourAt(x, z);
}

void ColorBrush::WriteOperationValue(const Operation& record)
{
    // The map's present fourth component is written back unchanged, so replaying a record alters
    // only the three colour channels.
    const float fourth = m_terrain->GetColourAt(record.x, record.z)[3];
    m_terrain->SetColourAt(record.x, record.z, record.values[0], record.values[1], record.values[2], fourth);
}

bool ColorBrush::UndoOperationSet()
{
    return ReplayOperationSet(true);
}

bool ColorBrush::RedoOperationSet()
{
    return ReplayOperationSet(false);
}

void ColorBrush::HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift)
{
    QMBrush::HandleInput(key, button, ctrl, alt, shift);
    // The base has already handled the key, so the mode tested here is the one it left behind.
    if (key == kKeySemicolon)
    {
        // The colour brushes know no plateau: lift, lower, smooth.
        if (m_mode == kPlateau)
            m_mode = kLift;
        UpdateUI();
    }
    else if (key == kKeyF4)
    {
        UIRunTintColorPicker picker;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_UI, &picker, KYN_MSG_SITE);
    }
}

void ColorBrush::GetAttributes(std::string& attributes)
{
    QMBrush::GetAttributes(attributes);
    attributes += ByteText(m_colour.r) + ":" + ByteText(m_colour.g) + ":" + ByteText(m_colour.b);
}

bool ColorBrush::Apply()
{
    PerfProfileScope scope(ApplyScope());
    const bool modified = QMBrush::Apply();
    if (modified)
        SendTerrainDirty(PickedX(), PickedZ(), m_radius, GetUndoFlags());
    return modified;
}

void ColorBrush::ApplyUnitOperation()
{
    if (m_terrain != nullptr)
    {
        // The colour map's fourth component is always written full.
        for (const auto& [key, staged] : m_pending)
            m_terrain->SetColourAt(staged.x, staged.z, staged.values[0], staged.values[1], staged.values[2],
                                   1.0f);
    }
    // Emptied even without a terrain, so that no staged texel is carried over into a later pass.
    m_pending.clear();
}

// Stages the new colour of one texel. The share moved is the amount times 0.2 times the brush
// image's sample: an amount of 0.5 under a sample of 1 moves the colour a tenth of the way to its
// target.
void ColorBrush::ModifyMap(float x, float z, float amount)
{
    if (m_terrain == nullptr)
        return;
    const std::array<float, 4> current = m_terrain->GetColourAt(x, z);
    const float a = amount * kPaintShare * SampleBrushImage(x, z);
    RecordOriginal(x, z, current);
    NiColorA colour{current[0], current[1], current[2], current[3]};
    switch (m_mode)
    {
    case kLift:
    case kPlateau:
        colour = LerpColorClamped(colour, m_colour, a);
        break;
    case kLower:
        colour = LerpColorClamped(colour, kNeutralGrey, a);
        break;
    case kSmooth:
    {
        // The smoothing strength grows with the square of the brush strength: 3 gives 9 / 30 * 0.2
        // = 0.06.
        const std::array<float, 9> kernel =
            GetSmoothKernel(x, z, m_strength * m_strength / 30.0f * kPaintShare);
        const float spacing = m_terrain->GetChunkVertexSpacing(m_terrain->GetChunkIndexAt(x, z));
        // Cleared because the kernel sum replaces the texel's colour instead of adding to it.
        colour.r = colour.g = colour.b = 0.0f;
        for (size_t i = 0; i < kernel.size(); ++i)
        {
            // Each step holds z first and x second; swapping the names would read the transposed
            // neighbour.
            const auto [dz, dx] = kKernelSteps[i];
            const std::array<float, 4> near = m_terrain->GetColourAt(x + static_cast<float>(dx) * spacing,
                                                                     z + static_cast<float>(dz) * spacing);
            colour.r += kernel[i] * near[0];
            colour.g += kernel[i] * near[1];
            colour.b += kernel[i] * near[2];
        }
        break;
    }
    default:
        break;
    }
    // The fourth value is only a filler, since ApplyUnitOperation writes 1.0 in its place.
    Stage(x, z, {colour.r, colour.g, colour.b, 0.0f});
}

bool ColorBrush::SnapToGrid(float& x, float& z, float& offsetX, float& offsetZ)
{
    return m_terrain != nullptr && m_terrain->SnapToColourTexel(x, z, &offsetX, &offsetZ);
}

void ColorBrush::GetPointsInChunk(uint32_t chunk, float x, float z, float radius, int32_t shape,
                                  Points& points)
{
    // Cleared before the terrain check, so without a terrain the caller gets an empty list and not
    // the points of an earlier chunk.
    points.clear();
    if (m_terrain != nullptr)
        m_terrain->ListTexelsInBrush(chunk, x, z, radius, shape == kSquare, true, points);
}
