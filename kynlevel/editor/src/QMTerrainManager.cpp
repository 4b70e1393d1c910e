/*
 * Runs the terrain editing tool: it owns one brush for each terrain function, keeps one of them
 * current, and passes keys, frame updates and brush messages on to it. IsActive switches the tool
 * on and off, SetFunction changes the current brush, and Run updates that brush while the tool is
 * on and a terrain is loaded. Messages arrive in iSendMessage, which also hands chunk edits and
 * bakes to the level's terrain and then marks the terrain modified. The current brush is a bare
 * pointer into the owned set, so CreateBrushes has to run before a brush can act, and Shutdown
 * clears the pointer before it destroys the brushes.
 */
#include "kynlevel/editor/QMTerrainManager.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/ApplyBrushAttribsQMMsg.h"
#include "kynlevel/BlendMapResolution.h"
#include "kynlevel/BrushGraphicLoadedQMMsg.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelMsg7118.h"
#include "kynlevel/LevelMsg7135.h"
#include "kynlevel/LevelMsg7136.h"
#include "kynlevel/LevelMsg7138.h"
#include "kynlevel/LevelSetTerrainEditingMsg.h"
#include "kynlevel/QMApplyBakedShadowsMsg.h"
#include "kynlevel/QMBakeTerrainMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMGetTerrainChunkInfoMsg.h"
#include "kynlevel/QMGetTerrainInfoMsg.h"
#include "kynlevel/QMReplaceTerrainChunkMsg.h"
#include "kynlevel/QMSetBlendMapResolutionMsg.h"
#include "kynlevel/QMSetChunkShadowMsg.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/SetBrushAttribsQMMsg.h"
#include "kynlevel/SetBrushModeQMMsg.h"
#include "kynlevel/SetChunkTextureQMMsg.h"
#include "kynlevel/SetTerrainFunctionQMMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMFileDialogService.h"
#include "kynlevel/editor/QMModifierKeys.h"
#include "kynui/UIPopulateTexturePreviewsMsg.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr int32_t kTerrainEditorMode = 2;
constexpr int32_t kChunkSelectorMode = 6;
constexpr float kPostPriority = 1.0f;
constexpr const char* kBrushScene = "QMTerrainBrush.gsa";

// What one function shows: a line for the chat, null when switching to it is not announced, and
// the word that follows "terrain" in the panel text.
struct FunctionText
{
    const char16_t* chatLine;
    const char* panelWord;
};
// Indexed by function number, so the rows must stay in the order of the functions.
constexpr FunctionText kFunctionTexts[QMTerrainManager::kFunctions] = {
    {u"Heightfield Editing Mode", ":heightfield"},
    {u"Tint Painting Mode", ":tint"},
    {u"Alpha Painting Mode", ":alpha"},
    {u"Flair Editing Mode", ":flair"},
    {u"Scene Editing Mode", ":scenes"},
    {nullptr, ":shadow"},
};
// Indexed by the brush's mode. A mode past the end adds no word to the panel text.
constexpr const char* kModeWords[] = {":Lift", ":Lower", ":Blend", ":Plateau"};

// The cast is unchecked: it holds because iSendMessage has matched msgID to the type's kID before
// it calls this.
template <typename Message> Message& As(BaseMessage& message)
{
    return static_cast<Message&>(message);
}

bool SendTo(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

void PostTo(int32_t interfaceID, std::unique_ptr<BaseMessage> message)
{
    GetKYNInterfaceTable().PostInterfaceMessage(interfaceID, kPostPriority, std::move(message), KYN_MSG_SITE);
}

void SendEditorMode(int32_t interfaceID, const std::string& text)
{
    QMSetEditorModeMsg mode;
    mode.mode = kTerrainEditorMode;
    mode.text = text;
    SendTo(interfaceID, mode);
}
} // namespace

QMTerrainManager::QMTerrainManager() : InputEvent(false, false, false), m_brushFactory(MakeTerrainBrush) {}

QMTerrainManager::~QMTerrainManager() = default;

// Null stands both for a number out of range and for a function that has no brush, so callers test
// the result.
QMBrush* QMTerrainManager::GetBrush(int32_t function) const
{
    return function >= 0 && function < kFunctions ? m_brushes[function].get() : nullptr;
}

// A pointer alone is not enough: the terrain must also be complete and hold at least one chunk
// before its grid is read.
bool QMTerrainManager::IsTerrainLoaded() const
{
    return m_levelTerrain != nullptr && m_levelTerrain->IsComplete() && m_levelTerrain->GetChunkCount() != 0;
}

// Asks the game database for one row per id. An id without a row or a path gets no entry, and
// SetChunkTexture then reports a path found under no other id as unknown.
void QMTerrainManager::PopulateTextureMap()
{
    for (int32_t id = kFirstTextureID; id <= kLastTextureID; ++id)
    {
        KYNMsg5001 query;
        query.tableName = u"mapTextureResource";
        query.key = id;
        std::u16string path;
        if (SendTo(KYN_INTERFACE_GAMEOBJ, query) && query.row != nullptr &&
            GetDBValueWString(query.row, u"mapTextureResource", u"texturepath", path))
        {
            m_textures[id] = path;
        }
    }
}

void QMTerrainManager::FillTexturePreviews(uint32_t chunkIndex, UIPopulateTexturePreviewsMsg& previews) const
{
    // The message has a separate field for each layer; these tables of pointers let one loop fill
    // them by layer number.
    std::string* const paths[4] = {&previews.texture1, &previews.texture2, &previews.texture3,
                                   &previews.texture4};
    std::string* const sounds[4] = {&previews.setTexture1, &previews.setTexture2, &previews.setTexture3,
                                    &previews.setTexture4};
    for (int32_t layer = 0; layer < 4; ++layer)
    {
        const uint32_t id = GetChunkTextureId(chunkIndex, layer);
        // Id 0 is skipped as no texture. The key is signed, so an id above INT32_MAX, such as the
        // all-ones 4294967295, cannot be asked for; that layer's strings stay as they were.
        if (id == 0 || id > static_cast<uint32_t>(INT32_MAX))
            continue;
        KYNMsg5001 query;
        query.tableName = u"mapTextureResource";
        query.keyColumn = u"id";
        query.key = static_cast<int32_t>(id);
        if (!SendTo(KYN_INTERFACE_GAMEOBJ, query) || query.row == nullptr)
            continue;
        // The front widens these byte by byte, so each character goes over as its low byte.
        std::u16string text;
        if (GetDBValueWString(query.row, u"mapTextureResource", u"texturepath", text))
            *paths[layer] = WStringToString(text);
        text.clear();
        if (GetDBValueWString(query.row, u"mapTextureResource", u"soundtype", text))
            *sounds[layer] = WStringToString(text);
    }
}

// The previews are read from the ids the chunk holds now, so a caller that changes a texture has
// to do so before this call.
void QMTerrainManager::updateQMSetTextureGUI(int32_t chunkIndex)
{
    UIPopulateTexturePreviewsMsg previews;
    FillTexturePreviews(static_cast<uint32_t>(chunkIndex), previews);
    previews.value1 = chunkIndex;
    previews.secondSet = true;
    previews.value2 = 0;
    SendTo(KYN_INTERFACE_UI, previews);
}

void QMTerrainManager::CreateBrushes()
{
    for (int32_t function = 0; function < kFunctions; ++function)
    {
        // The scene list goes to the scenes brush alone; the other brushes are made with null.
        m_brushes[function] = m_brushFactory(function, function == kScenesFunction ? m_scenes : nullptr);
    }
    m_currentBrush = m_brushes[0].get();
    if (m_currentBrush != nullptr)
    {
        m_currentBrush->LoadBrushGraphic();
    }
    HandBrushesTerrainBounds();
}

// Records the bounds and hands the manager to the brushes again. Run compares the terrain with the
// recorded values, so storing them here keeps it from repeating this each frame until a bound
// changes.
void QMTerrainManager::HandBrushesTerrainBounds()
{
    GetTerrainBounds(m_brushBounds[0], m_brushBounds[1], m_brushBounds[2], m_brushBounds[3]);
    for (const auto& brush : m_brushes)
    {
        if (brush != nullptr)
            brush->SetTerrainManager(this);
    }
}

void QMTerrainManager::OnZoneLoaded(Zone& /*zone*/)
{
    HandBrushesTerrainBounds();
}

void QMTerrainManager::ActivateCurrentBrush()
{
    // The flag pairs the two calls: a second activation without a DeactivateCurrentBrush between
    // them does nothing.
    if (!m_brushActive && m_currentBrush != nullptr)
    {
        m_brushActive = true;
        m_currentBrush->OnActivate();
    }
}

void QMTerrainManager::DeactivateCurrentBrush()
{
    if (m_brushActive && m_currentBrush != nullptr)
    {
        m_brushActive = false;
        m_currentBrush->OnDeactivate();
    }
}

// Selecting the function that is already set is a no-op, without a chat line or a panel update. A
// number out of range is logged and the present brush stays.
void QMTerrainManager::SetFunction(int32_t index)
{
    if (index == m_function)
    {
        return;
    }
    if (index < 0 || index >= kFunctions)
    {
        GetKynLogger().LogF(3, u"QMTerrainManager: no terrain function %d", index);
        return;
    }
    if (!m_active)
    {
        SendEditorMode(KYN_INTERFACE_LEVEL, std::string());
    }
    m_function = index;
    if (m_currentBrush != nullptr)
    {
        // The old brush has to be told before the pointer moves on, since afterwards the new brush
        // is the one that would get the call.
        m_currentBrush->OnDeactivate();
    }
    m_currentBrush = m_brushes[index].get();
    if (m_currentBrush != nullptr)
    {
        m_currentBrush->OnActivate();
    }
    if (kFunctionTexts[index].chatLine != nullptr)
    {
        SendChatLine(kFunctionTexts[index].chatLine);
    }
    if (m_currentBrush != nullptr)
    {
        m_currentBrush->UpdateUI();
    }
}

// Tells the front end which panel to show, without changing the function. Panel 0 with mode 1
// gives "terrain:heightfield:Lower". A panel out of range means the current function's, and mode
// -1 means the mode that panel's brush is in.
void QMTerrainManager::UpdateGUIMode(int32_t panel, int32_t subMode)
{
    // The texture panel belongs to no brush, so it has no mode word; the level is also asked to go
    // into its chunk selector mode.
    if (panel == kTexturePanel)
    {
        SendEditorMode(KYN_INTERFACE_UI, "terrain:texture");
        auto open = std::make_unique<QMSetEditorModeMsg>();
        open->mode = kChunkSelectorMode;
        PostTo(KYN_INTERFACE_LEVEL, std::move(open));
        return;
    }
    if (panel < 0 || panel >= kFunctions)
    {
        panel = m_function;
    }
    if (subMode == -1)
    {
        // Taken by panel and not from m_currentBrush, because the panel asked for can differ from
        // the current function, as it does when F3 moves on.
        const QMBrush* brush = GetBrush(panel);
        subMode = brush != nullptr ? brush->GetMode() : 0;
    }
    std::string text = std::string("terrain") + kFunctionTexts[panel].panelWord;
    if (subMode >= 0 && subMode < static_cast<int32_t>(std::size(kModeWords)))
    {
        text += kModeWords[subMode];
    }
    SendEditorMode(KYN_INTERFACE_UI, text);
}

// This is a setter, and asking for the state already held does nothing.
void QMTerrainManager::IsActive(bool active)
{
    if (active == m_active)
    {
        return;
    }
    // Stored before anything is sent or selected: SetFunction below sees the tool as on and does
    // not ask the level for terrain mode again, and a nested call with the same value returns at
    // once.
    m_active = active;
    LevelSetTerrainEditingMsg editing;
    editing.terrainToolActive = active;
    SendTo(KYN_INTERFACE_LEVEL, editing);
    if (active)
    {
        // The function is set first so that the heightfield brush is the one activated. If it was
        // already selected, SetFunction returns early and the activation comes from
        // ActivateCurrentBrush alone.
        SetFunction(0);
        ActivateCurrentBrush();
        RegisterInput(this, true);
        PostTo(KYN_INTERFACE_UI, CreateUIQueueSceneLoadMsg(kBrushScene));
        SendChatLine(u"Terrain Mode ACTIVE");
        return;
    }
    DeactivateCurrentBrush();
    RegisterInput(this, false);
    SendChatLine(u"Terrain Mode OFF");
}

void QMTerrainManager::Run(float /*seconds*/, float frameSeconds)
{
    // Polled before the active check, so a colour request is still served after the tool has been
    // switched off.
    PollColourRequest();
    if (!m_active)
    {
        return;
    }
    PerfProfileScope scope("QMTerrainManager::Run");
    if (IsTerrainLoaded() && m_currentBrush != nullptr)
    {
        // A loaded zone's terrain comes in after the zone itself, and a typed command can replace it.
        std::array<float, 4> bounds{};
        GetTerrainBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
        // The comparison is exact, so a change in any of the four bounds hands them out again,
        // before the brush updates against the new terrain.
        if (bounds != m_brushBounds)
            HandBrushesTerrainBounds();
        // Stored before Update, so a brush that reads it there gets this frame's time.
        m_lastFrameTime = frameSeconds;
        m_currentBrush->Update();
    }
}

void QMTerrainManager::HandleInput(int32_t key, uint8_t button, bool released, bool ctrl, bool alt,
                                   bool shift)
{
    if (m_currentBrush == nullptr)
    {
        return;
    }
    // Releasing the left button closes the running set of operations. The brush still gets the key
    // below, but with no button, so the release is not taken for another press.
    if (button == kLeftButton && released)
    {
        m_currentBrush->EndOperationSet();
        button = kNoButton;
    }
    m_currentBrush->HandleInput(key, button, ctrl, alt, shift);
    if (key != kKeyF3)
    {
        return;
    }
    // The panel after the current function's; the front end answers with the function to select.
    constexpr int32_t kNextPanel[kFunctions] = {1, 2, 3, kShadowFunction, -1, kTexturePanel};
    // From alpha (2) F3 opens the flair panel (3), and from flair the shadow panel, passing over
    // scenes. The scenes entry is -1, so F3 does nothing there.
    if (m_function >= 0 && m_function < kFunctions && kNextPanel[m_function] != -1)
    {
        UpdateGUIMode(kNextPanel[m_function], -1);
    }
}

// Just these four keys repeat while held. They go in without a button and with the modifiers as
// they are now; F3 is left out, so holding it does not run through the panels by this route.
void QMTerrainManager::RepeatHeldKey(int32_t key)
{
    if (key == kKeyMinus || key == kKeyEquals || key == kKeyLeftBracket || key == kKeyRightBracket)
    {
        HandleInput(key, kNoButton, false, QMModifierKeys::ctrl, QMModifierKeys::alt, QMModifierKeys::shift);
    }
}

void QMTerrainManager::Shutdown()
{
    // Cleared before the brushes are destroyed, as it points at one of them; the methods here
    // treat a null current brush as nothing to do.
    m_currentBrush = nullptr;
    m_brushActive = false;
    for (auto& brush : m_brushes)
    {
        brush.reset();
    }
    if (m_levelTerrain != nullptr)
    {
        m_levelTerrain->ShowSceneOverlay(false);
    }
}

void QMTerrainManager::RequestColour(const std::array<uint8_t, 3>& start, ColourAnswer answer)
{
    // A requester that has been set takes the place of the file dialog service, and the answer
    // callback moves to whichever of the two is asked.
    if (m_colourRequester)
    {
        m_colourRequester(start, m_customColours, std::move(answer));
        return;
    }
    if (!QMFileDialogService::Get().RequestColour(start, m_customColours, std::move(answer)))
        SendChatLine(u"No colour chooser is available; the colour stays");
}

void QMTerrainManager::PollColourRequest()
{
    QMFileDialogService::Get().UpdateColour();
}

// The file check runs on the change from unmodified to modified only, so a row of edits warns at
// most once until the flag is cleared. The warning does not stop the edit.
void QMTerrainManager::SetModified(bool modified)
{
    if (modified == m_modified)
    {
        return;
    }
    m_modified = modified;
    if (!modified)
    {
        return;
    }
    // The level answers by filling the message during the send; an empty name means there is no
    // file to check.
    LevelGetZoneFileNamesMsg names;
    SendTo(KYN_INTERFACE_LEVEL, names);
    if (names.terrainFileName.empty())
    {
        return;
    }
    std::u16string path = names.terrainFileName;
    std::replace(path.begin(), path.end(), u'/', u'\\');
    path = MakeLevelPathAbsolute(path);
    // Without both checks installed there is no warning. Existence is asked first, so a terrain
    // whose file is not on disk yet does not warn.
    if (m_fileChecks.exists != nullptr && m_fileChecks.writeProtected != nullptr &&
        m_fileChecks.exists(path) && m_fileChecks.writeProtected(path))
    {
        auto warning = QMDisplayErrorsMsg::Create();
        warning->title = u"Read-Only Terrain";
        warning->text =
            u"The file that contains the terrain you are modifying is read-only.  You should check it "
            u"out from Perforce before continuing.  The file in question is:\n\n" +
            path;
        PostTo(KYN_INTERFACE_LEVEL, std::move(warning));
    }
}

void QMTerrainManager::GetTerrainInfo(QMGetTerrainInfoMsg& message) const
{
    // Zeroed first, so a caller reads an empty grid, not old values, when no terrain is loaded.
    message.chunkCount = message.chunksAcross = message.chunksDown = 0;
    if (!IsTerrainLoaded())
    {
        return;
    }
    LevelGetTerrainBoundsMsg bounds;
    m_levelTerrain->GetTerrainBounds(bounds);
    message.chunkCount = static_cast<int32_t>(m_levelTerrain->GetChunkCount());
    message.chunksAcross = bounds.chunksAcross;
    message.chunksDown = bounds.chunksDown;
}

// The large arrays go out as pointers into the live chunk, not as copies: they show later edits
// and must not be used after the chunk is gone. With no terrain or a chunk not in use the fields
// stay as the caller set them.
void QMTerrainManager::GetTerrainChunkInfo(QMGetTerrainChunkInfoMsg& message)
{
    if (!IsTerrainLoaded())
    {
        return;
    }
    // Done before the chunk's tables are read, so the counts and lists below are the refreshed
    // ones.
    if (message.refreshLod)
    {
        m_levelTerrain->RefreshLodTables(message.chunkIndex);
    }
    const TerrainChunk* chunk = m_levelTerrain->GetChunk(message.chunkIndex);
    if (chunk == nullptr || !chunk->inUse)
    {
        return;
    }
    message.samplesPerRow = chunk->samplesPerRow;
    message.rows = chunk->rows;
    message.originX = chunk->originX;
    message.originZ = chunk->originZ;
    message.spacing = chunk->spacing;
    message.heights = &chunk->heights;
    message.flairList = &chunk->flairList;
    message.sceneMap = &chunk->sceneMap;
    message.textureIDs = chunk->textureIds;
    message.blendMapSize = chunk->blendMapSize;
    message.blendMap = &chunk->blendMap;
    message.colourMapSize = chunk->colourMapSize;
    message.colourMap = &chunk->colourMap;
    message.lodIndexCounts = chunk->lod.indexCounts;
    message.lodVertexCounts = chunk->lod.vertexCounts;
    for (int level = 0; level < TerrainLodTables::kLevels; ++level)
    {
        message.lodIndexLists[level] = &chunk->lod.indexLists[level];
    }
    // Null tells the caller that there are no masks, while the index list pointers above are set
    // even for empty lists.
    message.lodVertexMasks = chunk->lod.vertexMasks.empty() ? nullptr : &chunk->lod.vertexMasks;
}

// Replies travel back inside the message. The result is false for handled messages too, so it says
// nothing about whether one was taken.
bool QMTerrainManager::iSendMessage(BaseMessage& message)
{
    // Set by the cases that edit the terrain, so that SetModified runs once, after the edit has
    // been carried out.
    bool modifies = false;
    switch (message.msgID)
    {
    case ApplyBrushAttribsQMMsg::kID:
        if (m_currentBrush != nullptr)
            m_currentBrush->SetAttributes(As<ApplyBrushAttribsQMMsg>(message).attributes);
        break;
    case SetBrushAttribsQMMsg::kID:
        // Despite its name this message asks: GetAttributes fills it from the current brush.
        // ApplyBrushAttribsQMMsg above is the one that changes the brush.
        if (m_currentBrush != nullptr)
            m_currentBrush->GetAttributes(As<SetBrushAttribsQMMsg>(message).attributes);
        break;
    case SetBrushModeQMMsg::kID:
        if (m_currentBrush != nullptr)
            m_currentBrush->SetMode(As<SetBrushModeQMMsg>(message).value);
        break;
    case QMGetTerrainInfoMsg::kID:
        GetTerrainInfo(As<QMGetTerrainInfoMsg>(message));
        break;
    case QMGetTerrainChunkInfoMsg::kID:
        GetTerrainChunkInfo(As<QMGetTerrainChunkInfoMsg>(message));
        break;
    case SetChunkTextureQMMsg::kID:
    {
        const auto& texture = As<SetChunkTextureQMMsg>(message);
        SetChunkTexture(texture.value1, texture.value2, texture.text, texture.allChunks);
        modifies = true;
        break;
    }
    case SetTerrainFunctionQMMsg::kID:
        // The value is cast without a check here because SetFunction refuses numbers out of range.
        SetFunction(static_cast<int32_t>(As<SetTerrainFunctionQMMsg>(message).value));
        break;
    case BrushGraphicLoadedQMMsg::kID:
        if (m_currentBrush != nullptr)
            m_currentBrush->InitGraphic(As<BrushGraphicLoadedQMMsg>(message).asset.data());
        break;
    case LevelMsg7118::kID:
    {
        // The text is a fixed array that may be full to its last character, so strnlen stops at
        // the array's size where no terminator is found.
        const auto& text = As<LevelMsg7118>(message).text;
        if (m_currentBrush != nullptr)
            m_currentBrush->SetBrushImage(std::string(text.data(), strnlen(text.data(), text.size())));
        break;
    }
    case QMReplaceTerrainChunkMsg::kID:
        SetTerrainToDefaultTerrainMap(message);
        break;
    case QMSetBlendMapResolutionMsg::kID:
    {
        const auto& resize = As<QMSetBlendMapResolutionMsg>(message);
        // The size may come from a typed command: one outside the terrain's sizes would ask for gigabytes.
        if (!IsValidBlendResolution(resize.blendMapSize))
        {
            GetKynLogger().LogF(
                3, u"Refused blend map resolution %u for chunk %u: not a power of two from 16 to 1024",
                resize.blendMapSize, resize.chunkIndex);
            // Leaves before modifies is set, so a refused size does not mark the terrain as
            // changed.
            break;
        }
        if (m_levelTerrain != nullptr)
            m_levelTerrain->ResizeBlendMap(resize.chunkIndex, resize.blendMapSize);
        modifies = true;
        break;
    }
    case QMSetChunkShadowMsg::kID:
    {
        const auto& light = As<QMSetChunkShadowMsg>(message);
        if (m_levelTerrain != nullptr)
            m_levelTerrain->SetChunkLightValue(light.chunkIndex, light.lightValue);
        modifies = true;
        break;
    }
    case QMApplyBakedShadowsMsg::kID:
    {
        const auto& baked = As<QMApplyBakedShadowsMsg>(message);
        if (m_levelTerrain != nullptr)
            m_levelTerrain->CombineBakedLight(baked.chunkIndex, baked.sunWeight, baked.skyWeight,
                                              baked.offset);
        modifies = true;
        break;
    }
    case QMBakeTerrainMsg::kID:
    {
        const auto& bake = As<QMBakeTerrainMsg>(message);
        // One message starts either kind of bake; shadowBake chooses, and both count as an edit.
        if (m_levelTerrain != nullptr && bake.shadowBake)
            m_levelTerrain->HandleBakeShadows(bake);
        else if (m_levelTerrain != nullptr)
            m_levelTerrain->HandleBakeLighting(bake);
        modifies = true;
        break;
    }
    case LevelMsg7135::kID:
        if (m_levelTerrain != nullptr)
            m_levelTerrain->RequestBakeStop();
        break;
    case LevelMsg7136::kID:
        if (m_levelTerrain != nullptr)
            m_levelTerrain->ExportObj(As<LevelMsg7136>(message).text);
        break;
    case LevelMsg7138::kID:
    {
        const auto& minimap = As<LevelMsg7138>(message);
        GenerateMinimap(minimap.text, minimap.imageSize);
        break;
    }
    default:
        break;
    }
    if (modifies)
    {
        SetModified(true);
    }
    return false;
}
