/*
 * Raises, lowers, levels or smooths the terrain's height field. The left button that opens a
 * stroke fixes the plateau height, ModifyMap then stages a new height per vertex, and
 * ApplyUnitOperation writes the staged heights to the terrain manager. Each pass that changes
 * something marks heights, flair and physics dirty around the mouse, and closing the stroke marks
 * flair and physics again over its whole area. Records and staged entries carry four values, of
 * which only the first, the height, is used.
 */
#include "kynlevel/editor/HeightFieldBrush.h"

#include "kynlevel/editor/QMTerrainManager.h"

void HeightFieldBrush::SetAttributes(const std::string& attributes)
{
    const std::vector<std::string> fields = SplitAttributes(attributes);
    size_t at = ParseShapeAndSize(fields);
    ReadFloat(fields, at++, m_strength);
    ReadFloat(fields, at++, m_falloff);
    // The panel's two fields here are not the height brush's.
    at += 2;
    ReadSwitch(fields, at, m_falloffEnabled);
}

QMBrush::DirtyFlags HeightFieldBrush::GetUndoFlags() const
{
    DirtyFlags flags;
    flags.heights = true;
    flags.flair = true;
    flags.physics = true;
    return flags;
}

bool HeightFieldBrush::EndOperationSet()
{
    // The set's origin and extent stay after it was pushed, so the closed stroke's area is still known.
    if (!QMBrush::EndOperationSet())
        return false;
    // Heights are left out because each modifying Apply has already marked them.
    DirtyFlags flags;
    flags.flair = true;
    flags.physics = true;
    SendTerrainDirty(m_current.originX, m_current.originZ, m_current.extent, flags);
    return true;
}

std::array<float, 4> HeightFieldBrush::ReadOperationValue(float x, float z)
{
    return {m_terrain->GetHeightAt(x, z), 0.0f, 0.0f, 0.0f};
}

void HeightFieldBrush::WriteOperationValue(const Operation& record)
{
    m_terrain->SetHeightAt(record.x, record.z, record.values[0]);
}

bool HeightFieldBrush::UndoOperationSet()
{
    return ReplayOperationSet(true);
}

bool HeightFieldBrush::RedoOperationSet()
{
    return ReplayOperationSet(false);
}

void HeightFieldBrush::HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift)
{
    // A stroke begins: its plateau is the ground where it starts, whatever the mode.
    if (!IsPainting() && button == kLeftButton)
        m_plateauHeight = PickedY();
    // Called last: if the base opens the stroke on this press, IsPainting would already be true
    // above and the plateau would keep the height of an earlier stroke.
    QMBrush::HandleInput(key, button, ctrl, alt, shift);
}

bool HeightFieldBrush::Apply()
{
    const bool modified = QMBrush::Apply();
    if (modified)
    {
        DirtyFlags flags = GetUndoFlags();
        SendTerrainDirty(PickedX(), PickedZ(), m_radius, flags);
    }
    return modified;
}

void HeightFieldBrush::ApplyUnitOperation()
{
    if (m_terrain != nullptr)
    {
        for (const auto& [key, staged] : m_pending)
            m_terrain->SetHeightAt(staged.x, staged.z, staged.values[0]);
    }
    // Emptied even without a terrain, so that staged heights do not reach a later pass.
    m_pending.clear();
}

// Stages the new height of one vertex. The amount is a height difference scaled by the brush
// image: 2 under a sample of 0.5 lifts or lowers by 1.
void HeightFieldBrush::ModifyMap(float x, float z, float amount)
{
    if (m_terrain == nullptr)
        return;
    const float a = amount * SampleBrushImage(x, z);
    const float height = m_terrain->GetHeightAt(x, z);
    RecordOriginal(x, z, {height, 0.0f, 0.0f, 0.0f});
    float changed = height;
    switch (m_mode)
    {
    case kLift:
        changed = height + a;
        break;
    case kLower:
        changed = height - a;
        break;
    // Levels in one go: neither the amount nor the brush image plays a part, so each vertex
    // reached lands exactly on the plateau.
    case kPlateau:
        changed = m_plateauHeight;
        break;
    case kSmooth:
    {
        // The staged heights are written only at the end of the Apply, so the neighbours read are those from
        // before it.
        const std::array<float, 9> kernel = GetSmoothKernel(x, z, m_strength * m_strength / 30.0f * 0.5f);
        // Neighbours are one vertex apart, measured by the spacing of the chunk that holds this
        // point.
        const float spacing = m_terrain->GetChunkVertexSpacing(m_terrain->GetChunkIndexAt(x, z));
        // The kernel sum replaces the height, so it has to start from zero.
        changed = 0.0f;
        for (size_t i = 0; i < kernel.size(); ++i)
        {
            const auto [dz, dx] = kKernelSteps[i];
            changed += kernel[i] * m_terrain->GetHeightAt(x + static_cast<float>(dx) * spacing,
                                                          z + static_cast<float>(dz) * spacing);
        }
        break;
    }
    default:
        break;
    }
    Stage(x, z, {changed, 0.0f, 0.0f, 0.0f});
}
