#pragma once

#include "kynrender/DenseSlab.h"
#include "kynrender/RenderEffect.h"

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
    // (DenseSlab.h).
    static void* operator new(size_t) { return DenseSlab::For<SubmittedRoot>().Allocate(); }
    static void operator delete(void* pv) noexcept { DenseSlab::For<SubmittedRoot>().Release(pv); }

    // The object's top node, whose hidden flag counts.
    NiNodePtr displayNode;
    // The node that carries the render record, is culled and gets the materials.
    NiNodePtr shadedRoot;
    std::vector<std::unique_ptr<RenderEffect>> effects;
    // A kind-changing render effect is in force.
    bool effectActive = false;
};
