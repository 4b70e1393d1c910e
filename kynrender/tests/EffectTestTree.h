#pragma once

#include "kynrender/EffectAttributes.h"
#include "kynrender/RenderEffect.h"

#include "platform/engine/NiBooleanExtraData.h"
#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTriShape.h"

#include <algorithm>
#include <string>

// A triangle from height fLow up to fHigh.
inline NiTriShapePtr MakeEffectTriangle(const char* name, float fLow = 0.0f, float fHigh = 1.0f)
{
    const NiPoint3 verts[3] = {{0, fLow, 0}, {0, fHigh, 0}, {0, fLow, 1}};
    const unsigned short tris[3] = {0, 1, 2};
    NiTriShapePtr shape = new NiTriShape(new NiTriShapeData(3, verts, nullptr, nullptr, nullptr, 0, 1, tris));
    shape->SetName(name);
    return shape;
}

// A root with one geometry of its own and one a level down, behind an empty child slot.
struct EffectTree
{
    EffectTree(float fLow = 0.0f, float fHigh = 1.0f)
        : top(MakeEffectTriangle("top", fLow, fHigh)), deep(MakeEffectTriangle("deep", fLow, fHigh))
    {
        root->AttachChild(top);
        NiNodePtr inner = new NiNode;
        inner->SetAt(1, deep);
        root->AttachChild(inner);
    }
    NiNodePtr root = new NiNode;
    NiTriShapePtr top;
    NiTriShapePtr deep;
};

// The attribute of a geometry, or -1 (false for a boolean) when it has none of that kind.
inline float FloatOf(const NiGeometry& geometry, const std::string& name)
{
    auto* entry = NiDynamicCast<NiFloatExtraData>(geometry.GetExtraData(name));
    return entry != nullptr ? entry->GetValue() : -1.0f;
}
inline NiColorA ColorOf(const NiGeometry& geometry, const std::string& name)
{
    auto* entry = NiDynamicCast<NiColorExtraData>(geometry.GetExtraData(name));
    return entry != nullptr ? entry->GetValue() : NiColorA(-1, -1, -1, -1);
}
inline bool HasBool(const NiGeometry& geometry, const std::string& name)
{
    return NiDynamicCast<NiBooleanExtraData>(geometry.GetExtraData(name)) != nullptr;
}
inline bool BoolOf(const NiGeometry& geometry, const std::string& name)
{
    auto* entry = NiDynamicCast<NiBooleanExtraData>(geometry.GetExtraData(name));
    return entry != nullptr && entry->GetValue();
}

// Runs the effect to elapsed time t in frames of at most a second, as the kind's frame does, then once
// through its PreProcess.
inline void RunTo(RenderEffect& effect, float t)
{
    while (effect.elapsed < t - 1e-6f)
    {
        effect.Run(std::min(1.0f, t - effect.elapsed));
    }
    effect.PreProcess();
}
