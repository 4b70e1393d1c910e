#include "kynlevel/editor/TerrainChunkSelector.h"

#include "kynlevel/editor/QMEditorServices.h"

void TerrainChunkSelector::IsActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    RegisterInput(this, active);
    if (!active)
        m_outline.Clear();
}

void TerrainChunkSelector::Shutdown()
{
    m_outline.Clear();
    m_terrain = nullptr;
}

void TerrainChunkSelector::ButtonReleased(uint8_t button, bool)
{
    if (m_active && button == kLeftButton)
        PickChunk();
}
