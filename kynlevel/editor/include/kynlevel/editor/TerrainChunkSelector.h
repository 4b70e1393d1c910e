#pragma once

#include "kyninput/InputEvent.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/editor/QMEditorTool.h"

#include <cstdint>

class BaseMessage;
class QMTerrainManager;

// The terrain chunk selector (mode 6): an input sink of its own while on, and the outline of the picked
// chunk, whose textures it shows in the front's set-texture panel. Built input sink, tool part, outline; torn
// down the other way round.
class TerrainChunkSelector : public InputEvent, public QMEditorTool
{
public:
    static constexpr uint8_t kLeftButton = 223;
    static constexpr uint8_t kKeyF3 = 61;
    // Blend map resolutions the level resamples to: powers of two in this range.
    static constexpr uint32_t kMinBlendResolution = 16;
    static constexpr uint32_t kMaxBlendResolution = 1024;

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
    // The release of the F3 key that opened the selector only arms it (as does any other release); an F3
    // release while armed returns the editor to terrain mode with the height-field brush shown.
    void KeyReleased(uint8_t key) override;
    // Every blend-resolution message, sent or posted: a valid resolution is posted as one resize per chunk
    // of the range (every chunk when the all-chunks flag is set), a bad one shown as an error and nothing
    // changed. A chunk index past the terrain without the all-chunks flag is ignored.
    void SetBlendResFromUI(BaseMessage& message);
    // Picks the chunk under the mouse; with no terrain or no chunk there the panel and outline stay.
    void PickChunk();
    // The chunk's outline and its layer textures, sound types and blend map resolution in the panel.
    void UpdateQMTextureGUIFromChunk(uint32_t chunk);
    void ShowChunkOutline(uint32_t chunk);
    LevelPath& GetOutline() { return m_outline; }
    int32_t GetPickedChunk() const { return m_pickedChunk; }
    bool IsKeyArmed() const { return m_keyArmed; }

private:
    LevelPath m_outline;
    int32_t m_pickedChunk = 0;
    bool m_keyArmed = false;
    QMTerrainManager* m_terrain = nullptr;
};
