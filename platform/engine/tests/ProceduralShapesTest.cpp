/*
 * Builds small meshes from code and checks them in two ways: by reading their names, counts,
 * vertices, colours and properties, and by firing pick rays through HitsFront to learn which way
 * the faces point. A ray that hits from one side and misses from the other proves the winding,
 * which counts alone can't show. Shapes from the Build functions come bare and are updated before
 * a ray is fired at them, while those from the Create functions come under a node and are picked
 * as returned. The screen elements and strip data at the end are checked through their index and
 * vertex arrays only.
 */
#include "platform/engine/ProceduralShapes.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiPick.h"
#include "platform/engine/NiScreenElements.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
// Front-face pick of one object from a point along a direction.
bool HitsFront(NiAVObject* pkObject, const NiPoint3& kFrom, const NiPoint3& kDir)
{
    // The pick keeps its default settings. The checks that expect a miss from behind depend on
    // those defaults passing over back faces.
    NiPick kPick;
    kPick.SetTarget(pkObject);
    return kPick.PickObjects(kFrom, kDir);
}
} // namespace

TEST(ProceduralShapes, BoxFacesPointOutwards)
{
    // The bounds come in pairs per axis, and the x pair is given high end first, 1 then -1. The
    // faces must still point outwards, unlike those of CreateBoxGeometry, where swapped corners
    // turn the box inside out.
    NiNodePtr spBox = CreateBoxNode(1, -1, 0, 2, -3, 3, 1, 0, 0, 1, "bounds", false);
    EXPECT_EQ(spBox->GetName(), "bounds");
    ASSERT_EQ(spBox->GetChildCount(), 1u);
    auto* pkShape = NiDynamicCast<NiTriShape>(spBox->GetAt(0));
    ASSERT_NE(pkShape, nullptr);
    // Six faces of two triangles each.
    EXPECT_EQ(pkShape->GetTriangleCount(), 12u);
    EXPECT_EQ(pkShape->GetColors()[5], NiColorA(1, 0, 0, 1));
    // One ray per face, starting outside and running through the point (0, 1, 0) at the middle of
    // the box.
    const std::pair<NiPoint3, NiPoint3> akRays[] = {{{-5, 1, 0}, {1, 0, 0}}, {{5, 1, 0}, {-1, 0, 0}},
                                                    {{0, -5, 0}, {0, 1, 0}}, {{0, 5, 0}, {0, -1, 0}},
                                                    {{0, 1, -9}, {0, 0, 1}}, {{0, 1, 9}, {0, 0, -1}}};
    for (const auto& [kFrom, kDir] : akRays)
    {
        // The reversed ray from the middle leaves through the same face that the outside ray
        // enters, so each pass checks both sides of one face.
        EXPECT_TRUE(HitsFront(spBox, kFrom, kDir));
        // From inside every face is seen from behind.
        EXPECT_FALSE(HitsFront(spBox, NiPoint3(0, 1, 0), -kDir));
    }
    // The last argument asks for an outline, so the child is a line geometry instead of triangles.
    // The alpha of 0.5 is what brings the alpha property checked below.
    NiNodePtr spOutline = CreateBoxNode(0, 1, 0, 1, 0, 1, 0, 1, 0, 0.5f, "edges", true);
    auto* pkLines = NiDynamicCast<NiLines>(spOutline->GetAt(0));
    ASSERT_NE(pkLines, nullptr);
    // One segment for each of the twelve edges of a box, none of them drawn twice.
    EXPECT_EQ(pkLines->GetData()->GetSegmentCount(), 12u);
    EXPECT_NE(spOutline->GetProperty(NiProperty::ALPHA), nullptr);
}

// The corners in order make a box seen from outside; swapped, one seen from inside (a volume the camera
// stands in), its normals turned inward with its faces.
TEST(ProceduralShapes, BoxGeometryFacesOutwardOrInwardByItsCornersOrder)
{
    // The box is centred on (0, 1, 0), the point used below both as the start of the inside rays
    // and as the reference for the normals.
    const NiPoint3 kLow(-1, 0, -3), kHigh(1, 2, 3);
    const std::pair<NiPoint3, NiPoint3> akRays[] = {
        {{-5, 1, 0}, {1, 0, 0}}, {{0, 5, 0}, {0, -1, 0}}, {{0, 1, 9}, {0, 0, -1}}};
    NiNodePtr spOutward = CreateBoxGeometry(kLow, kHigh, NiColorA(0, 1, 0, 1), "volume");
    for (const auto& [kFrom, kDir] : akRays)
        EXPECT_TRUE(HitsFront(spOutward, kFrom, kDir));
    for (const bool bInward : {false, true})
    {
        SCOPED_TRACE(bInward);
        // The alpha changes together with the corner order: 0.5 for the inward box, 1 for the
        // outward one. That is why the alpha property is expected exactly when bInward is set.
        NiNodePtr spBox = bInward ? CreateBoxGeometry(kHigh, kLow, NiColorA(0, 1, 0, 0.5f), "volume")
                                  : CreateBoxGeometry(kLow, kHigh, NiColorA(0, 1, 0, 1), "volume");
        EXPECT_EQ(spBox->GetName(), "volume");
        auto* pkShape = NiDynamicCast<NiTriShape>(spBox->GetAt(0));
        ASSERT_NE(pkShape, nullptr);
        EXPECT_EQ(pkShape->GetTriangleCount(), 12u);
        EXPECT_EQ(spBox->GetProperty(NiProperty::ALPHA) != nullptr, bInward);
        // From inside only the inward box is seen from the front (from outside its far walls are).
        for (const auto& [kFrom, kDir] : akRays)
            EXPECT_EQ(HitsFront(spBox, NiPoint3(0, 1, 0), -kDir), bInward);
        // Every face's normal agrees with its winding: out of the box, or into it.
        const auto* pkData = static_cast<const NiTriShapeData*>(pkShape->GetModelData());
        const unsigned short* pusTris = pkData->GetTriList();
        const NiPoint3 kCentre(0, 1, 0);
        for (unsigned int ui = 0; ui < pkData->GetTriListLength(); ui += 3)
        {
            const NiPoint3& a = pkData->GetVertices()[pusTris[ui]];
            // The dot product with a vector from the centre to a corner of the face gives the
            // signed distance to that face. For the wall at x = 1 with an outward normal, the
            // corner (1, 0, -3) gives (1, 0, 0) * (1, -1, -3) = 1; with the normal turned inward
            // it gives -1.
            const float fOutward = pkData->GetNormals()[pusTris[ui]] * (a - kCentre);
            EXPECT_EQ(fOutward > 0.0f, !bInward) << ui;
        }
    }
}

TEST(ProceduralShapes, LineGeometryRunsAlongYThroughTheOrigin)
{
    NiNodePtr spLine = CreateLineGeometry(2.5f, NiColorA(1, 0, 0, 1), "post");
    EXPECT_EQ(spLine->GetName(), "post");
    auto* pkLines = NiDynamicCast<NiLines>(spLine->GetAt(0));
    ASSERT_NE(pkLines, nullptr);
    const auto* pkData = pkLines->GetData();
    EXPECT_EQ(pkData->GetVertexCount(), 2u);
    EXPECT_EQ(pkData->GetSegmentCount(), 1u);
    EXPECT_EQ(pkData->GetVertices()[0], NiPoint3(0, -2.5f, 0));
    EXPECT_EQ(pkData->GetVertices()[1], NiPoint3(0, 2.5f, 0));
    EXPECT_EQ(pkData->GetColors()[0], NiColorA(1, 0, 0, 1));
    EXPECT_EQ(pkData->GetColors()[1], NiColorA(1, 0, 0, 1));
    // An opaque colour needs no blending, so no alpha property is attached.
    EXPECT_EQ(spLine->GetProperty(NiProperty::ALPHA), nullptr);
}

TEST(ProceduralShapes, SquareStripFacesItsNormalAndBillboardBlends)
{
    NiTriStripsPtr spSquare =
        ProceduralShapes::BuildSquareStrip(2.0f, NiPoint3(0, 1, 0), NiPoint3(0, 0, 0), NiColorA::WHITE);
    // The strip has no node around it and its world data is not current until this update, which
    // has to come before the first ray.
    spSquare->Update(0.0f);
    EXPECT_EQ(spSquare->GetTriangleCount(), 2u);
    // A zero normal faces up.
    EXPECT_TRUE(HitsFront(spSquare, NiPoint3(0.5f, 5, 0.5f), NiPoint3(0, -1, 0)));
    EXPECT_FALSE(HitsFront(spSquare, NiPoint3(0.5f, -5, 0.5f), NiPoint3(0, 1, 0)));
    // The normal has length 3, so this also shows that only its direction counts and the caller
    // needn't normalise it.
    NiTriStripsPtr spWall =
        ProceduralShapes::BuildSquareStrip(1.0f, NiPoint3(), NiPoint3(3, 0, 0), NiColorA::WHITE);
    spWall->Update(0.0f);
    EXPECT_TRUE(HitsFront(spWall, NiPoint3(5, 0.1f, 0.1f), NiPoint3(-1, 0, 0)));

    NiBillboardNodePtr spPlain = CreateBillboardQuad(2.0f, 1.0f, NiColorA::WHITE, nullptr, "marker");
    EXPECT_EQ(spPlain->GetName(), "marker");
    auto* pkQuad = NiDynamicCast<NiTriStrips>(spPlain->GetAt(0));
    ASSERT_NE(pkQuad, nullptr);
    // The property state hands out an alpha property for the opaque quad too, so the blending
    // switch is checked here and not a null pointer.
    EXPECT_FALSE(pkQuad->GetPropertyState()->GetAlpha()->GetAlphaBlending());
    // The radius is half the diagonal of the 2 by 1 quad: sqrt(1 * 1 + 0.5 * 0.5) = sqrt(1.25),
    // about 1.118.
    EXPECT_NEAR(pkQuad->GetModelBound().GetRadius(), std::sqrt(1.25f), 1e-4f);
    NiBillboardNodePtr spGhost = CreateBillboardQuad(2.0f, 1.0f, NiColorA(1, 1, 1, 0.5f), nullptr, "ghost");
    const NiAlphaProperty* pkAlpha =
        NiDynamicCast<NiTriStrips>(spGhost->GetAt(0))->GetPropertyState()->GetAlpha();
    EXPECT_TRUE(pkAlpha->GetAlphaBlending());
    EXPECT_TRUE(pkAlpha->GetAlphaTesting());
    // Testing for greater than 40 drops pixels whose alpha is 40 or less out of 255, so nearly
    // clear texels are not drawn at all, while the quad's own alpha of 0.5 passes.
    EXPECT_EQ(pkAlpha->GetTestMode(), NiAlphaProperty::TEST_GREATER);
    EXPECT_EQ(pkAlpha->GetTestRef(), 40);
}

TEST(ProceduralShapes, HullDropsInnerPointsAndExtrudes)
{
    // The first four points are the corners of a 4 by 4 square. Of the others, (2, 0, 2) and (1,
    // 0, 3) lie inside it and (2, 0, 0) lies on an edge, so a point in line with two corners must
    // be dropped as well: 7 - 4 = 3 discarded.
    const std::vector<NiPoint3> kPoints = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4},
                                           {2, 0, 2}, {1, 0, 3}, {2, 0, 0}};
    unsigned int uiDiscarded = 0;
    std::vector<NiPoint3> kHull = ProceduralShapes::ConvexHullXZ(kPoints, uiDiscarded);
    EXPECT_EQ(kHull.size(), 4u);
    EXPECT_EQ(uiDiscarded, 3u);
    NiTriShapePtr spVolume =
        ProceduralShapes::BuildExtrudedHull(kPoints, 10.0f, NiColorA::WHITE, uiDiscarded);
    ASSERT_NE(spVolume, nullptr);
    spVolume->Update(0.0f);
    // Two triangles for each of the four sides and two more for a single cap. The downward ray
    // below finds that cap facing up, so the underside stays open.
    EXPECT_EQ(spVolume->GetTriangleCount(), 4u * 2u + 2u);
    EXPECT_TRUE(HitsFront(spVolume, NiPoint3(-5, 5, 2), NiPoint3(1, 0, 0)));
    EXPECT_TRUE(HitsFront(spVolume, NiPoint3(2, 50, 2), NiPoint3(0, -1, 0)));
    // From the middle the side wall is seen from behind, so it must not count as a hit.
    EXPECT_FALSE(HitsFront(spVolume, NiPoint3(2, 5, 2), NiPoint3(1, 0, 0)));
    // Too few distinct points make no volume.
    const std::vector<NiPoint3> kLine = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}};
    // Three distinct points remain here, but they lie on one line and enclose no area, so the
    // answer is null and not a flat mesh.
    EXPECT_EQ(ProceduralShapes::BuildExtrudedHull(kLine, 1.0f, NiColorA::WHITE, uiDiscarded), nullptr);
    // A ribbon takes its points in pairs, one pair per cross edge. One pair has nothing to join
    // to, while the three pairs below make two quads, or four triangles.
    EXPECT_EQ(ProceduralShapes::BuildRibbon({{0, 0, 0}, {0, 1, 0}}, NiColorA::WHITE), nullptr);
    NiTriStripsPtr spRibbon = ProceduralShapes::BuildRibbon(
        {{0, 0, 0}, {0, 1, 0}, {3, 0, 0}, {3, 1, 0}, {3, 0, 4}, {3, 1, 4}}, NiColorA::WHITE);
    ASSERT_NE(spRibbon, nullptr);
    EXPECT_EQ(spRibbon->GetTriangleCount(), 4u);
    // The texture coordinate runs along the ribbon by distance travelled: 3 units from the first
    // pair to the second and 4 to the third, so the last pair stands at 7.
    EXPECT_FLOAT_EQ(spRibbon->GetTextures()[5].x, 7.0f);
}

TEST(ProceduralShapes, ScreenElementsAndStripsAddUp)
{
    NiScreenElementsPtr spScreen = new NiScreenElements(new NiScreenElementsData(false, true, 1));
    int iFirst = spScreen->Insert(4);
    int iSecond = spScreen->Insert(4);
    ASSERT_EQ(iFirst, 0);
    ASSERT_EQ(iSecond, 1);
    // Two corners make no polygon, so the insert is refused with -1 and the counts below stay
    // those of the two quads.
    EXPECT_EQ(spScreen->Insert(2), -1);
    EXPECT_TRUE(spScreen->SetRectangle(iSecond, 0.5f, 0.25f, 0.25f, 0.5f));
    EXPECT_TRUE(spScreen->SetColors(iSecond, NiColorA(0, 1, 0, 1)));
    EXPECT_FALSE(spScreen->SetRectangle(5, 0, 0, 1, 1));
    EXPECT_EQ(spScreen->GetTriangleCount(), 4u);
    // Removing the first polygon closes the gap. The second one's vertices and colours move to the
    // front of the arrays, which is why vertex 0 below is the corner (0.5, 0.25) set through
    // iSecond.
    ASSERT_TRUE(spScreen->GetScreenData()->Remove(iFirst));
    EXPECT_EQ(spScreen->GetTriangleCount(), 2u);
    EXPECT_EQ(spScreen->GetVertexCount(), 4u);
    EXPECT_EQ(spScreen->GetVertices()[0], NiPoint3(0.5f, 0.25f, 0.0f));
    EXPECT_EQ(spScreen->GetColors()[2], NiColorA(0, 1, 0, 1));

    // Strips alternate winding and skip degenerate joins.
    const NiPoint3 akPos[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 0}, {6, 5, 0}};
    const unsigned short ausLengths[2] = {4, 3};
    const unsigned short ausStrips[7] = {0, 1, 2, 3, 4, 4, 5};
    NiTriStripsData kData(6, akPos, nullptr, nullptr, nullptr, 0, 2, ausLengths, ausStrips);
    // Each strip gives its length less two: (4 - 2) + (3 - 2) = 3. The degenerate triangle is
    // included in this count.
    EXPECT_EQ(kData.GetTriangleCount(), 3u);
    unsigned short a, b, c;
    ASSERT_TRUE(kData.GetTriangleIndices(1, a, b, c));
    // Triangle 1 covers vertices 1, 2 and 3. As an odd one in its strip it has its last two
    // swapped to 1, 3, 2, so that it winds the same way as triangle 0.
    EXPECT_EQ((std::array<unsigned short, 3>{a, b, c}), (std::array<unsigned short, 3>{1, 3, 2}));
    // Triangle 2 is 4, 4, 5 and repeats a vertex, so it is counted but refused. Index 3 below is
    // refused for lying past the count.
    EXPECT_FALSE(kData.GetTriangleIndices(2, a, b, c));
    EXPECT_FALSE(kData.GetTriangleIndices(3, a, b, c));
}

TEST(ProceduralShapes, MarkersAreFlatSquaresColouredByTheirMaterial)
{
    const struct
    {
        const char* label;
        NiColorA color;
        bool doubleSided;
        bool blended;
    } cases[] = {
        {"opaque, both sides", NiColorA(0.2f, 0.4f, 0.6f, 1.0f), true, false},
        {"translucent, front only", NiColorA(1.0f, 0.0f, 0.0f, 0.5f), false, true},
    };
    for (const auto& c : cases)
    {
        NiNodePtr spMarker = CreateMarkerGeometry(2.0f, c.color, "marker", c.doubleSided, nullptr);
        EXPECT_EQ(spMarker->GetName(), "marker") << c.label;
        auto* pkShape = NiDynamicCast<NiTriShape>(spMarker->GetAt(0));
        ASSERT_NE(pkShape, nullptr) << c.label;
        auto* pkMaterial = static_cast<NiMaterialProperty*>(pkShape->GetProperty(NiProperty::MATERIAL));
        ASSERT_NE(pkMaterial, nullptr) << c.label;
        // The colour is carried by the material, its rgb as the emittance and its alpha as the
        // material's alpha, not by vertex colours.
        EXPECT_EQ(pkMaterial->GetEmittance(), NiColor(c.color.r, c.color.g, c.color.b)) << c.label;
        EXPECT_EQ(pkMaterial->GetAlpha(), c.color.a) << c.label;
        EXPECT_EQ(pkShape->GetProperty(NiProperty::ALPHA) != nullptr, c.blended) << c.label;
        // Drawing both sides is a setting of the stencil property, so that property is attached
        // only when it is asked for.
        EXPECT_EQ(pkShape->GetProperty(NiProperty::STENCIL) != nullptr, c.doubleSided) << c.label;
        EXPECT_EQ(pkShape->GetProperty(NiProperty::TEXTURING), nullptr) << c.label;
        for (unsigned short us = 0; us < pkShape->GetVertexCount(); ++us)
        {
            const NiPoint3& kVertex = pkShape->GetVertices()[us];
            // A size of 2 is the full side, so each vertex is a corner at exactly 1 or -1 in x and
            // z.
            EXPECT_EQ(std::fabs(kVertex.x), 1.0f) << c.label;
            EXPECT_EQ(kVertex.y, 0.0f) << c.label;
            EXPECT_EQ(std::fabs(kVertex.z), 1.0f) << c.label;
        }
        // It lies flat, facing up.
        EXPECT_TRUE(HitsFront(spMarker, NiPoint3(0.5f, 5, 0.5f), NiPoint3(0, -1, 0))) << c.label;
        // Being drawn from both sides doesn't change picking: the double-sided marker is missed
        // from below as well.
        EXPECT_FALSE(HitsFront(spMarker, NiPoint3(0.5f, -5, 0.5f), NiPoint3(0, 1, 0))) << c.label;
    }
}

TEST(ProceduralShapes, ATwoColouredPlaneShowsOneColourToEachSide)
{
    const NiColorA kRed(1, 0, 0, 0.25f);
    const NiColorA kGreen(0, 1, 0.25f, 0.25f);
    NiNodePtr spPlane = CreateTwoColoredPlane(4, 2, kRed, kGreen, "plane");
    EXPECT_EQ(spPlane->GetName(), "plane");
    ASSERT_EQ(spPlane->GetChildCount(), 2u);
    // Each face is one child of the node, with its own colour and the side it is seen from: the
    // first from positive z, the second from negative z.
    const struct
    {
        unsigned int child;
        NiColorA color;
        float seenFromZ;
    } faces[] = {{0, kRed, 5.0f}, {1, kGreen, -5.0f}};
    for (const auto& face : faces)
    {
        auto* pkFace = NiDynamicCast<NiTriShape>(spPlane->GetAt(face.child));
        ASSERT_NE(pkFace, nullptr);
        EXPECT_EQ(pkFace->GetColors()[0], face.color);
        EXPECT_NE(pkFace->GetProperty(NiProperty::ALPHA), nullptr);
        for (unsigned short us = 0; us < pkFace->GetVertexCount(); ++us)
        {
            const NiPoint3& kVertex = pkFace->GetVertices()[us];
            EXPECT_EQ(std::fabs(kVertex.x), 2.0f);
            // The width is centred on x but the height stands on the ground: 4 by 2 spans x from
            // -2 to 2 and y from 0 to 2.
            EXPECT_TRUE(kVertex.y == 0.0f || kVertex.y == 2.0f);
            EXPECT_EQ(kVertex.z, 0.0f);
        }
        const NiPoint3 kFrom(0.5f, 1, face.seenFromZ);
        const NiPoint3 kDir(0, 0, face.seenFromZ > 0 ? -1.0f : 1.0f);
        // The ray is aimed at the face itself, not at the node. Both faces lie in the same plane,
        // so a ray at the node would meet one of them from its front on either side.
        EXPECT_TRUE(HitsFront(pkFace, kFrom, kDir)) << face.child;
        EXPECT_FALSE(HitsFront(pkFace, NiPoint3(0.5f, 1, -face.seenFromZ), -kDir)) << face.child;
    }
}

TEST(ProceduralShapes, WireSphereJoinsItsCirclesAndMeridiansAtTheRadius)
{
    NiLinesPtr spSphere = ProceduralShapes::BuildWireSphere(2.5f, 8, 8, NiColorA(0, 1, 1, 1));
    ASSERT_TRUE(spSphere);
    NiLinesData* pkData = spSphere->GetData();
    // Seven closed circles of eight lines and eight meridians of eight lines.
    EXPECT_EQ(pkData->GetSegmentCount(), 7u * 8u + 8u * 8u);
    for (unsigned short us = 0; us < pkData->GetVertexCount(); ++us)
    {
        EXPECT_NEAR(pkData->GetVertices()[us].Length(), 2.5f, 1e-4f);
        EXPECT_EQ(pkData->GetColors()[us], NiColorA(0, 1, 1, 1));
    }
    // Counts out of range give null: 1 is too few for the first count and 65 too many for the
    // second.
    EXPECT_FALSE(ProceduralShapes::BuildWireSphere(1.0f, 1, 8, NiColorA(0, 1, 1, 1)));
    EXPECT_FALSE(ProceduralShapes::BuildWireSphere(1.0f, 8, 65, NiColorA(0, 1, 1, 1)));
}

TEST(ProceduralShapes, SolidSphereFacesOutwardsAtTheRadius)
{
    NiTriShapePtr spSphere =
        ProceduralShapes::BuildSolidSphere(1.5f, 16, 16, NiColorA(0, 0.5f, 1, 0.3f), "ball");
    ASSERT_TRUE(spSphere);
    EXPECT_EQ(spSphere->GetName(), "ball");
    const auto* pkData = static_cast<const NiTriShapeData*>(spSphere->GetModelData());
    ASSERT_NE(pkData, nullptr);
    // The count is the full grid of 16 by 16 cells with two triangles each, 512. The cells at the
    // poles are included although one of their triangles has no area.
    EXPECT_EQ(pkData->GetTriangleCount(), 2u * 16u * 16u);
    for (unsigned short us = 0; us < pkData->GetVertexCount(); ++us)
        EXPECT_NEAR(pkData->GetVertices()[us].Length(), 1.5f, 1e-4f);
    // Every non-degenerate face's normal points away from the centre.
    const unsigned short* pusTris = pkData->GetTriList();
    for (unsigned int ui = 0; ui < pkData->GetTriListLength(); ui += 3)
    {
        const NiPoint3& a = pkData->GetVertices()[pusTris[ui]];
        const NiPoint3& b = pkData->GetVertices()[pusTris[ui + 1]];
        const NiPoint3& c = pkData->GetVertices()[pusTris[ui + 2]];
        // The cross product has no direction worth checking when the triangle has no area, hence
        // the length test. The sum a + b + c is three times the centroid, and with the sphere
        // centred on the origin it points outwards.
        const NiPoint3 kNormal = (b - a).Cross(c - a);
        if (kNormal.Length() > 1e-6f)
            EXPECT_GT(kNormal * (a + b + c), 0.0f) << ui;
    }
    EXPECT_FALSE(ProceduralShapes::BuildSolidSphere(1.0f, 1, 8, NiColorA(0, 1, 1, 1), "x"));
    EXPECT_FALSE(ProceduralShapes::BuildSolidSphere(1.0f, 8, 65, NiColorA(0, 1, 1, 1), "x"));
}
