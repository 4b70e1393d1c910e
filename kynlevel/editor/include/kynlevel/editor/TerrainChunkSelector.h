#pragma once

#include "kyninput/InputEvent.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/editor/QMEditorTool.h"

#include <cstdint>

class BaseMessage;
class QMTerrainManager;

// The terrain chunk selector (mode 6): an input sink of its own while on, and the outline of the picked
// chunk. Picking and the blend resolution come with the default-terrain work. Built input sink, tool part,
// outline; torn down the other way round.
class TerrainChunkSelector : public InputEvent, public QMEditorTool
{
public:
    static constexpr uint8_t kLeftButton = 223;

    TerrainChunkSelector() : InputEvent(false, false, false) {}

    // A null link is not stored.
    void SetTerrainManager(QMTerrainManager* terrain)
    {
        if (terrain != nullptr)
            m_terrain = terrain;
    }
    QMTerrainManager* GetTerrainManager() const { return m_terrain; }
    void IsActive(bool active) override;
    void Shutdown() override;
    void ButtonReleased(uint8_t button, bool) override;
    // Every blend-resolution message, sent or posted.
    void SetBlendResFromUI(BaseMessage& /*message*/) {}
    void PickChunk() {}
    LevelPath& GetOutline() { return m_outline; }
    int32_t GetPickedChunk() const { return m_pickedChunk; }
    bool IsKeyArmed() const { return m_keyArmed; }

private:
    LevelPath m_outline;
    int32_t m_pickedChunk = 0;
    bool m_keyArmed = false;
    QMTerrainManager* m_terrain = nullptr;
};
