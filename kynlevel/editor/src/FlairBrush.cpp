/*
 * Scatters flair over the terrain or removes what lies under the brush. When adding, Apply walks
 * the height field's vertices near the mouse, shifts that lattice onto the mouse, and lets
 * ModifyMap make one weighted random draw per point, which picks a palette slot or leaves the
 * point empty. A chosen flair gets a random scale and random angles from the panel's ranges, a
 * tint dimmed by the terrain's blend, and its height from physics. Apply runs the whole pass
 * itself instead of calling the base, and flair goes straight to the terrain manager without being
 * staged.
 */
#include "kynlevel/editor/FlairBrush.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/FlairInstance.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynRandom.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <climits>
#include <sstream>

namespace
{
// A raw 32-bit draw as a share of 100.
constexpr double kDrawToPercent = 100.0 / 4294967296.0;

// The size of a turn or tilt range; a range from the panel may be negative.
int32_t RangeOf(int32_t range)
{
    // INT32_MIN has no positive counterpart in 32 bits and negating it would overflow, so it
    // becomes INT32_MAX.
    return range < 0 ? (range == INT32_MIN ? INT32_MAX : -range) : range;
}

// Puts the bounds in order first, so a minimum above the maximum still gives a valid range: 120
// and 80 draw from 80 to 120.
int32_t RandomIn(int32_t low, int32_t high)
{
    return RandomInt(std::min(low, high), std::max(low, high));
}
} // namespace

FlairBrush::FlairBrush()
{
    // The flair brush's strength is its density, a percentage.
    m_strength = 20.0f;
}

void FlairBrush::SetSize(float size)
{
    QMBrush::SetSize(std::min(size, kMaxFlairSize));
}

void FlairBrush::PlaceReticule()
{
    // On the mouse, not on a vertex: the placement lattice follows the mouse.
    PlaceReticuleAt(PickedX(), PickedZ(), 0.0f, 0.0f);
}

// The two density keys return early and are not passed to the base. Every other key goes on to the
// base after its handling here, so the base sees the mode as already changed.
void FlairBrush::HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift)
{
    uint8_t& firstType = m_settings.types[0];
    switch (key)
    {
    case kKeyMinus:
    case kKeyEquals:
        m_strength = std::clamp(m_strength + (key == kKeyEquals ? 1.0f : -1.0f), kMinDensity, kMaxDensity);
        UpdateUI();
        return;
    case kKeyMultiply:
        m_mode = kLift;
        SendChatLine(u"Adding flair");
        break;
    case kKeyDivide:
        m_mode = kLower;
        SendChatLine(u"Removing flair");
        break;
    case kKeySubtract:
    case kKeyAdd:
        // Stepping stops at 1 and at 255, which keeps the byte from wrapping round; at either end
        // no chat line is sent.
        if ((key == kKeySubtract && firstType > 1) || (key == kKeyAdd && firstType < 255))
        {
            firstType = static_cast<uint8_t>(key == kKeyAdd ? firstType + 1 : firstType - 1);
            SendChatMSG(u"Setting flair number to %u", static_cast<unsigned>(firstType));
        }
        break;
    case kKeyF4:
    {
        std::array<uint8_t, 3> start = {};
        for (size_t i = 0; i < 3; ++i)
            start[i] = static_cast<uint8_t>(static_cast<uint32_t>(m_flairColour[i] * 255.0f) & 0xFFu);
        // The callback writes through the captured brush pointer, so the brush must still exist
        // when the colour arrives.
        RequestColour(start,
                      [this](const std::array<uint8_t, 3>& colour)
                      {
                          for (size_t i = 0; i < 3; ++i)
                              m_flairColour[i] = static_cast<float>(colour[i]) / 255.0f;
                      });
        break;
    }
    default:
        break;
    }
    QMBrush::HandleInput(key, button, ctrl, alt, shift);
}

// Replaces the text instead of appending to it, and ends it with a colon. The palette's count,
// types and weights are not part of it, although SetAttributes reads them after these fields.
void FlairBrush::GetAttributes(std::string& attributes)
{
    std::ostringstream text;
    text << (m_shape == kSquare ? "square" : "circle") << ":" << m_size << ":" << m_strength << ":"
         << m_settings.yawRange << ":" << m_settings.tiltRange << ":" << m_settings.minScale << ":"
         << m_settings.maxScale << ":";
    attributes = text.str();
}

void FlairBrush::SetAttributes(const std::string& attributes)
{
    const std::vector<std::string> fields = SplitAttributes(attributes);
    size_t at = ParseShapeAndSize(fields);
    ReadFloat(fields, at++, m_strength);
    ReadInt(fields, at++, m_settings.yawRange);
    ReadInt(fields, at++, m_settings.tiltRange);
    ReadInt(fields, at++, m_settings.minScale);
    ReadInt(fields, at++, m_settings.maxScale);
    // This count bounds the slot loops here and in ModifyMap, so it is clamped before it is stored
    // to keep them inside the palette arrays.
    int32_t count = m_settings.count;
    ReadInt(fields, at++, count);
    // The palette holds three slots: further pairs are ignored.
    m_settings.count = std::clamp(count, 0, FlairBrushSettings::kSlots);
    for (int32_t slot = 0; slot < m_settings.count; ++slot)
    {
        // Read into a wide integer so that the clamp sees the real value: 300 is stored as 255,
        // where a plain cast to a byte would give 44.
        int32_t type = m_settings.types[static_cast<size_t>(slot)];
        ReadInt(fields, at++, type);
        m_settings.types[static_cast<size_t>(slot)] = static_cast<uint8_t>(std::clamp(type, 0, 255));
        ReadInt(fields, at++, m_settings.weights[static_cast<size_t>(slot)]);
    }
}

// Reports a change as soon as one point was visited, or whenever it removes, whether or not a
// flair was really added or found. The dirty message and the unsaved mark follow that result.
bool FlairBrush::Apply()
{
    PerfProfileScope scope("FlairBrush::Apply");
    if (m_terrain == nullptr || !HasHit() || m_size < 1.0f)
        return false;
    float snappedX = PickedX();
    float snappedZ = PickedZ();
    m_terrain->SnapToHeightFieldVertex(snappedX, snappedZ);
    // The way from the mouse to its snapped vertex. Taking it off each vertex lays the lattice on
    // the mouse: with the mouse at 10.3 and the vertex at 10, the offset is -0.3 and that vertex's
    // point becomes 10.3.
    const float offsetX = snappedX - PickedX();
    const float offsetZ = snappedZ - PickedZ();
    bool changed = false;
    if (m_mode == kLift)
    {
        m_terrain->ListChunksNear(PickedX(), PickedZ(), m_radius, m_chunkScratch);
        for (uint32_t chunk : m_chunkScratch)
        {
            m_terrain->ListVerticesInBrush(chunk, PickedX(), PickedZ(), m_radius, m_shape == kSquare,
                                           m_pointScratch);
            for (const auto& [px, pz] : m_pointScratch)
            {
                // The vertex lattice moved so that it follows the mouse instead of the vertices.
                const float qx = px - offsetX;
                const float qz = pz - offsetZ;
                ModifyMap(qx, qz, GetWeight(DistanceSquared2D(qx, qz, PickedX(), PickedZ()), qx, qz));
                changed = true;
            }
        }
    }
    else
    {
        m_terrain->RemoveFlairNear(GetReticuleX(), GetReticuleZ(), m_radius);
        changed = true;
    }
    if (changed)
    {
        DirtyFlags flags;
        flags.flair = true;
        SendTerrainDirty(PickedX(), PickedZ(), m_radius, flags);
        SetTerrainUnsavedIf(true);
    }
    return changed;
}

// Decides about one point and adds at most one flair there. The amount is ignored, so the weight
// that Apply passes does not thin the flair out; only the slot weights and the density count.
void FlairBrush::ModifyMap(float x, float z, float /*amount*/)
{
    if (m_terrain == nullptr)
        return;
    const double threshold = static_cast<double>(KynRandom::Get().Draw()) * kDrawToPercent;
    double sum = 0.0;
    int32_t chosen = -1;
    // Each slot owns a band as wide as its weight times the density over 100. At density 20 with
    // two weights of 50 the bands are 0 to 10 and 10 to 20, so a draw of 15 picks the second slot
    // and a draw of 60 leaves the point empty.
    for (int32_t slot = 0; slot < m_settings.count && chosen == -1; ++slot)
    {
        sum += static_cast<double>(m_settings.weights[static_cast<size_t>(slot)]) * m_strength / 100.0;
        if (sum > threshold)
            chosen = slot;
    }
    if (chosen == -1)
        return;
    FlairInstance flair;
    flair.flairId = m_settings.types[static_cast<size_t>(chosen)];
    // Scales are percentages: 150 becomes 1.5. When both bounds are 100 no random number is asked
    // for.
    flair.scale = m_settings.minScale == 100 && m_settings.maxScale == 100
                      ? 1.0f
                      : static_cast<float>(RandomIn(m_settings.minScale, m_settings.maxScale)) / 100.0f;
    // Made non-negative first, so that the negated lower bounds below cannot overflow.
    const int32_t yaw = RangeOf(m_settings.yawRange);
    const int32_t tilt = RangeOf(m_settings.tiltRange);
    flair.rotY = static_cast<float>(RandomIn(-yaw, yaw)) / kDegreesPerRadian;
    flair.rotX = static_cast<float>(RandomIn(-tilt, tilt)) / kDegreesPerRadian;
    flair.rotZ = static_cast<float>(RandomIn(-tilt, tilt)) / kDegreesPerRadian;
    // The blend's fourth value dims the tint to suit the ground: at 0.5 a full channel becomes
    // 127.
    const float shadow = m_terrain->GetBlendAt(x, z)[3];
    flair.red = static_cast<uint8_t>(static_cast<uint32_t>(m_flairColour[0] * 255.0f * shadow) & 0xFFu);
    flair.green = static_cast<uint8_t>(static_cast<uint32_t>(m_flairColour[1] * 255.0f * shadow) & 0xFFu);
    flair.blue = static_cast<uint8_t>(static_cast<uint32_t>(m_flairColour[2] * 255.0f * shadow) & 0xFFu);
    flair.spare = 0;
    flair.x = x;
    flair.z = z;
    // The height is asked for at the shifted point, which may lie between vertices, so no vertex's
    // own height would fit.
    PhysicsGetHeightMsg ground;
    ground.x = x;
    ground.z = z;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ground, KYN_MSG_SITE);
    flair.y = ground.y;
    m_terrain->AddFlair(flair);
}
