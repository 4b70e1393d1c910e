/*
 * Builds small scene graphs by hand and checks the helpers that walk them: bounds, translation of
 * geometry and triangle counts. Nodes nest so that the walk has to go below the first level. The
 * walks add to or widen the values the caller passes in, so those must be set before a call.
 */
#include "kynutil/KynSceneGraphUtils.h"

#include "platform/engine/NiLODNode.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A triangle list of the given vertices, one triangle per three vertices.
NiTriShape* MakeShape(const std::vector<NiPoint3>& vertices)
{
    std::vector<unsigned short> indices;
    // The i + 2 bound drops an incomplete last triangle and also holds for an empty list, where
    // size() - 2 would wrap around.
    for (size_t i = 0; i + 2 < vertices.size(); i += 3)
        for (size_t k = i; k < i + 3; ++k)
            indices.push_back(static_cast<unsigned short>(k));
    return new NiTriShape(
        new NiTriShapeData(static_cast<unsigned short>(vertices.size()), vertices.data(), nullptr, nullptr,
                           nullptr, 0, static_cast<unsigned short>(indices.size() / 3), indices.data()));
}

} // namespace

TEST(KynSceneGraphUtilsTest, BoundsBoxAlwaysHoldsTheOrigin)
{
    NiNodePtr root = new NiNode;
    NiNodePtr inner = new NiNode;
    root->AttachChild(inner);
    // Setting slot 3 while only slot 0 is filled leaves gaps, so the walk must cope with empty
    // child slots.
    root->SetAt(3, MakeShape({{2, 1, 1}, {3, 2, 1}, {4, 1, 2}}));
    inner->AttachChild(MakeShape({{2, 5, 1}, {3, 1, 1}, {2.5f, 1, 1}}));
    // Transforms do not count: bounds are the model data's.
    inner->SetTranslate(100, 100, 100);

    NiPoint3 half, center;
    GetGeometryBoundsBox(*root, half, center);
    EXPECT_EQ(NiPoint3(2, 2.5f, 1), half);
    EXPECT_EQ(NiPoint3(2, 2.5f, 1), center) << "x runs from 0 (the origin) to 4";

    // The starting box is inside out, so the first vertex replaces both ends. Starting min at zero
    // would keep it there, as the vertices are all positive.
    NiPoint3 min(10, 10, 10), max(-10, -10, -10);
    ComputeGeometryBounds(*root, min, max);
    EXPECT_EQ(NiPoint3(2, 1, 1), min);
    EXPECT_EQ(NiPoint3(4, 5, 2), max);
}

TEST(KynSceneGraphUtilsTest, TranslationGoesToEveryGeometryBelow)
{
    NiNodePtr root = new NiNode;
    NiNodePtr inner = new NiNode;
    NiTriShapePtr a = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    NiTriShapePtr b = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The scale set here is negative, but it reads back as 2 after the call.
    b->SetScale(-2.0f);
    root->AttachChild(a);
    root->AttachChild(inner);
    inner->AttachChild(b);
    SetGeometryTranslation(*root, NiPoint3(1, 2, 3));
    EXPECT_EQ(NiPoint3(1, 2, 3), a->GetTranslate());
    EXPECT_EQ(NiPoint3(1, 2, 3), b->GetTranslate());
    EXPECT_FLOAT_EQ(2.0f, b->GetScale());
    EXPECT_EQ(NiPoint3::ZERO, inner->GetTranslate()) << "nodes themselves stay";
}

TEST(KynSceneGraphUtilsTest, TrianglesOfOneLevelOfDetail)
{
    NiNodePtr root = new NiNode;
    NiLODNodePtr lod = new NiLODNode;
    root->AttachChild(lod);
    root->AttachChild(MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    NiNodePtr nearLevel = new NiNode;
    // Only the number of vertices matters here: six make two triangles.
    nearLevel->AttachChild(MakeShape(std::vector<NiPoint3>(6)));
    nearLevel->AttachChild(MakeShape(std::vector<NiPoint3>(3)));
    lod->AttachChild(nearLevel);
    lod->AttachChild(MakeShape(std::vector<NiPoint3>(3)));

    int32_t triangles = 0, meshes = 0;
    EXPECT_EQ(2, CountTriangles(*root, 0, triangles, meshes));
    EXPECT_EQ(4, triangles) << "2 + 1 in the first level, 1 beside the switch";
    EXPECT_EQ(3, meshes);

    // The counts accumulate, so they are cleared before the second level is counted. That level
    // adds one triangle to the one beside the switch.
    triangles = meshes = 0;
    CountTriangles(*root, 1, triangles, meshes);
    EXPECT_EQ(2, triangles);
    EXPECT_EQ(2, meshes);
}
