/*
 * Checks how objects are merged into shared render nodes, and when they are left to the render
 * manager whole. Most scene tests add nodes through the fixture, run Update, and then look at the
 * merged nodes, placements and shapes, or at what the render manager draws under kind 38. Other
 * tests call the static key, merge, colour and cost functions directly, with small generated
 * shapes whose vertex and triangle counts can be worked out by hand. The fixture sets the
 * configuration before creating the render manager, then starts the merging manager on top of it,
 * and tears them down in the reverse order.
 */
#include "RenderManagerTestRig.h"

#include "kynrender/GlomManager.h"
#include "kynrender/RenderMsg10007.h"
#include "kynrender/RenderMsg10008.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "platform/engine/NiLines.h"
#include "platform/engine/NiPointLight.h"
#include "platform/engine/NiSkinInstance.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiSwitchNode.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTimeController.h"
#include "platform/engine/NiTriStrips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The cell hash written out on its own: djb2 over the three truncated cell indices.
uint32_t ReferenceCell(float x, float y, float z, int32_t size)
{
    uint32_t h = 5381;
    // The division is done in float and the cast truncates towards zero, so with a size of 137
    // both 100 and -100 give index 0. A negative index wraps to a large unsigned value, which
    // keeps the arithmetic well defined.
    for (float v : {x, y, z})
        h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(v / size));
    // Only the low 16 bits of the hash survive, moved to the upper half; the lower half of the key
    // stays zero.
    return (h & 0xFFFF) << 16;
}

// A triangle list of n vertices in a fan, with or without normals, colours and coordinates.
NiTriShapePtr Shape(unsigned int n, bool normals = true, bool colors = true, bool uvs = true)
{
    std::vector<NiPoint3> p(n), nr(n, NiPoint3(0, 0, 1));
    std::vector<NiColorA> c(n, NiColorA(1, 1, 1, 1));
    std::vector<NiPoint2> t(n);
    // The vertices lie on a grid 100 wide, so their positions differ even in the largest shapes
    // used here.
    for (unsigned int i = 0; i < n; ++i)
        p[i] = NiPoint3(static_cast<float>(i % 100), static_cast<float>(i / 100), 0);
    std::vector<unsigned short> tris;
    // Triangle i is (0, i, i + 1), so n vertices give n - 2 triangles: 5 vertices give (0,1,2),
    // (0,2,3) and (0,3,4). Testing i + 1 < n instead of i < n - 1 avoids unsigned wrap-around when
    // n is 0. Indices are 16-bit, so n must not exceed 65,535.
    for (unsigned int i = 1; i + 1 < n; ++i)
        tris.insert(tris.end(), {0, static_cast<unsigned short>(i), static_cast<unsigned short>(i + 1)});
    return new NiTriShape(new NiTriShapeData(
        static_cast<unsigned short>(n), p.data(), normals ? nr.data() : nullptr, colors ? c.data() : nullptr,
        uvs ? t.data() : nullptr, uvs ? 1 : 0, static_cast<unsigned short>(tris.size() / 3), tris.data()));
}

// One strip of the given triangle count.
NiTriStripsPtr Strip(unsigned int triangles)
{
    // A strip needs two indices before its first triangle, then one for each triangle. Every index
    // here names its own vertex, so the vertex count equals the index count.
    const unsigned int n = triangles + 2;
    std::vector<NiPoint3> p(n);
    std::vector<unsigned short> list(n);
    for (unsigned int i = 0; i < n; ++i)
    {
        p[i] = NiPoint3(static_cast<float>(i), static_cast<float>(i % 2), 0);
        list[i] = static_cast<unsigned short>(i);
    }
    const unsigned short length = static_cast<unsigned short>(n);
    return new NiTriStrips(new NiTriStripsData(static_cast<unsigned short>(n), p.data(), nullptr, nullptr,
                                               nullptr, 0, 1, &length, list.data()));
}

// The list holds raw pointers, often taken from temporary smart pointers that live until the end
// of the calling expression; the children are attached before then. Update runs last so that the
// world transforms reflect the translation.
NiNodePtr Holding(std::initializer_list<NiAVObject*> children, const NiPoint3& at = NiPoint3(0, 0, 0))
{
    NiNodePtr node = new NiNode;
    for (NiAVObject* child : children)
        node->AttachChild(child);
    node->SetTranslate(at);
    node->Update(0.0f);
    return node;
}

// A texturing property over one of the sample textures, by file name.
NiTexturingPropertyPtr Texture(const char* file)
{
    // Each call makes a new property, so two shapes given the same file share a look without
    // sharing a property object.
    NiSourceTexturePtr texture =
        NiSourceTexture::Create(std::string(KYN_RESOURCE_FOLDER) + "/forkp/textures/dds/" + file);
    return new NiTexturingProperty(texture);
}
} // namespace

class GlomManagerTest : public RenderManagerFixture
{
protected:
    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        // The switch has to be on before Startup, or the tests would begin with merging disabled.
        config.bools[u"USE_GLOMMING"] = true;
        Make();
        manager->SetActiveEnvironment(1);
        glom = std::make_unique<GlomManager>(GetKYNInterfaceTable());
        glom->Startup(manager.get());
        // The debug colours are static state that outlives a single test; resetting them makes the
        // palette order independent of the tests that ran earlier.
        GlomManager::ResetDebugColors();
    }
    void TearDown() override
    {
        // The merging manager was started with a raw pointer to the render manager, so it has to
        // go before the base fixture releases its objects.
        glom.reset();
        RenderManagerFixture::TearDown();
    }
    // The defaults describe an object that may be merged: a nonzero merge id in environment 1, the
    // one made active in SetUp.
    void Add(NiNode* node, int32_t kind = 38, int32_t glomID = 1)
    {
        RenderAddObjectMsg add;
        add.shaderType = kind;
        add.node = node;
        add.glomID = glomID;
        add.renderEnvironment = 1;
        glom->AddObject(&add);
    }
    void Remove(NiNode* node)
    {
        RenderRemoveObjectMsg remove;
        remove.node = node;
        glom->RemoveObject(&remove);
    }
    // Looks only under kind 38, the default of Add; an object added under another kind needs a
    // different check.
    bool Drawn(NiNode* node) { return manager->GetShaderManager().GetKind(38)->FindObject(node) != nullptr; }
    // Adds up all shapes of one key, since a key can spill into several. The key must exist,
    // because at() throws otherwise.
    unsigned int MergedTriangles(const GlomKey& key)
    {
        unsigned int total = 0;
        for (const auto& shape : glom->GetShapes().at(key))
            total += shape->GetTriangleCount();
        return total;
    }

    std::unique_ptr<GlomManager> glom;
};

TEST_F(GlomManagerTest, WhatCannotBeMergedIsDrawnWhole)
{
    NiTriShapePtr skinned = Shape(3);
    skinned->SetSkinInstance(new NiSkinInstance);
    NiTriShapePtr twoSets = Shape(3);
    twoSets->GetModelData()->AppendTextureSet();
    NiPointLightPtr light = new NiPointLight;
    NiMaterialPropertyPtr animated = new NiMaterialProperty;
    animated->AddController(new NiTimeController(NiTimeController::MATERIAL_COLOR));
    light->AttachProperty(animated);
    const NiPoint3 line[2] = {{0, 0, 0}, {1, 0, 0}};
    NiAVObjectPtr lines = new NiLines(2, line, nullptr, nullptr, 0, nullptr);
    for (NiAVObject* child : std::initializer_list<NiAVObject*>{skinned, twoSets, light, lines})
    {
        // The child sits one level down beside an ordinary shape, so the check has to walk the
        // whole subtree, and one unsuitable child keeps the ordinary shape from being merged too.
        NiNodePtr node = Holding({Shape(3), Holding({child})});
        EXPECT_FALSE(GlomManager::IsMergeable(*node)) << child->GetRTTI()->GetName();
        Add(node);
        EXPECT_TRUE(Drawn(node)) << child->GetRTTI()->GetName();
    }
    EXPECT_TRUE(glom->GetShapes().empty());
    // A merge id of 0, or the replace flag, reach the render manager unchanged too.
    NiNodePtr plain = Holding({Shape(3)});
    EXPECT_TRUE(GlomManager::IsMergeable(*plain));
    // This node passes IsMergeable, so only the merge id of 0 sends it to the render manager.
    Add(plain, 38, 0);
    EXPECT_TRUE(Drawn(plain));
}

TEST_F(GlomManagerTest, CellsHashThePositionInCellsOfTheBlobDistance)
{
    ASSERT_EQ(glom->GetBlobDistance(), 137);
    for (float x : {100.0f, -100.0f, 200.0f, 0.0f})
    {
        // The indices mix signs: 5000 / 137 truncates to 36 and -300 / 137 to -2, so the
        // wrap-around of negative indices is compared as well.
        NiNodePtr node = Holding({}, NiPoint3(x, 5000.0f, -300.0f));
        EXPECT_EQ(glom->ComputeCellKey(*node), ReferenceCell(x, 5000.0f, -300.0f, 137)) << x;
    }
    const auto cell = [&](float x) { return glom->ComputeCellKey(*Holding({}, NiPoint3(x, 0, 0))); };
    EXPECT_EQ(cell(100.0f), cell(-100.0f));
    EXPECT_NE(cell(100.0f), cell(200.0f));
    // Cell indices (0, 0, 0) and (1, 0, 0): ((5381 x 33 + index) x 33 x 33) AND 0xFFFF, in the top half.
    EXPECT_EQ(cell(100.0f), 0xB2E50000u);
    // Index 1 adds 33 x 33 = 1089 to the hash of index 0: 0xB2E5 + 0x441 = 0xB726.
    EXPECT_EQ(cell(200.0f), 0xB7260000u);
    // 273.9 / 137 is just under 2 and truncates to 1, so this is still the cell of 200.
    EXPECT_EQ(cell(273.9f), 0xB7260000u);
    // Both truncate to -1. Cell 0 therefore covers both sides of the origin and is twice as wide
    // as the others.
    EXPECT_EQ(cell(-200.0f), cell(-137.0f));
}

TEST_F(GlomManagerTest, GeometryKeysTellLooksAndLayoutsApart)
{
    NiTriShapePtr textured = Shape(3);
    textured->AttachProperty(Texture("sparkle.dds"));
    NiTriShapePtr sameTexture = Shape(3);
    sameTexture->AttachProperty(Texture("sparkle.dds"));
    NiTriShapePtr otherTexture = Shape(3);
    otherTexture->AttachProperty(Texture("smoke.dds"));
    NiTriShapePtr bare = Shape(3, false, false, false);
    const uint32_t key = GlomManager::ComputeGeometryKey(*textured);
    // The low three bits are set for a triangle list that has normals, colours and coordinates.
    EXPECT_EQ(key & 7u, 7u);
    EXPECT_EQ(key, GlomManager::ComputeGeometryKey(*sameTexture));
    EXPECT_NE(key, GlomManager::ComputeGeometryKey(*otherTexture));
    // No coordinates, no texturing, the material's colour: 1 | 8 | 16 | (r*10 + g*100 + b*1000).
    NiMaterialPropertyPtr material = new NiMaterialProperty;
    material->SetDiffuseColor(NiColor(0.5f, 0.25f, 1.0f));
    bare->AttachProperty(material);
    // With this colour the sum is 5 + 25 + 1000 = 1030, and OR-ing in 25 gives 1055. The colour
    // sum overlaps the flag bits, so bits 1 and 2 are set here although the shape has neither
    // normals nor colours.
    EXPECT_EQ(GlomManager::ComputeGeometryKey(*bare), (1u | 8u | 16u | 1030u) & 0xFFFFu);
    EXPECT_EQ(GlomManager::ComputeGeometryKey(*Strip(2)) & 1u, 0u);
}

TEST_F(GlomManagerTest, SourcesOfOneLookShareANodeAndOnlyTheFirstChildOfASwitchIsMerged)
{
    NiTriShapePtr a = Shape(3);
    a->AttachProperty(Texture("debris.dds"));
    NiTriShapePtr b = Shape(3);
    b->AttachProperty(Texture("debris.dds"));
    NiTriShapePtr flat = Shape(3, false);
    flat->AttachProperty(Texture("debris.dds"));
    NiSwitchNodePtr choice = new NiSwitchNode;
    choice->AttachChild(b);
    // This second child would add a fourth piece if the switch were merged in full.
    choice->AttachChild(Shape(3));
    NiNodePtr first = Holding({a});
    NiNodePtr second = Holding({choice, flat});
    Add(first);
    Add(second);
    glom->Update(0.0f);
    // Everything stands at the origin and so in one cell; only the missing normals of the flat
    // shape call for a second node.
    ASSERT_EQ(glom->GetMergedNodes().size(), 2u);
    unsigned int pieces = 0;
    for (const auto& [key, node] : glom->GetMergedNodes())
    {
        EXPECT_EQ(node->GetName(), key.NodeName());
        EXPECT_TRUE(Drawn(node));
        pieces += static_cast<unsigned int>(glom->GetPlacements().at(key).size());
    }
    // a and b in one node, the normal-less one in the other; the switch's second child is not drawn.
    EXPECT_EQ(pieces, 3u);
    EXPECT_FALSE(Drawn(first));
    EXPECT_FALSE(Drawn(second));

    // A node holding no geometry is consumed: nothing is drawn and no merged node changes.
    NiNodePtr empty = Holding({});
    Add(empty);
    glom->Update(0.0f);
    EXPECT_FALSE(Drawn(empty));
    EXPECT_EQ(glom->GetMergedNodes().size(), 2u);
}

TEST_F(GlomManagerTest, ShapesHoldAtMost65534VerticesAndStripsJoinWithDegenerateTriangles)
{
    GlomKey key;
    NiTriShapePtr big = Shape(65000);
    {
        GlomManager::ShapeList shapes;
        GlomManager::MergeTriShape(shapes, key, *big, false);
        // 65,000 + 534 is exactly the limit, so one shape is enough; the 535 vertices used below
        // make 65,535 and open a second.
        GlomManager::MergeTriShape(shapes, key, *Shape(534), false);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0]->GetVertexCount(), 65534u);
    }
    GlomManager::ShapeList shapes;
    GlomManager::MergeTriShape(shapes, key, *big, false);
    GlomManager::MergeTriShape(shapes, key, *Shape(535), false);
    ASSERT_EQ(shapes.size(), 2u);
    // Later sources go to the second shape, in the space of its first source.
    NiTriShapePtr later = Shape(3);
    later->SetTranslate(NiPoint3(5, 0, 0));
    later->Update(0.0f);
    GlomManager::MergeTriShape(shapes, key, *later, false);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1]->GetVertexCount(), 538u);
    EXPECT_EQ(shapes[1]->GetTriangleCount(), 533u + 1u);
    // The second shape holds 535 vertices from its first source, so index 535 is the first vertex
    // of the later one: (0, 0, 0) moved by its translation of 5.
    EXPECT_EQ(shapes[1]->positions[535], NiPoint3(5, 0, 0));
    key.strips = true;
    // Joining repeats indices at the seam, and an odd triangle count needs one more to keep the
    // winding. After 10 triangles: 12 + 2 + 8 = 22 indices, or 20 triangles. After 11: 13 + 3 + 8
    // = 24 indices, or 22 triangles.
    for (const auto& [before, after] : {std::pair{10u, 20u}, std::pair{11u, 22u}})
    {
        GlomManager::ShapeList strips;
        GlomManager::MergeTriStrips(strips, key, *Strip(before), false);
        GlomManager::MergeTriStrips(strips, key, *Strip(6), false);
        ASSERT_EQ(strips.size(), 1u);
        EXPECT_EQ(strips[0]->GetTriangleCount(), after) << before;
        auto* data = static_cast<NiTriStrips&>(*strips[0]->GetShape()).GetData();
        EXPECT_EQ(data->GetStripCount(), 1u);
        EXPECT_EQ(data->GetStripLengths()[0], after + 2);
    }
    // The joining triangles count in the limit: 65,534 vertices fit, but after an odd count the join would
    // take the strip to 65,535 triangles and 65,537 indices, past what strip data holds.
    GlomManager::ShapeList strips;
    GlomManager::MergeTriStrips(strips, key, *Strip(32001), false);
    GlomManager::MergeTriStrips(strips, key, *Strip(33529), false);
    EXPECT_EQ(strips.size(), 2u);
    // After an even count the strip may reach 65,535 indices, its 16-bit length, and no further.
    for (const auto& [added, shapes] : {std::pair{33529u, 1u}, std::pair{33530u, 2u}})
    {
        GlomManager::ShapeList even;
        GlomManager::MergeTriStrips(even, key, *Strip(32000), false);
        GlomManager::MergeTriStrips(even, key, *Strip(added), false);
        EXPECT_EQ(even.size(), shapes) << added;
    }
}

TEST_F(GlomManagerTest, DebugColoursGiveEachKeyAPaletteRow)
{
    // Keys differ only in their geometry number. Two colours are requested and the second is read,
    // so the fill beyond the first vertex is covered.
    const auto colour = [](int i)
    {
        GlomKey key;
        key.geometry = static_cast<uint32_t>(i);
        return GlomManager::GetDebugColors(key, 2)[1];
    };
    EXPECT_EQ(colour(1), NiColorA(1, 1, 1, 1));
    EXPECT_EQ(colour(2), NiColorA(0, 0, 1, 1));
    // Rows are handed out in the order in which keys are first seen, so keys 3 to 30 must be
    // requested before key 31 can land on its expected row.
    for (int i = 3; i <= 30; ++i)
        colour(i);
    EXPECT_EQ(colour(30), NiColorA(0.5f, 1, 0.5f, 1));
    // The 31st to 37th keys take the last seven rows, the 38th wraps round to the first row, black; the 39th
    // starts the colours again.
    const std::pair<int, NiColorA> lastRows[] = {
        {31, NiColorA(1, 0.5f, 0.5f, 1)},  {32, NiColorA(0.75f, 0.5f, 1, 1)},
        {33, NiColorA(0.5f, 1, 0.75f, 1)}, {34, NiColorA(1, 0.5f, 0.75f, 1)},
        {35, NiColorA(1, 0.5f, 1, 1)},     {36, NiColorA(0.5f, 1, 1, 1)},
        {37, NiColorA(1, 0.5f, 0, 1)},     {38, NiColorA(0, 0, 0, 1)},
        {39, NiColorA(1, 1, 1, 1)},        {40, NiColorA(0, 0, 1, 1)},
    };
    for (const auto& [key, expected] : lastRows)
        EXPECT_EQ(colour(key), expected) << key;
    // Asking again for a known key must give the colour it had at first.
    EXPECT_EQ(colour(1), NiColorA(1, 1, 1, 1));
}

TEST_F(GlomManagerTest, RemovingASourceRebuildsItsKeyFromTheOthers)
{
    NiNodePtr a = Holding({Shape(4)}, NiPoint3(1, 0, 0));
    NiNodePtr b = Holding({Shape(5)}, NiPoint3(2, 0, 0));
    Add(a);
    Add(b);
    glom->Update(0.0f);
    ASSERT_EQ(glom->GetMergedNodes().size(), 1u);
    // The key is copied, because the rebuild after a removal may replace the map entry it came
    // from.
    const GlomKey key = glom->GetMergedNodes().begin()->first;
    // The fans of 4 and 5 vertices give 2 + 3 triangles; once the first is removed, 3 remain.
    EXPECT_EQ(MergedTriangles(key), 5u);
    Remove(a);
    glom->Update(0.0f);
    ASSERT_EQ(glom->GetMergedNodes().size(), 1u);
    EXPECT_EQ(MergedTriangles(key), 3u);
    Remove(b);
    glom->Update(0.0f);
    EXPECT_TRUE(glom->GetMergedNodes().empty());
}

TEST_F(GlomManagerTest, KindsAndLayoutsNeverShareAKey)
{
    // Kind 40 has bit 5 set, which the one-number key shares with the geometry key's lowest bit: as one
    // number, kind 40 and kind 8 of the same geometry are the same key.
    NiNodePtr item = Holding({Shape(3)});
    NiNodePtr plain = Holding({Shape(3)});
    Add(item, 40);
    Add(plain, 8);
    glom->Update(0.0f);
    ASSERT_EQ(glom->GetMergedNodes().size(), 2u);
    // The equal values show that the map has to compare the separate fields of the key: 40 is 8 +
    // 32, and the 32 falls on a geometry bit that is already set for triangle lists.
    EXPECT_EQ(glom->GetMergedNodes().begin()->first.Value(),
              std::next(glom->GetMergedNodes().begin())->first.Value());
    // A strip and a triangle list never share shapes either.
    NiNodePtr strip = Holding({Strip(3)});
    Add(strip, 8);
    glom->Update(0.0f);
    EXPECT_EQ(glom->GetMergedNodes().size(), 3u);
}

TEST_F(GlomManagerTest, SwitchingOffGivesEveryMergedObjectBack)
{
    NiNodePtr a = Holding({Shape(3)});
    NiNodePtr b = Holding({Shape(3)});
    Add(a);
    Add(b);
    glom->Update(0.0f);
    RenderMsg10007 off;
    off.enable = false;
    // No Update follows, so the message itself has to dissolve the merged nodes and hand the
    // sources back.
    glom->iSendMessage(&off);
    EXPECT_FALSE(glom->IsGlomEnabled());
    EXPECT_TRUE(glom->GetMergedNodes().empty());
    EXPECT_TRUE(Drawn(a));
    EXPECT_TRUE(Drawn(b));
    // On again only while the configuration allows it.
    config.bools[u"USE_GLOMMING"] = false;
    RenderMsg10007 on;
    glom->iSendMessage(&on);
    EXPECT_FALSE(glom->IsGlomEnabled());
}

TEST_F(GlomManagerTest, BlobsJoinNearbyObjectsOnRecordsOnly)
{
    const auto object = [](float x, float radius, unsigned int vertices = 3)
    {
        NiNodePtr node = Holding({Shape(vertices)});
        // The bound is set by hand after Holding has run Update, so distance and radius can be
        // chosen independently of the small geometry.
        node->SetWorldBound(NiBound(NiPoint3(x, 0, 0), radius));
        return node;
    };
    GlomBlob a{0, 3, 1, {0, 0, 0}, {-100, -100, -100}, {100, 100, 100}, 100.0f};
    GlomBlob b{1, 3, 1, {150, 0, 0}, {50, -100, -100}, {250, 100, 100}, 100.0f};
    EXPECT_EQ(GlomManager::MergeCost(a, b), 250);
    GlomBlob inner{2, 3, 1, {10, 0, 0}, {0, 0, 0}, {20, 0, 0}, 10.0f};
    GlomBlob outer{3, 3, 1, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 300.0f};
    // The inner sphere reaches only 10 + 10 = 20 from the outer centre, well within 300, so the
    // cost is just the larger radius.
    EXPECT_EQ(GlomManager::MergeCost(inner, outer), 300);
    GlomBlob full = a;
    full.vertexCount = 65532;
    // Three more vertices would make 65,535, one over the limit, and -1 marks a pair that cannot
    // be joined.
    EXPECT_EQ(GlomManager::MergeCost(full, b), -1);

    RenderMsg10008 one;
    one.objects[1] = {object(0, 100), 5};
    glom->BuildBlobs(&one);
    // A lone object has nothing to join, and its earlier number 5 is overwritten with 0 rather
    // than kept.
    EXPECT_EQ(one.objects[1].second, 0);

    NiNodePtr parent = new NiNode;
    NiNodePtr left = object(0, 100);
    parent->AttachChild(left);
    RenderMsg10008 pair;
    pair.objects[7] = {left, 0};
    pair.objects[9] = {object(150, 100), 0};
    pair.objects[12] = {object(5000, 100), 0};
    glom->BuildBlobs(&pair);
    // Both near objects get the same nonzero number, while the one at 5000 stays at 0.
    EXPECT_EQ(pair.objects[7].second, 4 << 16);
    EXPECT_EQ(pair.objects[9].second, 4 << 16);
    EXPECT_EQ(pair.objects[12].second, 0);
    // Grouping only writes numbers into the message; the scene graph keeps its parents.
    EXPECT_EQ(left->GetParent(), parent);

    // Too many vertices together, and a cost of exactly 650: neither is joined.
    RenderMsg10008 apart;
    // The first two are only 1 apart, but 32,768 + 32,767 = 65,535 vertices is one too many, so
    // closeness does not help them.
    apart.objects[1] = {object(0, 10, 32768), 0};
    apart.objects[2] = {object(1, 10, 32767), 0};
    apart.objects[3] = {object(10000, 100), 0};
    apart.objects[4] = {object(10350, 100), 0};
    glom->BuildBlobs(&apart);
    for (const auto& [id, entry] : apart.objects)
        EXPECT_EQ(entry.second, 0) << id;
}
