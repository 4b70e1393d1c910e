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
} // namespace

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
