/*
 * Keeps effect values as named extra data on the geometries under a node. Set walks those
 * geometries, finds or makes each attribute, stores the values and refreshes the node's properties
 * once if something changed. GetFloat, GetColor and GetBool give access to one attribute on one
 * geometry, and ReadColor and HeightRange gather a result over the whole node.
 */
#include "kynrender/EffectAttributes.h"

#include "platform/engine/NiBooleanExtraData.h"
#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiFloatExtraData.h"

#include <algorithm>
#include <cmath>

// These strings are the lookup keys. If one is changed, attributes stored under the old name are
// no longer found: with Missing::Skip nothing is written, otherwise a second attribute is made.
const std::string EffectAttributes::kFadeAlpha = "attr_fadeEffectAlphaValue";
const std::string EffectAttributes::kGrayScaleLerp = "attr_GrayScaleLerp";
const std::string EffectAttributes::kGrayScaleLightness = "attr_GrayScaleLightness";
const std::string EffectAttributes::kFadeUpHeight = "attr_fadeUpHeight";
const std::string EffectAttributes::kShadowTerrain = "attr_ShadowTerrain";
const std::string EffectAttributes::kShadowTerrainOn = "attr_bShadowTerrain";
const std::string EffectAttributes::kGlowColor = "attr_glowColor";
const std::string EffectAttributes::kGlowLightness = "attr_glowLightness";
const std::string EffectAttributes::kItemColor = "attr_itemColor";
const std::string EffectAttributes::kShinyGlintHeight = "attr_shinyGlintHeight";
const std::string EffectAttributes::kShinyGlintColor = "attr_shinyGlintColor";
const std::string EffectAttributes::kShinyGlintSizePower = "attr_shinyGlintSizePowerVal";

namespace
{
// An entry of another type under the same name gives null through the cast. It is neither replaced
// nor joined by a second one, so callers must expect null even when they ask for a missing
// attribute to be made.
template <class Data, class Initial>
Data* GetOrMake(NiGeometry& kGeometry, const std::string& kName, EffectAttributes::Missing eMissing,
                const Initial& kInitial, bool* pbMade = nullptr)
{
    NiExtraData* pkEntry = kGeometry.GetExtraData(kName);
    if (pkEntry == nullptr)
    {
        if (eMissing == EffectAttributes::Missing::Skip)
        {
            return nullptr;
        }
        // The geometry holds the new object from here on; the caller gets a plain pointer to it.
        auto* pkMade = new Data(kInitial, kName);
        kGeometry.AddExtraData(pkMade);
        if (pbMade != nullptr)
        {
            *pbMade = true;
        }
        return pkMade;
    }
    return NiDynamicCast<Data>(pkEntry);
}

// Answers whether the geometry was given the attribute or a value other than the one it held.
template <class Data, class Held>
bool Store(NiGeometry& kGeometry, const EffectAttributes::Value& kValue, const Held& kHeld)
{
    // A new attribute is made with the wanted value already in it, so comparing values alone would
    // report no change. Lightness 0 on a geometry that had no such attribute must still count as
    // one.
    bool bMade = false;
    Data* pk = GetOrMake<Data>(kGeometry, *kValue.name, kValue.missing, kHeld, &bMade);
    if (pk == nullptr)
    {
        return false;
    }
    // The comparison has to come before SetValue, which would make both sides equal.
    const bool bChanged = bMade || !(pk->GetValue() == kHeld);
    pk->SetValue(kHeld);
    return bChanged;
}

bool Write(NiGeometry& kGeometry, const EffectAttributes::Value& kValue)
{
    switch (kValue.kind)
    {
    case EffectAttributes::Value::Kind::Float:
        return Store<NiFloatExtraData>(kGeometry, kValue, kValue.f);
    case EffectAttributes::Value::Kind::Color:
        return Store<NiColorExtraData>(kGeometry, kValue, kValue.color);
    case EffectAttributes::Value::Kind::Bool:
        return Store<NiBooleanExtraData>(kGeometry, kValue, kValue.b);
    }
    return false;
}

// A value with an infinity or a NaN is refused before any lookup, so the attribute keeps its last
// value and a missing one is not made. For a colour, one bad channel refuses all four.
bool IsWritable(const EffectAttributes::Value& kValue)
{
    if (kValue.kind == EffectAttributes::Value::Kind::Float)
    {
        return std::isfinite(kValue.f);
    }
    if (kValue.kind == EffectAttributes::Value::Kind::Color)
    {
        const NiColorA& k = kValue.color;
        return std::isfinite(k.r) && std::isfinite(k.g) && std::isfinite(k.b) && std::isfinite(k.a);
    }
    return true;
}
} // namespace

NiFloatExtraData* EffectAttributes::GetFloat(NiGeometry& kGeometry, const std::string& kName,
                                             Missing eMissing, float fInitial)
{
    return GetOrMake<NiFloatExtraData>(kGeometry, kName, eMissing, fInitial);
}

NiColorExtraData* EffectAttributes::GetColor(NiGeometry& kGeometry, const std::string& kName,
                                             Missing eMissing, const NiColorA& kInitial)
{
    return GetOrMake<NiColorExtraData>(kGeometry, kName, eMissing, kInitial);
}

NiBooleanExtraData* EffectAttributes::GetBool(NiGeometry& kGeometry, const std::string& kName,
                                              Missing eMissing, bool bInitial)
{
    return GetOrMake<NiBooleanExtraData>(kGeometry, kName, eMissing, bInitial);
}

void EffectAttributes::Set(NiNode* pkNode, std::initializer_list<Value> kValues)
{
    if (pkNode == nullptr)
    {
        return;
    }
    // One flag serves all geometries and values, so the properties are refreshed at most once per
    // call.
    bool bWritten = false;
    ForEachGeometry(*pkNode,
                    [&kValues, &bWritten](NiGeometry& kGeometry)
                    {
                        for (const Value& kValue : kValues)
                        {
                            if (IsWritable(kValue) && Write(kGeometry, kValue))
                            {
                                bWritten = true;
                            }
                        }
                    });
    // Nothing changed (every attribute missing and skipped, or holding its value already): the node's render
    // properties stand as they were.
    if (bWritten)
    {
        pkNode->UpdateProperties();
    }
}

// When several geometries carry the colour, the last one visited decides. When none does, kColor
// stays as the caller set it, so it can be filled with a fallback beforehand.
bool EffectAttributes::ReadColor(NiNode* pkNode, const std::string& kName, NiColorA& kColor)
{
    if (pkNode == nullptr)
    {
        return false;
    }
    bool bFound = false;
    ForEachGeometry(*pkNode,
                    [&](NiGeometry& kGeometry)
                    {
                        if (NiColorExtraData* pk = GetColor(kGeometry, kName, Missing::Skip))
                        {
                            kColor = pk->GetValue();
                            bFound = true;
                        }
                    });
    return bFound;
}

// The range starts at 0 and so always contains it: heights from 2 to 5 give 0 to 5, and heights
// from -3 to -1 give -3 to 0. Vertices are read as the geometry stores them, with no transform
// applied. EffectFadeUp takes its climbing rate and its end from this range.
void EffectAttributes::HeightRange(NiNode* pkNode, float& fMinY, float& fMaxY)
{
    fMinY = 0.0f;
    fMaxY = 0.0f;
    if (pkNode == nullptr)
    {
        return;
    }
    ForEachGeometry(*pkNode,
                    [&](NiGeometry& kGeometry)
                    {
                        const NiPoint3* pkVertices = kGeometry.GetVertices();
                        for (unsigned int ui = 0; ui < kGeometry.GetVertexCount(); ++ui)
                        {
                            fMinY = std::min(fMinY, pkVertices[ui].y);
                            fMaxY = std::max(fMaxY, pkVertices[ui].y);
                        }
                    });
}
