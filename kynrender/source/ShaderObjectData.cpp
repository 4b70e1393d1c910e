/*
 * Looks up a node's render record as ShaderObjectData; a null node yields null.
 */
#include "kynrender/ShaderObjectData.h"

#include "platform/engine/NiAVObject.h"

ShaderObjectData* ShaderObjectData::Get(const NiAVObject* pkNode)
{
    return pkNode ? NiDynamicCast<ShaderObjectData>(pkNode->GetRenderRecord()) : nullptr;
}
