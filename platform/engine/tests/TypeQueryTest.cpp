// Type queries by the objects' type records answer as the language's cast does, for classes with a record of
// their own and for subclasses that share their parent's.
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiBillboardNode.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiLODNode.h"
#include "platform/engine/NiLines.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPointLight.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriStrips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Subclasses as game code makes them, without a type record of their own.
class PlainNodeSubclass : public NiNode
{
};
// Null geometry data is enough here, since the test asks only about the object's type.
class PlainStripsSubclass : public NiTriStrips
{
public:
    PlainStripsSubclass() : NiTriStrips(nullptr) {}
};

// Takes dynamic_cast as the reference answer for the pointer query, its const form and the
// yes-or-no query. A null object must give null, null and false.
template <class T> void ExpectAsTheLanguagesCast(NiObject* pkObject, const std::string& kWhat)
{
    // A const pointer is needed to exercise the const form of the query.
    const NiObject* pkConst = pkObject;
    EXPECT_EQ(NiDynamicCast<T>(pkObject), dynamic_cast<T*>(pkObject)) << kWhat;
    EXPECT_EQ(NiDynamicCast<T>(pkConst), dynamic_cast<const T*>(pkConst)) << kWhat;
    EXPECT_EQ(NiIsKindOf<T>(pkConst), dynamic_cast<const T*>(pkConst) != nullptr) << kWhat;
}

// The fold over the comma operator runs the comparison for each target in list order.
template <class... Targets> void ExpectEachTarget(NiObject* pkObject, const std::string& kWhat)
{
    (ExpectAsTheLanguagesCast<Targets>(pkObject, kWhat), ...);
}
} // namespace

TEST(TypeQuery, AnswersAsTheLanguagesCastForEveryKindOfObject)
{
    // Fixes the test's premise at compile time. As the plain subclass has no record of its own, a
    // record alone can't tell it from a NiNode, yet a NiNode queried as PlainNodeSubclass must
    // give null while a real PlainNodeSubclass must not.
    static_assert(NiHasOwnRTTI<NiNode> && NiHasOwnRTTI<NiObject> && !NiHasOwnRTTI<PlainNodeSubclass>);
    struct Case
    {
        const char* name;
        // The smart pointer keeps each object alive until the vector goes.
        NiObjectPtr object;
    };
    const std::vector<Case> cases = {
        {"node", new NiNode},
        {"billboard", new NiBillboardNode},
        {"level of detail", new NiLODNode},
        {"shape", new NiTriShape(nullptr)},
        {"strips", new NiTriStrips(nullptr)},
        {"lines", new NiLines(nullptr)},
        {"camera", new NiCamera},
        {"light", new NiPointLight},
        {"float", new NiFloatExtraData(1.0f, "f")},
        {"alpha", new NiAlphaProperty},
        {"node subclass", new PlainNodeSubclass},
        {"strips subclass", new PlainStripsSubclass},
        {"none", nullptr},
    };
    for (const Case& c : cases)
    {
        // Each object meets related and unrelated targets alike, 13 cases by 22 types, so wrong
        // matches show up as well as missed ones. A new class needs an entry here and, if it can
        // be created, a case above.
        ExpectEachTarget<NiObject, NiObjectNET, NiAVObject, NiNode, NiSwitchNode, NiLODNode, NiBillboardNode,
                         NiGeometry, NiTriBasedGeom, NiTriShape, NiTriStrips, NiLines, NiCamera,
                         NiDynamicEffect, NiLight, NiPointLight, NiExtraData, NiFloatExtraData, NiProperty,
                         NiAlphaProperty, PlainNodeSubclass, PlainStripsSubclass>(c.object, c.name);
    }
}
