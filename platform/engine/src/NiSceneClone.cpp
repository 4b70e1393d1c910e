/*
 * Copies a scene tree so that skinned geometry in the copy follows the copy's own bones. The root
 * is cloned, then both trees are walked together to map each original object to its copy and to
 * collect the geometries that have a skin. Bones are redirected only after the walk, because a
 * skin may refer to a bone that is reached later.
 */
#include "platform/engine/NiSceneClone.h"

#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiSkinInstance.h"

#include <unordered_map>
#include <utility>
#include <vector>

NiAVObjectPtr NiCloneScene(const NiAVObject& kRoot)
{
    NiObjectPtr spCopy = kRoot.Clone();
    NiAVObjectPtr spRoot = NiDynamicCast<NiAVObject>(spCopy.data());
    if (spRoot == nullptr)
    {
        return nullptr;
    }
    // A node's copy keeps its children in their slots, so the two trees are walked side by side.
    std::unordered_map<const NiAVObject*, NiAVObject*> kCopies;
    std::vector<NiGeometry*> kSkinned;
    std::vector<std::pair<const NiAVObject*, NiAVObject*>> kPending{{&kRoot, spRoot.data()}};
    while (!kPending.empty())
    {
        const auto [pkOriginal, pkCopy] = kPending.back();
        kPending.pop_back();
        kCopies[pkOriginal] = pkCopy;
        auto* pkGeometry = NiDynamicCast<NiGeometry>(pkCopy);
        if (pkGeometry != nullptr && pkGeometry->GetSkinInstance() != nullptr)
        {
            kSkinned.push_back(pkGeometry);
        }
        const auto* pkNode = NiDynamicCast<NiNode>(pkOriginal);
        auto* pkNodeCopy = NiDynamicCast<NiNode>(pkCopy);
        if (pkNode == nullptr || pkNodeCopy == nullptr)
        {
            continue;
        }
        for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
        {
            const NiAVObject* pkChild = pkNode->GetAt(ui);
            NiAVObject* pkChildCopy = pkNodeCopy->GetAt(ui);
            if (pkChild != nullptr && pkChildCopy != nullptr)
            {
                kPending.emplace_back(pkChild, pkChildCopy);
            }
        }
    }
    for (NiGeometry* pkGeometry : kSkinned)
    {
        // Each geometry gets a skin instance of its own, so that SetBone does not redirect the
        // bones of the original scene.
        NiObjectPtr spSkinCopy = pkGeometry->GetSkinInstance()->Clone();
        NiSkinInstancePtr spSkin = NiDynamicCast<NiSkinInstance>(spSkinCopy.data());
        if (spSkin == nullptr)
        {
            continue;
        }
        for (unsigned int ui = 0; ui < spSkin->GetBoneCount(); ++ui)
        {
            // A bone outside the copied tree has no entry in the map, so the skin keeps the bone
            // that Clone gave it.
            const auto kFound = kCopies.find(spSkin->GetBone(ui));
            if (kFound != kCopies.end())
            {
                spSkin->SetBone(ui, kFound->second);
            }
        }
        pkGeometry->SetSkinInstance(spSkin);
    }
    return spRoot;
}
