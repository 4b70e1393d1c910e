/*
 * Blends the first three channels of the terrain's blend maps toward the brush's colour targets or
 * smooths them, and passes the fourth through unchanged. The targets come from the panel's
 * attribute text or from keys 1 to 3. ModifyMap reads a texel, records its original for undo and
 * stages the new value. ApplyUnitOperation then writes the staged texels to the terrain, while
 * undo and redo put recorded values back through the same terrain call.
 */
#include "kynlevel/editor/AlphaBrush.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMEditorHelpers.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynui/UIPopulateTexturePreviewsMsg.h"
#include "kynui/UISetTextureBrushSliders.h"
#include "kynutil/PerfProfileScope.h"

namespace
{
// The panel's channel targets are given in 256ths.
constexpr float kTargetScale = 256.0f;

bool SendTo(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}
} // namespace

AlphaBrush::AlphaBrush()
{
    // The base sized the brush before this brush's grid spacing was in place.
    RecomputeRadius();
}

void AlphaBrush::SetAttributes(const std::string& attributes)
{
    const std::vector<std::string> fields = SplitAttributes(attributes);
    // Fields are read by position: strength, falloff and its switch follow shape and size, then a
    // target and a switch per channel. The index advances on each read, so the order here must
    // match the text.
    size_t at = ParseShapeAndSize(fields);
    ReadFloat(fields, at++, m_strength);
    ReadFloat(fields, at++, m_falloff);
    ReadSwitch(fields, at++, m_falloffEnabled);
    float* const targets[3] = {&m_colour.r, &m_colour.g, &m_colour.b};
    for (size_t channel = 0; channel < 3; ++channel)
    {
        // Starts from the current target in 256ths. A field of 128 becomes 0.5 and 256 becomes
        // 1.0, while 255 stays just below full at 0.996.
        int32_t target = static_cast<int32_t>(*targets[channel] * kTargetScale);
        ReadInt(fields, at++, target);
        *targets[channel] = static_cast<float>(target) / kTargetScale;
        ReadSwitch(fields, at++, m_channelOn[channel]);
    }
}

QMBrush::DirtyFlags AlphaBrush::GetUndoFlags() const
{
    DirtyFlags flags;
    flags.blend = true;
    return flags;
}

std::array<float, 4> AlphaBrush::ReadOperationValue(float x, float z)
{
    return m_terrain->GetBlendAt(x, z);
}

void AlphaBrush::WriteOperationValue(const Operation& record)
{
    // All four values go back, so a replay also restores the fourth channel.
    m_terrain->SetBlendAt(record.x, record.z, record.values[0], record.values[1], record.values[2],
                          record.values[3]);
}

bool AlphaBrush::UndoOperationSet()
{
    return ReplayOperationSet(true);
}

bool AlphaBrush::RedoOperationSet()
{
    return ReplayOperationSet(false);
}

void AlphaBrush::HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift)
{
    if (key == kKey1 || key == kKey2 || key == kKey3)
    {
        // Key 1 drives the third channel, key 3 the first.
        const size_t channel = key == kKey1 ? 2 : key == kKey2 ? 1 : 0;
        // The toggle, not the current target, decides the result: with a target of 0.4 and the
        // toggle off, the first press gives 1 and the next gives 0.
        bool& toggle = m_keyToggles[channel];
        toggle = !toggle;
        float* const targets[3] = {&m_colour.r, &m_colour.g, &m_colour.b};
        *targets[channel] = toggle ? 1.0f : 0.0f;
        UISetTextureBrushSliders sliders;
        // This message carries percent, unlike the attribute text's 256ths: 0.5 is sent as 50.
        sliders.value1 = static_cast<int32_t>(m_colour.r * 100.0f);
        sliders.value2 = static_cast<int32_t>(m_colour.g * 100.0f);
        sliders.value3 = static_cast<int32_t>(m_colour.b * 100.0f);
        SendTo(KYN_INTERFACE_UI, sliders);
    }
    ColorBrush::HandleInput(key, button, ctrl, alt, shift);
}

void AlphaBrush::Update()
{
    PerfProfileScope scope("AlphaBrush::Update");
    if (m_terrain != nullptr)
    {
        const uint32_t chunk = m_terrain->GetChunkIndexAt(PickedX(), PickedZ());
        // Compared as signed 64-bit, so a negative m_shownChunk matches no chunk index. The panel
        // is refilled only when the chunk changes.
        if (static_cast<int64_t>(chunk) != m_shownChunk)
            UpdateQMTextureGUIFromChunk(chunk);
    }
    QMBrush::Update();
}

void AlphaBrush::UpdateQMTextureGUIFromChunk(uint32_t chunk)
{
    m_shownChunk = chunk;
    // GetChunkTextureId answers 0 for a chunk index past the terrain, so no id of a missing chunk is read.
    UIPopulateTexturePreviewsMsg previews;
    m_terrain->FillTexturePreviews(chunk, previews);
    SendTo(KYN_INTERFACE_UI, previews);
}

void AlphaBrush::GetAttributes(std::string& attributes)
{
    QMBrush::GetAttributes(attributes);
    // The fraction is cut off: an alpha of 0.5 gives 127.
    attributes += "a:" + std::to_string(static_cast<uint32_t>(m_colour.a * 255.0f)) + ":";
}

void AlphaBrush::ApplyUnitOperation()
{
    if (m_terrain != nullptr)
    {
        for (const auto& [key, staged] : m_pending)
            m_terrain->SetBlendAt(staged.x, staged.z, staged.values[0], staged.values[1], staged.values[2],
                                  staged.values[3]);
    }
    // Cleared even without a terrain, so staged texels cannot land in a later operation.
    m_pending.clear();
}

void AlphaBrush::ModifyMap(float x, float z, float amount)
{
    if (m_terrain == nullptr)
        return;
    std::array<float, 4> channels = m_terrain->GetBlendAt(x, z);
    // Must come before the channels change, since undo needs the value as read.
    RecordOriginal(x, z, channels);
    // Smoothing ignores amount and the brush image. Its weight grows with the square of the
    // strength: 2 gives about 0.067, 4 about 0.267.
    if (m_mode == kSmooth)
    {
        // Every channel but the shadow is smoothed, switched on or not.
        const std::array<float, 9> kernel = GetSmoothKernel(x, z, m_strength * m_strength / 30.0f * 0.5f);
        const float step = m_terrain->GetChunkBlendTexelSize(m_terrain->GetChunkIndexAt(x, z));
        std::array<float, 3> sums = {};
        for (size_t i = 0; i < kernel.size(); ++i)
        {
            // The steps hold z before x.
            const auto [dz, dx] = kKernelSteps[i];
            const std::array<float, 4> near =
                m_terrain->GetBlendAt(x + static_cast<float>(dx) * step, z + static_cast<float>(dz) * step);
            for (size_t channel = 0; channel < 3; ++channel)
                sums[channel] += kernel[i] * near[channel];
        }
        for (size_t channel = 0; channel < 3; ++channel)
            channels[channel] = sums[channel];
    }
    else
    {
        // Lift, lower and plateau all blend toward the targets.
        const float a = amount * SampleBrushImage(x, z);
        const float targets[3] = {m_colour.r, m_colour.g, m_colour.b};
        for (size_t channel = 0; channel < 3; ++channel)
        {
            // With a at 0.25, a channel at 0.2 and a target of 1 give 0.4. A channel switched off
            // keeps its value.
            if (m_channelOn[channel])
                channels[channel] = LerpFloatClamped(channels[channel], targets[channel], a);
        }
    }
    Stage(x, z, channels);
}

bool AlphaBrush::SnapToGrid(float& x, float& z, float& offsetX, float& offsetZ)
{
    // Without a terrain this answers false and leaves all four arguments untouched.
    return m_terrain != nullptr && m_terrain->SnapToBlendTexel(x, z, &offsetX, &offsetZ);
}

void AlphaBrush::GetPointsInChunk(uint32_t chunk, float x, float z, float radius, int32_t shape,
                                  Points& points)
{
    // Cleared first, so the caller gets an empty list when there is no terrain.
    points.clear();
    if (m_terrain != nullptr)
        m_terrain->ListTexelsInBrush(chunk, x, z, radius, shape == kSquare, false, points);
}

float AlphaBrush::GetHeightFieldHeightAtBrushPos(float x, float z)
{
    PhysicsGetHeightMsg height;
    height.x = x;
    height.z = z;
    // The answer comes back in the message's own y.
    SendTo(KYN_INTERFACE_PHYSICS, height);
    return height.y;
}
