#include "kynrender/RenderEffect.h"

#include "kynrender/ShaderManager.h"
#include "kynrender/ShaderObjectData.h"
#include "kynrender/SubmittedRoot.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
// The node, then depth first in child order every separately submitted node below it; the walk goes through
// every child node, flagged or not.
void CollectSubmittedTree(NiNode* pkNode, std::vector<NiNode*>& kList, bool bTop)
{
    if (bTop || pkNode->GetSeparatelySubmitted())
    {
        kList.push_back(pkNode);
    }
    for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
    {
        if (auto* pkChild = NiDynamicCast<NiNode>(pkNode->GetAt(ui)))
        {
            CollectSubmittedTree(pkChild, kList, false);
        }
    }
}
// The watched objects and the roots resting on each, and the objects watched for each root (held, so that
// none goes while it is watched).
struct RestWatch
{
    std::mutex lock;
    std::unordered_map<const NiAVObject*, std::vector<SubmittedRoot*>> rootsOf;
    std::unordered_map<const SubmittedRoot*, std::vector<NiAVObjectPtr>> objectsOf;
};

// Never destroyed: the roots of kinds that other globals hold stop their rest when those go, at exit too.
RestWatch& Watch()
{
    static RestWatch& s_kWatch = *new RestWatch;
    return s_kWatch;
}

void OnPlaceChanged(NiAVObject& kObject)
{
    WakeRestingEffects(kObject);
}
} // namespace

void WakeRestingEffects(const NiAVObject& kObject)
{
    RestWatch& kWatch = Watch();
    std::lock_guard<std::mutex> kHold(kWatch.lock);
    auto it = kWatch.rootsOf.find(&kObject);
    if (it == kWatch.rootsOf.end())
    {
        return;
    }
    for (SubmittedRoot* pkRoot : it->second)
    {
        pkRoot->restingAt = 0;
    }
}

void SubmittedRoot::WatchRest()
{
    if (restWatched)
    {
        return;
    }
    std::vector<NiAVObjectPtr> kObjects;
    auto add = [&kObjects](NiAVObject* pkObject)
    {
        if (pkObject && std::find(kObjects.begin(), kObjects.end(), pkObject) == kObjects.end())
        {
            kObjects.emplace_back(pkObject);
        }
    };
    add(displayNode);
    add(shadedRoot);
    for (const std::unique_ptr<RenderEffect>& pkEffect : effects)
    {
        add(pkEffect->node);
        add(pkEffect->RestsAlsoOn());
    }
    NiAVObject::SetPlaceWatcher(&OnPlaceChanged);
    RestWatch& kWatch = Watch();
    std::lock_guard<std::mutex> kHold(kWatch.lock);
    for (const NiAVObjectPtr& spObject : kObjects)
    {
        kWatch.rootsOf[spObject].push_back(this);
        spObject->SetPlaceWatched(true);
    }
    kWatch.objectsOf[this] = std::move(kObjects);
    restWatched = true;
}

void SubmittedRoot::StopRest()
{
    restingAt = 0;
    if (!restWatched)
    {
        return;
    }
    restWatched = false;
    std::vector<NiAVObjectPtr> kReleased;
    {
        RestWatch& kWatch = Watch();
        std::lock_guard<std::mutex> kHold(kWatch.lock);
        auto itObjects = kWatch.objectsOf.find(this);
        if (itObjects == kWatch.objectsOf.end())
        {
            return;
        }
        kReleased = std::move(itObjects->second);
        kWatch.objectsOf.erase(itObjects);
        for (const NiAVObjectPtr& spObject : kReleased)
        {
            auto itRoots = kWatch.rootsOf.find(spObject);
            if (itRoots == kWatch.rootsOf.end())
            {
                continue;
            }
            std::erase(itRoots->second, this);
            if (itRoots->second.empty())
            {
                kWatch.rootsOf.erase(itRoots);
                spObject->SetPlaceWatched(false);
            }
        }
    }
    // The objects are let go outside the lock: the last hold of one may end a tree.
}

std::vector<NiNode*> CollectSeparatelySubmittedTree(NiNode* pkNode)
{
    std::vector<NiNode*> kList;
    if (pkNode)
    {
        CollectSubmittedTree(pkNode, kList, true);
    }
    return kList;
}

int32_t SubstituteShaderID(int32_t iBaseShaderID, int32_t iRequestedShaderID)
{
    return iRequestedShaderID == 27 && iBaseShaderID == 31 ? 48 : iRequestedShaderID;
}

void SwitchObjectShader(NiNode* pkNode, const RenderEffect& kEffect)
{
    if (GetShaderKind(kEffect.GetShaderID()) == nullptr)
    {
        return;
    }
    for (NiNode* pkListed : CollectSeparatelySubmittedTree(pkNode))
    {
        ShaderObjectData* pkRecord = ShaderObjectData::Get(pkListed);
        if (pkRecord == nullptr)
        {
            return;
        }
        const int32_t iKind = SubstituteShaderID(pkRecord->m_iRequestedKind, kEffect.GetShaderID());
        ShaderCommon* pkKind = GetShaderKind(iKind);
        if (pkKind == nullptr)
        {
            continue;
        }
        pkRecord->m_iCurrentKind = iKind;
        // The node's own kind already holds it; a second submission there would draw it twice.
        if (iKind != pkRecord->m_iRequestedKind)
        {
            pkKind->SubmitObjectToShader(pkListed, nullptr, iKind, pkRecord->m_iEnvironmentId);
        }
    }
}
