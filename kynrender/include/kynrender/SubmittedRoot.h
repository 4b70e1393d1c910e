#pragma once

#include "kynrender/RenderEffect.h"
#include "kynrender/ShaderObjectData.h"

#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiMemPool.h"
#include "platform/engine/NiNode.h"

#include <memory>
#include <vector>

// One submission of a scene root to a shader kind, with the render effects that run on it.
class SubmittedRoot
{
public:
    SubmittedRoot(NiNode* pkDisplayNode, NiNode* pkShadedRoot)
        : displayNode(pkDisplayNode), shadedRoot(pkShadedRoot)
    {
    }
    // Puts the tree back into its own kind when an effect still moved it elsewhere, then ends the effects.
    ~SubmittedRoot();
    SubmittedRoot(const SubmittedRoot&) = delete;
    SubmittedRoot& operator=(const SubmittedRoot&) = delete;
    // A kind's walk reads every root's entry each frame: the entries lie together, in the order they came
    // (NiMemPool::For).
    static void* operator new(size_t uiSize) { return NiMemPool::For<SubmittedRoot>().Allocate(uiSize); }
    static void operator delete(void* pv, size_t uiSize) noexcept
    {
        NiMemPool::For<SubmittedRoot>().Free(pv, uiSize);
    }

    // The object's top node, whose hidden flag counts.
    NiNodePtr displayNode;
    // The node that carries the render record, is culled and gets the materials.
    NiNodePtr shadedRoot;
    std::vector<std::unique_ptr<RenderEffect>> effects;
    // A kind-changing render effect is in force.
    bool effectActive = false;

    // The shaded root's render record, read from the node only when a record was set on any object since the
    // last read (or the root is another node): a kind's walk reads the entry and the record, not the node,
    // for a root it leaves out.
    ShaderObjectData* KeptRecord() const
    {
        const uint64_t uiEdits = NiAVObject::GetRenderRecordEdits();
        if (m_uiRecordEdits != uiEdits || m_pkRecordNode != shadedRoot)
        {
            m_pkRecord = ShaderObjectData::Get(shadedRoot);
            m_pkRecordNode = shadedRoot;
            m_uiRecordEdits = uiEdits;
        }
        return m_pkRecord;
    }

    // For a walk that asks for the records of the roots ahead: the one kept, which may be out of date.
    const ShaderObjectData* PeekKeptRecord() const { return m_pkRecord; }

    // What the cull found below the shaded root: its geometry, read from the tree again only after an edit of
    // the tree, and the root's answer against the camera's planes, kept while they and its bound stand.
    mutable NiKeptCull keptCull;

private:
    mutable ShaderObjectData* m_pkRecord = nullptr;
    mutable const NiNode* m_pkRecordNode = nullptr;
    mutable uint64_t m_uiRecordEdits = ~uint64_t(0);
};
