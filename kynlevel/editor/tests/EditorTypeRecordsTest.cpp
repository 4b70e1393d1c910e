// The world editor's own engine classes: their type records, by which the object export finds its geometry.
#include "kynlevel/editor/QMColladaExport.h"

#include "platform/engine/NiNode.h"

#include <gtest/gtest.h>

namespace
{

TEST(EditorTypeRecords, TheExportsGeometryRecordIsNamedAndDerivesFromTheSceneObject)
{
    EXPECT_STREQ(geoData::ms_RTTI.GetName(), "geoData");
    EXPECT_EQ(geoData::ms_RTTI.GetBaseRTTI(), &NiAVObject::ms_RTTI);
    EXPECT_TRUE(geoData::ms_RTTI.IsKindOf("NiObject"));

    // The export walks its tree by this record: its own geometry answers, an engine node does not.
    NiPointer<geoData> data = new geoData;
    NiNodePtr node = new NiNode;
    const NiAVObject* asData = data;
    const NiAVObject* asNode = node;
    EXPECT_EQ(NiDynamicCast<geoData>(asData), data.data());
    EXPECT_EQ(NiDynamicCast<geoData>(asNode), nullptr);
    EXPECT_FALSE(NiNode::ms_RTTI.IsKindOf(geoData::ms_RTTI));
}

} // namespace
