#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiExtraData.h"

#include <cstdint>

// The render record of a scene node the shader manager renders: its owner, environment, kinds, cull mode
// and flags. It sits in the node's render-record slot and lives as long as the node.
class ShaderObjectData final : public NiExtraData
{
    NiDeclareRTTI(ShaderObjectData, NiExtraData);

public:
    // Every object's record is read by several walks a frame (the visible set, the cull, the drop shadow, the
    // render component): the records lie together, in the order they were made, in a pool of their own
    // (NiMemPool::For), and count in the engine's live bytes.
    static void* operator new(size_t uiSize) { return AllocateIn(NiMemPool::For<ShaderObjectData>(), uiSize); }
    static void operator delete(void* pv, size_t uiSize) noexcept
    {
        FreeIn(NiMemPool::For<ShaderObjectData>(), pv, uiSize);
    }

    enum CullMode : uint8_t
    {
        CULL_NOT_DRAWN = 0,
        // Every geometry below the node is taken without a frustum test.
        CULL_ALL = 1,
        CULL_FRUSTUM = 2,
    };
    // Bits of m_ucFlags.
    static constexpr uint8_t kCullModeMask = 0x03;
    static constexpr uint8_t kSubmittedBefore = 0x10;
    static constexpr uint8_t kCulledThisFrame = 0x40;
    // Bits of m_ucFlags2.
    // Projectors draw onto the node (set at creation).
    static constexpr uint8_t kProjectionBit = 0x04;
    static constexpr uint8_t kFlags2Initial = kProjectionBit;
    static constexpr uint8_t kExcludedInRestrictedMode = 0x08;
    // Bits of m_usObjectFlags, what the owner's render component says of the node.
    static constexpr uint16_t kAnimated = 0x0004;
    // A skinned model's own node; an attached item whose node has it follows its holder.
    static constexpr uint16_t kSkinned = 0x0008;
    static constexpr uint16_t kReceivesProjections = 0x0400;

    // The node's record, or null. The class has no subclasses, so the record's type kept in the node answers
    // without a cast.
    static ShaderObjectData* Get(const NiAVObject* pkNode)
    {
        return pkNode && pkNode->GetRenderRecordType() == &ms_RTTI
                   ? static_cast<ShaderObjectData*>(pkNode->GetRenderRecord())
                   : nullptr;
    }

    CullMode GetCullMode() const { return static_cast<CullMode>(m_ucFlags & kCullModeMask); }
    void SetCullMode(CullMode e) { m_ucFlags = static_cast<uint8_t>((m_ucFlags & ~kCullModeMask) | e); }
    bool GetSubmittedBefore() const { return (m_ucFlags & kSubmittedBefore) != 0; }
    void SetSubmittedBefore(bool b) { SetBit(m_ucFlags, kSubmittedBefore, b); }
    bool GetCulledThisFrame() const { return (m_ucFlags & kCulledThisFrame) != 0; }
    void SetCulledThisFrame(bool b) { SetBit(m_ucFlags, kCulledThisFrame, b); }
    bool GetProjectionBit() const { return (m_ucFlags2 & kProjectionBit) != 0; }
    void SetProjectionBit(bool b) { SetBit(m_ucFlags2, kProjectionBit, b); }
    bool GetExcludedInRestrictedMode() const { return (m_ucFlags2 & kExcludedInRestrictedMode) != 0; }
    void SetExcludedInRestrictedMode(bool b) { SetBit(m_ucFlags2, kExcludedInRestrictedMode, b); }

    KYNOBJID m_gameObjectId = 0;
    int32_t m_iEnvironmentId = 0;
    int32_t m_iRequestedKind = 0;
    // Differs from the requested kind while a render effect draws the node with another kind.
    int32_t m_iCurrentKind = 0;
    // The fade value a fade effect writes.
    float m_fFade = 1.0f;
    uint8_t m_ucFlags = CULL_FRUSTUM;
    uint8_t m_ucFlags2 = kFlags2Initial | kExcludedInRestrictedMode;
    uint16_t m_usObjectFlags = 0;
    // The owner does not move and the model has no moving parts.
    bool m_bStatic = false;
    // Filled by the render core as it draws the node.
    float m_fCameraDistance = 0.0f;

protected:
    NiObject* CreateClone() const override { return new ShaderObjectData(*this); }

private:
    static void SetBit(uint8_t& ucFlags, uint8_t ucBit, bool b)
    {
        ucFlags = static_cast<uint8_t>(b ? (ucFlags | ucBit) : (ucFlags & ~ucBit));
    }
};
