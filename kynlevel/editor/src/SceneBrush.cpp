/*
 * Paints scene numbers onto the terrain in two steps: ModifyMap records the old number at a point
 * and stages the new one, and ApplyUnitOperation later writes what was staged. Apply then
 * announces the painted area with the scene flag set. Numbers travel as the first of four floats
 * and are cast back to a byte on writing.
 */
#include "kynlevel/editor/SceneBrush.h"

#include "kynlevel/editor/QMSceneManager.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynutil/PerfProfileScope.h"

#include <sstream>

namespace
{
constexpr uint8_t kNoScene = 255;
} // namespace

void SceneBrush::SetAttributes(const std::string& attributes)
{
    const std::vector<std::string> fields = SplitAttributes(attributes);
    // Starts from the current size, so a field that ReadFloat leaves alone keeps it.
    float size = m_size;
    ReadFloat(fields, 0, size);
    SetSize(size);
    // Without a second field the mode stays; any word but "erase" means add.
    if (fields.size() > 1)
        m_mode = fields[1] == "erase" ? kErase : kAdd;
}

void SceneBrush::GetAttributes(std::string& attributes)
{
    std::ostringstream text;
    // Same field order as SetAttributes reads: size 5 while erasing gives "5;erase;".
    text << m_size << ";" << (m_mode == kErase ? "erase" : "add") << ";";
    attributes = text.str();
}

void SceneBrush::HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift)
{
    if (key == kKeySemicolon)
    {
        m_mode = m_mode == kErase ? kAdd : kErase;
        return;
    }
    QMBrush::HandleInput(key, button, ctrl, alt, shift);
}

QMBrush::DirtyFlags SceneBrush::GetUndoFlags() const
{
    DirtyFlags flags;
    flags.scene = true;
    return flags;
}

bool SceneBrush::Apply()
{
    PerfProfileScope scope("SceneBrush::Apply");
    const bool modified = QMBrush::Apply();
    if (modified)
        SendTerrainDirty(PickedX(), PickedZ(), m_radius, GetUndoFlags());
    return modified;
}

void SceneBrush::ApplyUnitOperation()
{
    if (m_terrain != nullptr)
    {
        for (const auto& [key, staged] : m_pending)
            m_terrain->SetSceneAt(staged.x, staged.z, static_cast<uint8_t>(staged.values[0]));
    }
    // Cleared even without a terrain, so staged points do not leak into the next unit.
    m_pending.clear();
}

void SceneBrush::ModifyMap(float x, float z, float /*amount*/)
{
    if (m_terrain == nullptr || m_scenes == nullptr)
        return;
    const uint8_t selected = m_scenes->GetSelectedSceneNumber();
    // Erasing has to pass this check too, although it stages 0 whatever scene is selected.
    if (selected == kNoScene || !m_scenes->IsSceneOverlayOn())
        return;
    RecordOriginal(x, z, {static_cast<float>(m_terrain->GetSceneAt(x, z)), 0.0f, 0.0f, 0.0f});
    Stage(x, z, {m_mode == kErase ? 0.0f : static_cast<float>(selected), 0.0f, 0.0f, 0.0f});
}

std::array<float, 4> SceneBrush::ReadOperationValue(float x, float z)
{
    return {static_cast<float>(m_terrain->GetSceneAt(x, z)), 0.0f, 0.0f, 0.0f};
}

void SceneBrush::WriteOperationValue(const Operation& record)
{
    m_terrain->SetSceneAt(record.x, record.z, static_cast<uint8_t>(record.values[0]));
}

bool SceneBrush::UndoOperationSet()
{
    return ReplayOperationSet(true);
}

bool SceneBrush::RedoOperationSet()
{
    return ReplayOperationSet(false);
}
