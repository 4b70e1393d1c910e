#pragma once

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiNode.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class NiBooleanExtraData;
class NiColorExtraData;
class NiFloatExtraData;

// The shader attributes the object render effects write: named values (attr_...) on every geometry of an
// object, which the shaders read. A pass walks the children of the object's node in order, sets the values on
// each geometry and recurses into each child node (the node itself carries none), then refreshes the node's
// render properties when anything changed.
class EffectAttributes
{
public:
    // Whether a pass gives a geometry the attribute it lacks, or sets it only where it is.
    enum class Missing : uint8_t
    {
        Create,
        Skip,
    };

    // One attribute of a pass. A float that is not finite is never written.
    struct Value
    {
        enum class Kind : uint8_t
        {
            Float,
            Color,
            Bool,
        };
        static Value Float(const std::string& kName, float f, Missing eMissing = Missing::Create)
        {
            return {&kName, Kind::Float, eMissing, f, NiColorA(), false};
        }
        static Value Color(const std::string& kName, const NiColorA& kColor,
                           Missing eMissing = Missing::Create)
        {
            return {&kName, Kind::Color, eMissing, 0.0f, kColor, false};
        }
        static Value Bool(const std::string& kName, bool b, Missing eMissing = Missing::Create)
        {
            return {&kName, Kind::Bool, eMissing, 0.0f, NiColorA(), b};
        }

        const std::string* name;
        Kind kind;
        Missing missing;
        float f;
        NiColorA color;
        bool b;
    };

    // The attribute names, exact.
    static const std::string kFadeAlpha;
    static const std::string kGrayScaleLerp;
    static const std::string kGrayScaleLightness;
    static const std::string kFadeUpHeight;
    static const std::string kShadowTerrain;
    static const std::string kShadowTerrainOn;
    static const std::string kGlowColor;
    static const std::string kGlowLightness;
    static const std::string kItemColor;
    static const std::string kShinyGlintHeight;
    static const std::string kShinyGlintColor;
    static const std::string kShinyGlintSizePower;

    // Sets the values on every geometry of the object in one walk, then refreshes the node's render
    // properties when an attribute was made or given another value. A null node is left alone.
    static void Set(NiNode* pkNode, std::initializer_list<Value> kValues);

    // Calls fn(NiGeometry&) for every geometry of the object, in the order of a pass.
    template <class Fn> static void ForEachGeometry(NiNode& kNode, Fn&& fn)
    {
        for (unsigned int ui = 0; ui < kNode.GetArrayCount(); ++ui)
        {
            NiAVObject* pkChild = kNode.GetAt(ui);
            if (pkChild == nullptr)
            {
                continue;
            }
            if (auto* pkGeometry = NiDynamicCast<NiGeometry>(pkChild))
            {
                fn(*pkGeometry);
            }
            else if (auto* pkChildNode = NiDynamicCast<NiNode>(pkChild))
            {
                ForEachGeometry(*pkChildNode, fn);
            }
        }
    }

    // A geometry's attribute of that kind, made with the initial value when it is missing and eMissing says
    // so; null when it is missing (and not made) or of another kind.
    static NiFloatExtraData* GetFloat(NiGeometry& kGeometry, const std::string& kName, Missing eMissing,
                                      float fInitial = 0.0f);
    static NiColorExtraData* GetColor(NiGeometry& kGeometry, const std::string& kName, Missing eMissing,
                                      const NiColorA& kInitial = NiColorA());
    static NiBooleanExtraData* GetBool(NiGeometry& kGeometry, const std::string& kName, Missing eMissing,
                                       bool bInitial = false);

    // The lowest and highest vertex height (model space) over every geometry of the object, both from 0, so
    // that the range always holds 0.
    static void HeightRange(NiNode* pkNode, float& fMinY, float& fMaxY);

    // The colour the last geometry carrying it holds, or false when none carries it.
    static bool ReadColor(NiNode* pkNode, const std::string& kName, NiColorA& kColor);
};
