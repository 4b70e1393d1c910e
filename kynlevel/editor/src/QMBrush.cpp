/*
 * Paints on a terrain with a round or square brush: it follows the mouse, weights the grid
 * vertices under it, and keeps undo and redo records. A frame's update picks the ground point,
 * settles the mode from the held modifier keys, then changes the map if painting is on. That pass
 * goes from nearby chunks to their vertices, gives ModifyMap a weight per vertex, and ends with
 * one unit operation. All brushes share a single marker node, which stays null until InitGraphic
 * accepts the loaded graphic. Marker, projection and panel changes travel as messages to the
 * render, resource and UI interfaces.
 */
#include "kynlevel/editor/QMBrush.h"

#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelTerrainDirty.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMModifierKeys.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrLoadGeoAssetMsg.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynui/UISetBrushAttributesMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/PerfProfileScope.h"
#include "platform/engine/NiImageDecoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace
{
// The render effects' texture projection (the render module's RENDER_EFFECT_TEXTURE_PROJECTION).
constexpr int32_t kEffectTextureProjection = 13;
constexpr int32_t kReticulePass = 33;
constexpr int32_t kReticuleDrawMode = 4;
constexpr int32_t kLoadKindMarker = 10;
constexpr int32_t kDestinationTerrainBrush = 2;
constexpr float kRenderPriority = 1.0f;
constexpr float kProjectionPriority = 0.65f;
constexpr float kPanelPriority = 0.1f;
constexpr const char* kBlankImage = "0_blank.tga";

// One marker serves all brushes, so any brush that places, hides or removes it does so for the
// others too. x and z hold the brush centre without the drawing offset, which goes into the node's
// translation alone.
struct SharedReticule
{
    NiNodePtr node;
    float x = 0.0f;
    float z = 0.0f;
};

SharedReticule& Reticule()
{
    static SharedReticule reticule;
    return reticule;
}

KYNInterfaceTable& Table()
{
    return GetKYNInterfaceTable();
}

// Callers complete the message either as a removal, by setting remove, or as a new projection with
// texture, offset and frustum. The effect type and node are the parts both need.
std::unique_ptr<RenderNodeEffectMsg> MakeProjection(NiNode* node)
{
    auto effect = RenderNodeEffectMsg::Create();
    effect->effectType = kEffectTextureProjection;
    effect->node = node;
    return effect;
}

std::string FloatText(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// The mode number is the index into the words, so their order must match the mode constants. A
// number outside 0 to 3 reads as "lift".
const char* ModeWord(int32_t mode)
{
    constexpr const char* kWords[] = {"lift", "lower", "smooth", "plateau"};
    return mode >= 0 && mode < 4 ? kWords[mode] : "lift";
}
} // namespace

QMBrush::QMBrush()
{
    SetSize(10.0f);
}

QMBrush::~QMBrush()
{
    // The qualified call names this class's version, since any derived part is already gone when
    // this destructor runs. It must come before the node is released below, because it needs the
    // node to hide the marker and take its projection off.
    QMBrush::OnDeactivate();
    // The first brush destroyed takes the shared reticule away for all.
    SharedReticule& reticule = Reticule();
    if (reticule.node != nullptr)
    {
        auto remove = RenderRemoveObjectMsg::Create();
        remove->node = reticule.node;
        Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(remove), KYN_MSG_SITE);
        reticule.node = nullptr;
    }
}

NiNode* QMBrush::GetReticule()
{
    return Reticule().node.data();
}

float QMBrush::GetReticuleX()
{
    return Reticule().x;
}

float QMBrush::GetReticuleZ()
{
    return Reticule().z;
}

// The terrain bounds are copied here and not read again, so a terrain whose extent changes has to
// be set anew. With null the old bounds stay, but Apply returns before it uses them.
void QMBrush::SetTerrainManager(QMTerrainManager* terrain)
{
    m_terrain = terrain;
    if (terrain != nullptr)
        terrain->GetTerrainBounds(m_terrainMinX, m_terrainMinZ, m_terrainMaxX, m_terrainMaxZ);
}

void QMBrush::SetSize(float size)
{
    // Clamping cannot handle not-a-number, so such a size falls back to the current one.
    size = std::isnan(size) ? m_size : std::clamp(size, kMinSize, kMaxSize);
    if (size != m_size)
    {
        m_size = size;
        m_reticuleDirty = true;
    }
    // This runs even when the size is unchanged, because the radius also depends on the grid
    // spacing. OnActivate relies on that by passing in the current size.
    RecomputeRadius();
}

// The size counts grid cells across the brush, so spacing 2 and size 10 give a radius of about 10.
// The small slack keeps vertices that lie exactly on the rim inside strict comparisons such as the
// one in GetSmoothKernel. The square must be kept in step with the radius, so both are set here.
void QMBrush::RecomputeRadius()
{
    m_radius = GetGridSpacing() * m_size / 2.0f + 0.00001f;
    m_radiusSquared = m_radius * m_radius;
}

void QMBrush::Update()
{
    PerfProfileScope scope("QMBrush::Update");
    // The order matters: the pass in Apply works at the centre and in the mode that these two
    // calls have just settled.
    UpdatePosition();
    UpdateModifierMode();
    if (IsPainting())
        Apply();
}

void QMBrush::UpdatePosition()
{
    NiPoint3 hit;
    const bool found = RaycastFromMouseInEditor(&hit);
    TakePick(found, hit.x, hit.y, hit.z);
}

// Stores the raw pick separately from the centre, which may then be snapped to a height field
// vertex. On a miss the last pick, centre and marker position remain. The marker is placed before
// UpdateReticule because placing makes it visible, and UpdateReticule chooses between projecting
// and removing by that visibility.
void QMBrush::TakePick(bool hit, float x, float y, float z)
{
    m_hit = hit;
    if (hit)
    {
        m_pickX = x;
        m_pickY = y;
        m_pickZ = z;
        m_centreX = x;
        m_centreZ = z;
        // Both centre coordinates are passed by reference and may be moved; the offsets shift the
        // drawn marker alone, not the centre used for painting.
        SnapToGrid(m_centreX, m_centreZ, m_reticuleOffsetX, m_reticuleOffsetZ);
        PlaceReticule();
    }
    UpdateReticule();
}

void QMBrush::PlaceReticule()
{
    PlaceReticuleAt(m_centreX, m_centreZ, m_reticuleOffsetX, m_reticuleOffsetZ);
}

void QMBrush::PlaceReticuleAt(float x, float z, float offsetX, float offsetZ)
{
    SharedReticule& reticule = Reticule();
    if (reticule.node == nullptr)
        return;
    reticule.x = x;
    reticule.z = z;
    // The height is taken at the unshifted centre, even when the offsets move the marker sideways.
    // Without a terrain the ground counts as 0.
    const float ground = m_terrain != nullptr ? m_terrain->GetHeightAt(x, z) : 0.0f;
    reticule.node->SetTranslate(x + offsetX, ground + GetReticuleLift(), z + offsetZ);
    reticule.node->SetAppCulled(false);
    reticule.node->Update(0.0f);
}

void QMBrush::HandleInput(int32_t key, uint8_t button, bool ctrl, bool /*alt*/, bool shift)
{
    // Painting is decided afresh by each input: it stops here and resumes at the end if the left
    // button is reported and the cursor is on the screen. An input with another button value
    // therefore ends painting.
    m_paintFlags = 0;
    switch (key)
    {
    case kKeyMinus:
    case kKeyEquals:
        // One step is 1, and the result stays within the strength limits, so further presses at a
        // limit change nothing.
        m_strength = std::clamp(m_strength + (key == kKeyEquals ? 1.0f : -1.0f), kMinStrength, kMaxStrength);
        UpdateUI();
        break;
    case kKeyY:
        if (ctrl)
        {
            RedoOperationSet();
            SetTerrainUnsavedIf(true);
        }
        break;
    case kKeyZ:
        if (ctrl)
        {
            UndoOperationSet();
            SetTerrainUnsavedIf(true);
        }
        break;
    case kKeyLeftBracket:
    case kKeyRightBracket:
    {
        const float step = key == kKeyRightBracket ? 1.0f : -1.0f;
        if (shift)
            m_falloff += step;
        else
            SetSize(m_size + step);
        UpdateUI();
        break;
    }
    case kKeySemicolon:
        // Steps to the next mode and wraps from plateau back to lift.
        m_mode = m_mode >= kPlateau ? kLift : m_mode + 1;
        if (m_terrain != nullptr)
            m_terrain->UpdateGUIMode(m_terrain->GetFunction(), m_mode);
        break;
    case kKeyApostrophe:
        m_shape = m_shape == kCircle ? kSquare : kCircle;
        m_reticuleDirty = true;
        UpdateUI();
        break;
    default:
        break;
    }
    if (button != kLeftButton)
        return;
    RenderGetScreenSizeMsg screen;
    Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &screen, KYN_MSG_SITE);
    InputMsg6010 cursor;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &cursor, KYN_MSG_SITE);
    // Valid positions run from 0 to one less than the screen size: on a screen 800 wide, x = 799
    // paints and x = 800 does not.
    if (cursor.x >= 0 && cursor.x < screen.width && cursor.y >= 0 && cursor.y < screen.height)
        m_paintFlags |= kPainting;
}

void QMBrush::OnActivate()
{
    if (NiNode* const node = GetReticule())
        node->SetAppCulled(false);
    // Passing the unchanged size derives the radius again from the current grid spacing. Since
    // that does not mark the reticule as changed, the next line does, so the projection is sent
    // again with this brush's shape and radius.
    SetSize(m_size);
    m_reticuleDirty = true;
}

// Hides the shared marker, asks the renderer to drop its projection and stops painting. Without a
// marker node there is nothing to hide, but the paint flags are cleared all the same.
void QMBrush::OnDeactivate()
{
    if (NiNode* const node = GetReticule())
    {
        node->SetAppCulled(true);
        auto stop = MakeProjection(node);
        stop->remove = true;
        Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kProjectionPriority, std::move(stop),
                                     KYN_MSG_SITE);
    }
    m_paintFlags = 0;
}

// Runs one painting pass and returns whether any vertex was visited. It works in two stages:
// ModifyMap is called for the vertices first, and ApplyUnitOperation follows once all of them have
// been seen.
bool QMBrush::Apply()
{
    PerfProfileScope scope("QMBrush::Apply");
    if (m_terrain == nullptr)
        return false;
    // Scales the change by the length of the last frame, so a slow frame paints proportionally
    // more: one lasting two frame units doubles the weight.
    const float frameFactor = m_terrain->GetLastFrameTime() / kFrameUnit;
    // Stage keeps the first value given for a point, so anything left from an earlier pass would
    // block the new values.
    m_pending.clear();
    // The rectangle is the brush square cut off at the terrain's edges. With a centre at 3, a
    // radius of 5 and a terrain starting at 0, it begins at 0 and not at -2. GetSquareFalloff and
    // SampleBrushImage measure from it, so it has to be set before the vertices are weighted.
    m_rectMinX = std::max(m_centreX - m_radius, m_terrainMinX);
    m_rectMinZ = std::max(m_centreZ - m_radius, m_terrainMinZ);
    m_rectMaxX = std::min(m_centreX + m_radius, m_terrainMaxX);
    m_rectMaxZ = std::min(m_centreZ + m_radius, m_terrainMaxZ);
    bool modified = false;
    {
        PerfProfileScope modifying("Modifying Map");
        m_terrain->ListChunksNear(m_centreX, m_centreZ, m_radius, m_chunkScratch);
        for (uint32_t chunk : m_chunkScratch)
        {
            GetPointsInChunk(chunk, m_centreX, m_centreZ, m_radius, m_shape, m_pointScratch);
            for (const auto& [px, pz] : m_pointScratch)
            {
                const float distanceSquared = DistanceSquared2D(px, pz, m_centreX, m_centreZ);
                ModifyMap(px, pz, GetWeight(distanceSquared, px, pz) * frameFactor);
                modified = true;
            }
        }
    }
    {
        PerfProfileScope applying("Apply Unit Operation");
        ApplyUnitOperation();
    }
    SetTerrainUnsavedIf(true);
    return modified;
}

// A strength of 10 gives the full falloff value; strength 5 with a falloff of 0.5 gives 0.25.
// Apply then multiplies this by the frame factor.
float QMBrush::GetWeight(float distanceSquared, float x, float z) const
{
    const float falloff = m_shape == kSquare ? GetSquareFalloff(x, z) : GetCircleFalloff(distanceSquared);
    return m_strength / 10.0f * falloff;
}

float QMBrush::GetCircleFalloff(float distanceSquared) const
{
    if (!m_falloffEnabled)
        return 1.0f;
    const float t =
        m_radiusSquared > 0.0f ? std::clamp(std::sqrt(distanceSquared / m_radiusSquared), 0.0f, 1.0f) : 1.0f;
    if (m_falloff > 0.5f)
        return 1.0f - std::pow(t, (m_falloff - 0.5f) * 2.0f * 5.0f + 1.0f);
    return std::pow(1.0f - t, (1.0f - 2.0f * m_falloff) * 5.0f + 1.0f);
}

// Takes the distance to the nearer edge on each axis, as a share of the radius, and multiplies the
// two curves, so a point on an edge gets 0. With m_falloff 0 the power is 2: a point at half the
// radius from one edge and at full radius from the other gets (1 - 0.25) * 1 = 0.75. Points beyond
// the rectangle clamp to 0.
float QMBrush::GetSquareFalloff(float x, float z) const
{
    if (!m_falloffEnabled)
        return 1.0f;
    const float dx = std::min(x - m_rectMinX, m_rectMaxX - x);
    const float dz = std::min(z - m_rectMinZ, m_rectMaxZ - z);
    const float u = m_radius > 0.0f ? std::clamp(dx / m_radius, 0.0f, 1.0f) : 0.0f;
    const float v = m_radius > 0.0f ? std::clamp(dz / m_radius, 0.0f, 1.0f) : 0.0f;
    const float p = m_falloff * 15.0f + 2.0f;
    return (1.0f - std::pow(1.0f - u, p)) * (1.0f - std::pow(1.0f - v, p));
}

// The old image is dropped first, so the blank image, an unreadable file and a failed decode all
// leave the brush without one. SampleBrushImage then returns 1 and the image has no influence.
void QMBrush::SetBrushImage(const std::string& fileName)
{
    m_image = nullptr;
    if (fileName.find(kBlankImage) != std::string::npos)
        return;
    ResMgrOpenFileMsg open;
    open.fileName = fileName;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &open, KYN_MSG_SITE) || open.data == nullptr)
    {
        GetKynLogger().LogF(2, u"Terrain brush: image %S could not be read; the brush paints without it",
                            fileName.c_str());
        return;
    }
    const char* why = nullptr;
    m_image = NiImageDecoder::Decode(open.data->GetData(), static_cast<size_t>(open.data->GetSize()), why);
    // An image without pixels must be refused, because SampleBrushImage computes width - 1 and
    // height - 1 in unsigned numbers, which would wrap at 0.
    if (m_image == nullptr || m_image->GetWidth() == 0 || m_image->GetHeight() == 0)
    {
        GetKynLogger().LogF(2, u"Terrain brush: image %S is no image (%S); the brush paints without it",
                            fileName.c_str(), why != nullptr ? why : "empty");
        m_image = nullptr;
    }
}

float QMBrush::SampleBrushImage(float x, float z) const
{
    if (m_image == nullptr)
        return 1.0f;
    const float width = m_rectMaxX - m_rectMinX;
    const float depth = m_rectMaxZ - m_rectMinZ;
    const float u = width > 0.0f ? (x - m_rectMinX) / width : 0.0f;
    const float v = depth > 0.0f ? (z - m_rectMinZ) / depth : 0.0f;
    const unsigned int w = m_image->GetWidth();
    const unsigned int h = m_image->GetHeight();
    // Mirrored in both axes over the rectangle; the points of the rectangle's slack stay on the image.
    const float column = std::floor(static_cast<float>(w - 1) * (1.0f - u) + 0.5f);
    const float row = std::floor(static_cast<float>(h - 1) * (1.0f - v) + 0.5f);
    const auto c = static_cast<unsigned int>(std::clamp(column, 0.0f, static_cast<float>(w - 1)));
    const auto r = static_cast<unsigned int>(std::clamp(row, 0.0f, static_cast<float>(h - 1)));
    // Dark texels paint strongest: a first channel of 0 gives 1, 51 gives 0.8 and 255 gives 0.
    return 1.0f - static_cast<float>(m_image->GetTexel(c, r)[0]) / 255.0f;
}

// Builds the smoothing weights for a point: slots 0 to 7 for the neighbours in kKernelSteps order,
// slot 8 for the point itself. At c = 1, straight neighbours weigh 1/8, diagonal ones 1/16 and the
// point 1/4; at c = 0 the point keeps everything.
std::array<float, 9> QMBrush::GetSmoothKernel(float x, float z, float c)
{
    std::array<float, 9> weights = {};
    float own = (1.0f - c) + c / 4.0f;
    const float spacing = GetGridSpacing();
    for (size_t i = 0; i < 8; ++i)
    {
        const auto [dz, dx] = kKernelSteps[i];
        float weight = dz != 0 && dx != 0 ? c / 16.0f : c / 8.0f;
        const float nx = x + static_cast<float>(dx) * spacing;
        const float nz = z + static_cast<float>(dz) * spacing;
        const bool inside =
            m_shape == kSquare
                ? (m_rectMinX <= nx && nx <= m_rectMaxX && m_rectMinZ <= nz && nz <= m_rectMaxZ)
                : DistanceSquared2D(nx, nz, m_centreX, m_centreZ) < m_radiusSquared;
        // A neighbour outside the brush counts half, and the other half goes to the point itself,
        // so the sum of the weights does not change. A straight neighbour at c = 0.8 drops from
        // 0.1 to 0.05, and the point gains 0.05.
        if (!inside)
        {
            weight /= 2.0f;
            own += weight;
        }
        weights[i] = weight;
    }
    weights[8] = own;
    return weights;
}

// Collects the values that undo will restore. The first record of a set fixes the origin; later
// ones widen the extent to the largest distance along either axis. With the origin at (10, 10), a
// point at (13, 8) gives an extent of 3.
void QMBrush::RecordOriginal(float x, float z, const std::array<float, 4>& values)
{
    if (m_current.records.empty())
    {
        m_current.originX = x;
        m_current.originZ = z;
        m_current.extent = 0.0f;
    }
    else
    {
        m_current.extent = std::max(
            m_current.extent, std::max(std::fabs(m_current.originX - x), std::fabs(m_current.originZ - z)));
    }
    // A point already recorded keeps its first values, so passing over it again within one set
    // does not replace the original.
    m_current.records.try_emplace(PointKey{x, z}, Operation{x, z, values});
}

// The first value staged for a point wins until Apply empties m_pending; staging it again has no
// effect.
void QMBrush::Stage(float x, float z, const std::array<float, 4>& values)
{
    m_pending.try_emplace(PointKey{x, z}, Operation{x, z, values});
}

// Closes the current set and puts it on the undo stack. A set without records returns false and
// leaves both stacks alone. Otherwise the redo sets are discarded, since they belong to a map
// state that the new edit has replaced.
bool QMBrush::EndOperationSet()
{
    if (m_current.records.empty())
        return false;
    m_redo.clear();
    if (m_undo.size() > kUndoDepth)
        m_undo.erase(m_undo.begin());
    m_undo.push_back(m_current);
    // Clearing the records is enough, because RecordOriginal sets origin and extent anew when it
    // finds them empty.
    m_current.records.clear();
    return true;
}

// Undo and redo are the same step with the stacks swapped: take the newest set from one, write its
// values, and push a set with the replaced values onto the other.
bool QMBrush::ReplayOperationSet(bool undo)
{
    std::vector<OperationSet>& from = undo ? m_undo : m_redo;
    std::vector<OperationSet>& to = undo ? m_redo : m_undo;
    if (m_terrain == nullptr || from.empty())
        return false;
    const OperationSet& newest = from.back();
    OperationSet reverse;
    reverse.extent = newest.extent;
    reverse.originX = newest.originX;
    reverse.originZ = newest.originZ;
    for (const auto& [key, record] : newest.records)
    {
        // The present value has to be read before the write below, or the reverse set would hold
        // the value just restored.
        reverse.records.try_emplace(key,
                                    Operation{record.x, record.z, ReadOperationValue(record.x, record.z)});
        WriteOperationValue(record);
    }
    SendTerrainDirty(newest.originX, newest.originZ, newest.extent, GetUndoFlags());
    to.push_back(std::move(reverse));
    // This has to come last: newest refers to the element removed here, and both the loop and the
    // dirty message read from it.
    from.pop_back();
    return true;
}

void QMBrush::SendTerrainDirty(float x, float z, float radius, const DirtyFlags& flags)
{
    LevelTerrainDirty dirty;
    dirty.x = x;
    dirty.z = z;
    dirty.radius = radius;
    dirty.heightsChanged = flags.heights;
    dirty.colourMapChanged = flags.colour;
    dirty.blendMapChanged = flags.blend;
    dirty.flairDirty = flags.flair;
    dirty.sceneOverlayChanged = flags.scene;
    dirty.physicsUpdate = flags.physics;
    dirty.allChunks = false;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &dirty, KYN_MSG_SITE);
}

// A round brush in lift mode with size 10, strength 5, falloff 0.5, plateau height 0 and falloff
// on gives "circle:lift:10:5:0.5:0:true:", with the closing colon included.
void QMBrush::GetAttributes(std::string& attributes)
{
    attributes = std::string(m_shape == kSquare ? "square" : "circle") + ":" + ModeWord(m_mode) + ":" +
                 FloatText(m_size) + ":" + FloatText(m_strength) + ":" + FloatText(m_falloff) + ":" +
                 FloatText(m_plateauHeight) + ":" + (m_falloffEnabled ? "true" : "false") + ":";
}

std::vector<std::string> QMBrush::SplitAttributes(const std::string& attributes)
{
    std::vector<std::string> fields;
    TokenizeString(fields, attributes, ";");
    return fields;
}

// A missing field or one that does not start with a number leaves the value as it was. Text after
// the number is ignored, so "12abc" reads as 12.
void QMBrush::ReadFloat(const std::vector<std::string>& fields, size_t at, float& value)
{
    if (at >= fields.size())
        return;
    const char* const text = fields[at].c_str();
    char* end = nullptr;
    const float read = std::strtof(text, &end);
    // Infinities and not-a-number are no panel value.
    if (end != text && std::isfinite(read))
        value = read;
}

void QMBrush::ReadInt(const std::vector<std::string>& fields, size_t at, int32_t& value)
{
    if (at >= fields.size())
        return;
    const char* const text = fields[at].c_str();
    char* end = nullptr;
    const long long read = std::strtoll(text, &end, 10);
    // Numbers too large for 32 bits stop at the limit: "99999999999" becomes 2147483647. Reading
    // ends at the first non-digit, so "12.7" gives 12.
    if (end != text)
        value = static_cast<int32_t>(std::clamp<long long>(read, INT32_MIN, INT32_MAX));
}

// A missing field keeps the value, but an empty one switches it off. The test is a lower-case 't'
// as first letter, so "True" also reads as off.
void QMBrush::ReadSwitch(const std::vector<std::string>& fields, size_t at, bool& value)
{
    if (at < fields.size())
        value = !fields[at].empty() && fields[at][0] == 't';
}

// Reads the first two fields and returns 2, the index at which the caller goes on. A shape that
// does not start with 's' is a circle, and a missing size keeps the current one.
size_t QMBrush::ParseShapeAndSize(const std::vector<std::string>& fields)
{
    if (!fields.empty())
    {
        const int32_t shape = !fields[0].empty() && fields[0][0] == 's' ? kSquare : kCircle;
        if (shape != m_shape)
        {
            m_shape = shape;
            m_reticuleDirty = true;
        }
    }
    float size = m_size;
    ReadFloat(fields, 1, size);
    SetSize(size);
    return 2;
}

// Lets a single held key replace the mode for as long as it is down: shift smooths, alt levels to
// the plateau and ctrl lowers. m_savedMode keeps the chosen mode meanwhile, and -1 means that
// nothing is saved. With two or more keys held, no branch applies and the mode stays as it is.
void QMBrush::UpdateModifierMode()
{
    const int32_t saved = m_savedMode;
    const int32_t base = m_savedMode != -1 ? m_savedMode : m_mode;
    const bool ctrl = QMModifierKeys::ctrl;
    const bool alt = QMModifierKeys::alt;
    const bool shift = QMModifierKeys::shift;
    // The mode is saved once per hold, so going straight from shift to alt does not save the
    // temporary smooth mode. If the key's mode is already the chosen one, it gives lift instead:
    // with smooth chosen, shift lifts.
    const auto hold = [&](int32_t mode)
    {
        if (m_savedMode == -1)
            m_savedMode = m_mode;
        m_mode = base == mode ? kLift : mode;
    };
    if (!ctrl && !alt && !shift)
    {
        if (m_savedMode != -1)
        {
            m_mode = m_savedMode;
            m_savedMode = -1;
        }
    }
    else if (shift && !ctrl && !alt)
        hold(kSmooth);
    else if (alt && !ctrl && !shift)
        hold(kPlateau);
    else if (ctrl && !alt && !shift)
        hold(kLower);
    // The saved mode changes when a hold begins or ends, so the panel is not sent an update every
    // frame while a key stays down.
    if (m_savedMode != saved)
        UpdateUI();
}

void QMBrush::UpdateReticule()
{
    NiNode* const node = GetReticule();
    // Without the marker the mark stays, so the projection follows once the marker is built.
    if (!m_reticuleDirty || node == nullptr)
        return;
    m_reticuleDirty = false;
    auto effect = MakeProjection(node);
    if (node->GetAppCulled())
    {
        effect->remove = true;
    }
    else
    {
        effect->projectedTextureFilename =
            m_shape == kSquare ? u"textures/qm/brushes/square.tga" : u"textures/qm/brushes/circle.tga";
        effect->projectorOffset.m_Rotate =
            NiMatrix3(NiPoint3(0.0f, -1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(-1.0f, 0.0f, 0.0f));
        // The projector sits 10 units above the marker and its first axis points straight down.
        effect->projectorOffset.m_Translate = NiPoint3(0.0f, 10.0f, 0.0f);
        effect->projectorOffset.m_fScale = 1.0f;
        // A parallel projection that spans the radius to either side, so the picture is as wide as
        // the brush. The radius is copied into the message, which is why a new size has to mark
        // the reticule as changed.
        effect->projectorFrustum = NiFrustum(-m_radius, m_radius, m_radius, -m_radius, 0.3f, 50.0f, true);
        effect->projectionAttachToNodePos = true;
        effect->projectionAttachToNodeRot = false;
    }
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kProjectionPriority, std::move(effect), KYN_MSG_SITE);
}

void QMBrush::LoadBrushGraphic()
{
    ResMgrLoadGeoAssetMsg load;
    load.geometryName = kReticuleAsset;
    load.loadKind = kLoadKindMarker;
    load.destination = kDestinationTerrainBrush;
    load.red = 1.0f;
    load.green = 0.0f;
    load.blue = 0.0f;
    load.alpha = 0.7f;
    load.radius = 0.3f;
    load.receivingNode = Reticule().node;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}

// Accepts a node that bears the marker's asset name itself or has a direct child that does, and
// ignores any other graphic. The accepted node becomes the shared marker, is renamed and stays
// hidden until a brush is activated or a pick places it.
void QMBrush::InitGraphic(NiObject* graphic)
{
    NiNode* const node = NiDynamicCast<NiNode>(graphic);
    if (node == nullptr)
        return;
    bool holdsMarker = node->GetName() == kReticuleAsset;
    for (unsigned int i = 0; i < node->GetArrayCount() && !holdsMarker; ++i)
        holdsMarker = node->GetAt(i) != nullptr && node->GetAt(i)->GetName() == kReticuleAsset;
    if (!holdsMarker)
        return;
    Reticule().node = node;
    node->SetName(kReticuleName);
    node->SetAppCulled(true);
    node->Update(0.0f);
    auto add = RenderAddObjectMsg::Create();
    add->shaderType = kReticulePass;
    add->mode = kReticuleDrawMode;
    add->node = node;
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(add), KYN_MSG_SITE);
}

void QMBrush::UpdateUI()
{
    Table().PostInterfaceMessage(KYN_INTERFACE_UI, kPanelPriority, CreateUISetBrushAttributesMsg(),
                                 KYN_MSG_SITE);
}

// Without a terrain the position stays unsnapped and the result is false. The offsets are set to
// zero in either case, so the marker is drawn at the centre itself.
bool QMBrush::SnapToGrid(float& x, float& z, float& offsetX, float& offsetZ)
{
    offsetX = 0.0f;
    offsetZ = 0.0f;
    return m_terrain != nullptr && m_terrain->SnapToHeightFieldVertex(x, z);
}

void QMBrush::GetPointsInChunk(uint32_t chunk, float x, float z, float radius, int32_t shape, Points& points)
{
    // Apply reuses one list for all chunks, so it is emptied even without a terrain; otherwise the
    // previous chunk's vertices would be painted again.
    points.clear();
    if (m_terrain != nullptr)
        m_terrain->ListVerticesInBrush(chunk, x, z, radius, shape == kSquare, points);
}

float QMBrush::GetHeightFieldHeightAtBrushPos(float x, float z)
{
    return m_terrain != nullptr ? m_terrain->GetHeightAt(x, z) : 0.0f;
}

// Numbers the requests so that an answer counts just for the newest one. If request 2 is made
// before request 1 is answered, the counter stands at 2 and the answer to 1 is dropped. An answer
// without a colour is dropped as well.
void QMBrush::RequestColour(const std::array<uint8_t, 3>& start,
                            std::function<void(const std::array<uint8_t, 3>&)> take)
{
    if (m_terrain == nullptr)
        return;
    const uint32_t request = ++*m_colourRequest;
    // The callback holds the counter weakly, so it does not keep it alive; once the counter is
    // gone, lock returns null and take is not called.
    std::weak_ptr<uint32_t> newest = m_colourRequest;
    m_terrain->RequestColour(
        start,
        [newest, request, take = std::move(take)](const std::optional<std::array<uint8_t, 3>>& colour)
        {
            const std::shared_ptr<uint32_t> alive = newest.lock();
            if (alive != nullptr && *alive == request && colour.has_value())
                take(*colour);
        });
}
