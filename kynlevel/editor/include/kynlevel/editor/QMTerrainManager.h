#pragma once

#include "kyninput/InputEvent.h"
#include "kynlevel/FlairInstance.h"
#include "kynlevel/LevelFileChecks.h"
#include "kynlevel/editor/QMBrush.h"
#include "kynlevel/editor/QMEditorTool.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class BaseMessage;
class QMGetTerrainChunkInfoMsg;
class QMGetTerrainInfoMsg;
class QMSceneManager;
class TerrainManager;
class UIPopulateTexturePreviewsMsg;

// The editor's terrain tool (mode 2): owns the six terrain brushes, keeps one current (the terrain function)
// and gives it input and frame updates while on, answers the terrain messages, tracks unsaved terrain changes
// (warning once per change when the terrain file is read-only) and keeps the terrain texture table. The
// terrain itself is the level's TerrainManager.
class QMTerrainManager : public InputEvent, public QMEditorTool
{
public:
    // Functions, in brush order: height field, tint, alpha, flair, scenes, shadow.
    static constexpr int32_t kFunctions = 6;
    static constexpr int32_t kScenesFunction = 4;
    static constexpr int32_t kShadowFunction = 5;
    // The texture panel of the chunk selector, which the panel cycle reaches after the shadow brush.
    static constexpr int32_t kTexturePanel = 7;
    // Texture ids of the game-data table "mapTextureResource" that are listed.
    static constexpr int32_t kFirstTextureID = 1;
    static constexpr int32_t kLastTextureID = 499;
    static constexpr int32_t kKeyMinus = 12;
    static constexpr int32_t kKeyEquals = 13;
    static constexpr int32_t kKeyLeftBracket = 26;
    static constexpr int32_t kKeyRightBracket = 27;
    static constexpr int32_t kKeyF3 = 61;
    static constexpr uint8_t kLeftButton = 223;
    static constexpr uint8_t kNoButton = 255;

    QMTerrainManager();
    ~QMTerrainManager() override;

    void SetTerrain(TerrainManager* terrain) { m_levelTerrain = terrain; }
    TerrainManager* GetTerrain() const { return m_levelTerrain; }
    void SetSceneManager(QMSceneManager* scenes) { m_scenes = scenes; }
    // What CreateBrushes makes: the painting brushes unless a test hands in its own.
    void SetBrushFactory(QMBrushFactory factory) { m_brushFactory = std::move(factory); }
    // The file questions of SetModified; tests hand in their own answers.
    void SetFileChecks(const LevelFileChecks& checks) { m_fileChecks = checks; }

    // Ids 1 to 499 of "mapTextureResource" with a row, each with its "texturepath".
    void PopulateTextureMap();
    const std::map<int32_t, std::u16string>& GetTextureMap() const { return m_textures; }
    // The six brushes, brush 0 current and asked for its graphic, each linked to this tool.
    void CreateBrushes();
    QMBrush* GetBrush(int32_t function) const;
    QMBrush* GetCurrentBrush() const { return m_currentBrush; }
    int32_t GetFunction() const { return m_function; }

    void SetFunction(int32_t index);
    // Shows the panel of a function (above 5 but 7: the current one) with the sub-mode's word (-1: the
    // panel's brush's mode); panel 7 is the texture panel and opens the chunk selector.
    void UpdateGUIMode(int32_t panel, int32_t subMode);

    // A zone loaded or created in the editor brings a terrain of its own: the brushes take its bounds, here
    // and again in Run once a loaded zone's terrain has come in after the zone.
    void OnZoneLoaded(Zone& zone) override;
    void IsActive(bool active) override;
    void Run(float seconds, float frameSeconds) override;
    void HandleInput(int32_t key, uint8_t button, bool released, bool ctrl, bool alt, bool shift) override;
    void Shutdown() override;
    // A held size or strength key repeats its adjustment; other held keys do nothing.
    void KeyHeld(uint8_t key) override { RepeatHeldKey(key); }
    void RepeatHeldKey(int32_t key);
    float GetLastFrameTime() const { return m_lastFrameTime; }
    // What Run sets; tests of the brushes paint with a frame time of their own.
    void SetLastFrameTime(float seconds) { m_lastFrameTime = seconds; }

    void SetModified(bool modified);
    bool IsModified() const { return m_modified; }

    // The terrain messages, sent or posted; unknown ids are ignored. Always answers false.
    bool iSendMessage(BaseMessage& message);
    // The chunk count and grid; 0, 0, 0 until the terrain is loaded.
    void GetTerrainInfo(QMGetTerrainInfoMsg& message) const;
    // The chunk record, its arrays lent; the level-of-detail data refreshed first when asked.
    void GetTerrainChunkInfo(QMGetTerrainChunkInfoMsg& message);

    // The colour chooser the brushes ask: a start colour and the process's 16 custom colours in, a colour or
    // nothing (a cancel) out, answered later on the main thread, so a frame never waits for it.
    using ColourAnswer = std::function<void(const std::optional<std::array<uint8_t, 3>>& colour)>;
    using ColourRequester = std::function<void(const std::array<uint8_t, 3>& start,
                                               std::array<uint32_t, 16>& customColours, ColourAnswer answer)>;
    // Without a requester of its own the tool asks the editor's dialog service and polls it each frame; a
    // request while one is open cancels the older one, and without a dialog the request is answered as
    // cancelled at once, with one chat line.
    void SetColourRequester(ColourRequester requester) { m_colourRequester = std::move(requester); }
    void RequestColour(const std::array<uint8_t, 3>& start, ColourAnswer answer);
    // Hands the colour dialog's answer to its request once the dialog has closed; Run calls it every frame.
    void PollColourRequest();

    void ShowFlair(bool shown) { m_flairShown = shown; }
    bool IsFlairShown() const { return m_flairShown; }

    // Writes the terrain as four 24-bit bitmaps beside the name without its extension: heights in grey
    // (".bmp", black when flat), the colour map ("_color"), the blend weights of layers 3, 2 and 1 as blue,
    // green and red ("_blend") and the shadow in grey ("_shadow"). Image row k is world x, column j world z
    // with the columns mirrored; each chunk is a block of the largest chunk's size, a smaller map resampled
    // and smaller height rows spread end to end over the block. Then the level's ".obj" mesh, the object
    // editor's ".dae" of the selection and, when asked, the minimap. Each file replaces its old one only
    // when it is written whole; one that cannot be written keeps its old content, is logged and the export
    // goes on with the next, the ".dae" and the minimap always following. True when every file was written;
    // false, doing nothing, without a loaded terrain.
    bool ExportTerrain(const std::u16string& fileName, bool minimap, int32_t minimapSize);
    // Lays such bitmaps back over the chunks: flags are heights, colour, blend and shadow; a bitmap that is
    // missing or no image is skipped. Grey heights span low to high; a "_heightRGB" bitmap's 24-bit value /
    // 1000 wins over them. Outside terrain mode a height import tells the paths around it (7211), so that
    // they keep their heights above the ground. The level then rebuilds every chunk (7041).
    void ImportTerrain(const std::u16string& fileName, float low, float high,
                       const std::array<bool, 4>& flags);
    // Renders every chunk from straight above in the five minimap layers (render kinds 3-7) into bitmaps
    // named base + "_Layer" + layer + "_Chunk" + a four-digit number + ".bmp", numbered from the last chunk
    // back along x, column by column. A size below 4 renders 64 × 64 images.
    void GenerateMinimap(const std::u16string& baseName, int32_t imageSize);
    // Replaces the terrain by a flat one of the message's grid of chunks, built from its chunk templates:
    // the chunks share their border vertices, the grid is centred on the origin, the blend maps show layer
    // 0 unshadowed and the colour maps are mid grey. The terrain is not marked modified (the shell marks the
    // zone). Each chunk's texturing comes from the resource manager (11009) with the four layer textures of
    // "mapTextureResource", and holds a texture of its blend map and one of its colour map.
    void SetTerrainToDefaultTerrainMap(BaseMessage& message);
    // A layer (slot 0-3) of one chunk, or of every chunk, takes the texture of the table whose path is the
    // name, and the set-texture panel shows the chunk. A name the table does not hold is refused with an
    // error box, a chunk index past the terrain (without all chunks) ignored: nothing changes. The message
    // carries no map size, so slots 4 and 5 are ignored here.
    void SetChunkTexture(int32_t chunkIndex, int32_t slot, const std::u16string& texturePath, bool allChunks);
    // Slot 0-3: that layer's texture id, the layer textures loaded anew by the level; the maps are kept.
    // Slot 4: a blank blend map of the new size, its derived maps zeroed. Slot 5: a colour map of the new
    // size, every texel (0, 0, 0, 255). Sent to the level as a whole chunk texturing.
    void ReplaceTerrainTextureToNewTexture(int32_t chunkIndex, int32_t slot, int32_t textureID,
                                           uint32_t newMapSize = 0);
    // Sends the level an empty whole-chunk load, which the level refuses with a log line; nothing calls it.
    void ReplaceTerrainToNewTerrainChunk(int32_t chunkIndex);
    // Shows the chunk's four layer textures and their sound types in the set-texture panel, resolution 0.
    void updateQMSetTextureGUI(int32_t chunkIndex);
    // The "texturepath" and "soundtype" of each layer's texture, narrowed; empty for a layer without a
    // texture or without its "mapTextureResource" row.
    void FillTexturePreviews(uint32_t chunkIndex, UIPopulateTexturePreviewsMsg& previews) const;

    // The map services the brushes paint through: declared here, defined with the brushes' map access. A
    // point outside the terrain finds no chunk (the chunk count, false, or 0 as each says).
    uint32_t GetChunkIndexAt(float x, float z, uint32_t* column = nullptr, uint32_t* row = nullptr) const;
    float GetChunkVertexSpacing(uint32_t chunkIndex) const;
    float GetChunkBlendTexelSize(uint32_t chunkIndex) const;
    // The "mapTextureResource" id of a texture slot (0-3); 0 for none.
    uint32_t GetChunkTextureId(uint32_t chunkIndex, int32_t slot) const;
    // The chunk's bounds as corners and edge midpoints, closing on the first, each kOutlineLift above the
    // ground so that the line stays visible; false, with nothing written, for a chunk not loaded.
    static constexpr size_t kOutlinePoints = 9;
    static constexpr float kOutlineLift = 2.0f;
    bool GetChunkOutline(uint32_t chunkIndex, std::array<NiPoint3, kOutlinePoints>& points) const;
    void GetTerrainBounds(float& minX, float& minZ, float& maxX, float& maxZ) const;
    bool SnapToHeightFieldVertex(float& x, float& z, const float* columnOffset = nullptr,
                                 const float* rowOffset = nullptr) const;
    bool SnapToColourTexel(float& x, float& z, float* halfTexelX = nullptr,
                           float* halfTexelZ = nullptr) const;
    bool SnapToBlendTexel(float& x, float& z, float* halfTexelX = nullptr, float* halfTexelZ = nullptr) const;
    float GetHeightAt(float x, float z) const;
    void SetHeightAt(float x, float z, float height);
    // Red, green, blue, alpha.
    std::array<float, 4> GetColourAt(float x, float z) const;
    void SetColourAt(float x, float z, float red, float green, float blue, float alpha);
    // The weights of layers 1, 2 and 3 (bytes 2, 1, 0) and the shadow (byte 3).
    std::array<float, 4> GetBlendAt(float x, float z) const;
    void SetBlendAt(float x, float z, float layer1, float layer2, float layer3, float shadow);
    uint8_t GetSceneAt(float x, float z) const;
    void SetSceneAt(float x, float z, uint8_t scene);
    void AddFlair(const FlairInstance& flair);
    void RemoveFlairNear(float x, float z, float radius);
    void SetFlairVisible(bool visible);
    void ListChunksNear(float x, float z, float radius, std::vector<uint32_t>& chunks) const;
    void ListVerticesInBrush(uint32_t chunkIndex, float x, float z, float radius, bool square,
                             std::vector<std::pair<float, float>>& points) const;
    void ListTexelsInBrush(uint32_t chunkIndex, float x, float z, float radius, bool square, bool colour,
                           std::vector<std::pair<float, float>>& points) const;

private:
    void ActivateCurrentBrush();
    void DeactivateCurrentBrush();
    bool IsTerrainLoaded() const;

    TerrainManager* m_levelTerrain = nullptr;
    QMSceneManager* m_scenes = nullptr;
    QMBrushFactory m_brushFactory;
    LevelFileChecks m_fileChecks = LevelFileChecks::HostFiles();
    std::array<std::unique_ptr<QMBrush>, kFunctions> m_brushes;
    QMBrush* m_currentBrush = nullptr;
    int32_t m_function = 0;
    bool m_brushActive = false;
    // The terrain bounds the brushes were last given: minimum x, minimum z, maximum x, maximum z.
    std::array<float, 4> m_brushBounds{};

    void HandBrushesTerrainBounds();
    bool m_modified = false;
    bool m_flairShown = true;
    bool m_inputRegistered = false;
    float m_lastFrameTime = 0.0f;
    std::map<int32_t, std::u16string> m_textures;
    ColourRequester m_colourRequester;
    // The chunk of the last texel locate, tried first by the next.
    mutable uint32_t m_texelChunkHint = 0;
    std::array<uint32_t, 16> m_customColours = {};
};
