/*
 * Builds small meshes from sizes, points and colours: boxes, spheres, squares, ribbons and
 * extruded outlines. The ProceduralShapes builders fill local arrays and pass them with explicit
 * counts to line, triangle or strip objects. The free Create functions put geometry under a named
 * node, attach the properties its colour or texture calls for, and call UpdateProperties and
 * Update last, once the subtree is complete. Counts and indices are 16 bit, so builders that take
 * a caller's points or divisions check them first and return null when they do not fit.
 */
#include "platform/engine/ProceduralShapes.h"

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiEngineLog.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiStencilProperty.h"
#include "platform/engine/NiVertexColorProperty.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Corners 0 to 3 run round the low z side and 4 to 7 round the high z side in the same order, so
// corner i + 4 differs from corner i in z alone; both index tables rest on that. The arguments are
// not sorted: kMin has to be the lower corner on each axis for the fixed normals to point
// outwards.
NiGeometryPtr ProceduralShapes::BuildBox(const NiPoint3& kMin, const NiPoint3& kMax, const NiColorA& kColor,
                                         bool bOutline)
{
    const NiPoint3 akCorners[8] = {{kMin.x, kMin.y, kMin.z}, {kMax.x, kMin.y, kMin.z},
                                   {kMax.x, kMax.y, kMin.z}, {kMin.x, kMax.y, kMin.z},
                                   {kMin.x, kMin.y, kMax.z}, {kMax.x, kMin.y, kMax.z},
                                   {kMax.x, kMax.y, kMax.z}, {kMin.x, kMax.y, kMax.z}};
    if (bOutline)
    {
        // Twelve edges as separate two-point lines.
        const int aiEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        NiPoint3 akPoints[24];
        NiColorA akColors[24];
        bool abFlags[24];
        for (int i = 0; i < 12; ++i)
        {
            akPoints[i * 2] = akCorners[aiEdges[i][0]];
            akPoints[i * 2 + 1] = akCorners[aiEdges[i][1]];
            akColors[i * 2] = akColors[i * 2 + 1] = kColor;
            // True joins a point to the next one; false on the second point ends the line, so that
            // edge 0 is not joined to the start of edge 1.
            abFlags[i * 2] = true;
            abFlags[i * 2 + 1] = false;
        }
        return NiGeometryPtr(new NiLines(24, akPoints, akColors, nullptr, 0, abFlags));
    }
    // Four vertices per face so that each face keeps its own normal.
    const int aiFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                               {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    // Row for row the normals match aiFaces: corners 0 3 2 1 turn about (0, 0, -1), the low z
    // side. A row moved in one table has to move in the other.
    const NiPoint3 akNormals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    NiPoint3 akPos[24], akNorm[24];
    NiColorA akColors[24];
    unsigned short ausTris[36];
    for (int f = 0; f < 6; ++f)
    {
        for (int v = 0; v < 4; ++v)
        {
            akPos[f * 4 + v] = akCorners[aiFaces[f][v]];
            akNorm[f * 4 + v] = akNormals[f];
            akColors[f * 4 + v] = kColor;
        }
        const unsigned short usBase = static_cast<unsigned short>(f * 4);
        const unsigned short ausFace[6] = {
            usBase, static_cast<unsigned short>(usBase + 1), static_cast<unsigned short>(usBase + 2),
            usBase, static_cast<unsigned short>(usBase + 2), static_cast<unsigned short>(usBase + 3)};
        std::copy(ausFace, ausFace + 6, ausTris + f * 6);
    }
    return NiGeometryPtr(
        new NiTriShape(new NiTriShapeData(24, akPos, akNorm, akColors, nullptr, 0, 12, ausTris)));
}

namespace
{
// Keeps the counts of both sphere builders within 16 bits: at 64 by 64 the wire sphere has 63 * 65
// + 64 * 65 = 8255 points and the solid one 65 * 65 = 4225.
constexpr unsigned int kMaxSphereDivisions = 64;

// The point of ring uiRing (0 the top pole, uiRings the bottom) and segment uiSegment around the y axis.
NiPoint3 SpherePoint(float fRadius, unsigned int uiRing, unsigned int uiRings, unsigned int uiSegment,
                     unsigned int uiSegments)
{
    constexpr float fPi = 3.14159265358979f;
    const float fPolar = fPi * static_cast<float>(uiRing) / static_cast<float>(uiRings);
    // The remainder sends segment uiSegments back to 0, so a closing point equals the first one
    // exactly instead of differing by rounding after a full turn.
    const float fAround =
        2.0f * fPi * static_cast<float>(uiSegment % uiSegments) / static_cast<float>(uiSegments);
    return NiPoint3(fRadius * std::sin(fPolar) * std::cos(fAround), fRadius * std::cos(fPolar),
                    fRadius * std::sin(fPolar) * std::sin(fAround));
}
} // namespace

// Makes one point list with a join flag per point: first the circles of latitude without the
// poles, where a circle would shrink to a point, then the lines from pole to pole. With 4 segments
// and 4 rings that is 3 circles and 4 lines of 5 points each, 35 in all. Fewer than 2 or more than
// kMaxSphereDivisions of either gives null.
NiLinesPtr ProceduralShapes::BuildWireSphere(float fRadius, unsigned int uiSegments, unsigned int uiRings,
                                             const NiColorA& kColor)
{
    if (uiSegments < 2 || uiRings < 2 || uiSegments > kMaxSphereDivisions || uiRings > kMaxSphereDivisions)
    {
        return nullptr;
    }
    auto kAt = [fRadius, uiSegments, uiRings](unsigned int uiRing, unsigned int uiSegment)
    { return SpherePoint(fRadius, uiRing, uiRings, uiSegment, uiSegments); };
    std::vector<NiPoint3> kPoints;
    std::vector<bool> kJoins;
    // Each circle of latitude repeats its first point to close.
    for (unsigned int uiRing = 1; uiRing < uiRings; ++uiRing)
    {
        for (unsigned int uiSegment = 0; uiSegment <= uiSegments; ++uiSegment)
        {
            kPoints.push_back(kAt(uiRing, uiSegment));
            kJoins.push_back(uiSegment < uiSegments);
        }
    }
    for (unsigned int uiSegment = 0; uiSegment < uiSegments; ++uiSegment)
    {
        for (unsigned int uiRing = 0; uiRing <= uiRings; ++uiRing)
        {
            kPoints.push_back(kAt(uiRing, uiSegment));
            kJoins.push_back(uiRing < uiRings);
        }
    }
    const std::vector<NiColorA> kColors(kPoints.size(), kColor);
    // std::vector<bool> packs its values and has no bool array to point to, so the flags are
    // copied into a plain one that lives until the lines are built.
    std::unique_ptr<bool[]> pbFlags(new bool[kJoins.size()]);
    std::copy(kJoins.begin(), kJoins.end(), pbFlags.get());
    return new NiLines(static_cast<unsigned short>(kPoints.size()), kPoints.data(), kColors.data(), nullptr,
                       0, pbFlags.get());
}

// Spans the square with two unit vectors at right angles to the normal and to each other. For size
// 2 at the origin with normal (0, 0, 1) the helper is the y axis, kU becomes (1, 0, 0) and kV (0,
// 1, 0), so the strip starts at (-1, -1, 0) and ends at (1, 1, 0).
NiTriStripsPtr ProceduralShapes::BuildSquareStrip(float fSize, const NiPoint3& kPosition,
                                                  const NiPoint3& kNormal, const NiColorA& kColor)
{
    NiPoint3 kN = kNormal.UnitVector();
    // The cross products below need a direction, so a normal without length makes the square face
    // up.
    if (kN.SqrLength() == 0.0f)
    {
        kN = NiPoint3::UNIT_Y;
    }
    // Any axis not along the normal gives the square's two edge directions.
    NiPoint3 kHelper = std::fabs(kN.y) < 0.9f ? NiPoint3::UNIT_Y : NiPoint3::UNIT_X;
    NiPoint3 kU = kHelper.Cross(kN).UnitVector();
    NiPoint3 kV = kN.Cross(kU);
    float h = fSize * 0.5f;
    // Strip order 0 1 2 3 with the first triangle counter-clockwise seen from the normal's side.
    const NiPoint3 akPos[4] = {kPosition - kU * h - kV * h, kPosition + kU * h - kV * h,
                               kPosition - kU * h + kV * h, kPosition + kU * h + kV * h};
    const NiPoint3 akNorm[4] = {kN, kN, kN, kN};
    const NiColorA akColors[4] = {kColor, kColor, kColor, kColor};
    const NiPoint2 akUV[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    const unsigned short usLength = 4;
    const unsigned short ausStrip[4] = {0, 1, 2, 3};
    return new NiTriStrips(new NiTriStripsData(4, akPos, akNorm, akColors, akUV, 1, 1, &usLength, ausStrip));
}

// Reads the points as pairs, one on each edge of the ribbon, and strings them into one strip in
// the order given. The halving drops an odd last point: 7 points make 3 pairs and 6 vertices.
// Fewer than two pairs, or more points than 16-bit indices can reach, give null.
NiTriStripsPtr ProceduralShapes::BuildRibbon(const std::vector<NiPoint3>& kPoints, const NiColorA& kColor)
{
    size_t uiPairs = kPoints.size() / 2;
    if (uiPairs < 2 || kPoints.size() > 0xffff)
    {
        return nullptr;
    }
    auto usVertices = static_cast<unsigned short>(uiPairs * 2);
    std::vector<NiColorA> kColors(usVertices, kColor);
    std::vector<NiPoint2> kUV(usVertices);
    std::vector<unsigned short> kStrip(usVertices);
    float fLength = 0.0f;
    for (size_t ui = 0; ui < uiPairs; ++ui)
    {
        if (ui > 0)
        {
            // Measures along the even points alone: even points at x = 0, 3 and 7 get u = 0, 3 and
            // 7, and their odd partners the same. The texture coordinate follows distance instead
            // of running from 0 to 1 over the whole ribbon.
            fLength += (kPoints[ui * 2] - kPoints[ui * 2 - 2]).Length();
        }
        kUV[ui * 2] = NiPoint2(fLength, 0.0f);
        kUV[ui * 2 + 1] = NiPoint2(fLength, 1.0f);
        kStrip[ui * 2] = static_cast<unsigned short>(ui * 2);
        kStrip[ui * 2 + 1] = static_cast<unsigned short>(ui * 2 + 1);
    }
    return new NiTriStrips(new NiTriStripsData(usVertices, kPoints.data(), nullptr, kColors.data(),
                                               kUV.data(), 1, 1, &usVertices, kStrip.data()));
}

// Returns the outline's corners counter-clockwise as seen from above, starting at the smallest x
// and, among equals, the smallest z. Heights play no part in the choice, but the returned points
// keep theirs. uiDiscarded counts the input that did not become a corner, repeats included. Fewer
// than three distinct positions, or points all on one line, give an empty hull, and then the whole
// input counts as discarded.
std::vector<NiPoint3> ProceduralShapes::ConvexHullXZ(const std::vector<NiPoint3>& kPoints,
                                                     unsigned int& uiDiscarded)
{
    // Monotone chain over (x, z); collinear points on an edge count as inner.
    std::vector<NiPoint3> kSorted = kPoints;
    std::sort(kSorted.begin(), kSorted.end(),
              [](const NiPoint3& a, const NiPoint3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    kSorted.erase(std::unique(kSorted.begin(), kSorted.end(),
                              [](const NiPoint3& a, const NiPoint3& b) { return a.x == b.x && a.z == b.z; }),
                  kSorted.end());
    // Turning from a to b to c counter-clockwise when seen from above (+y): x to the right, z towards the
    // viewer.
    auto Turn = [](const NiPoint3& a, const NiPoint3& b, const NiPoint3& c)
    { return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z); };
    std::vector<NiPoint3> kHull;
    if (kSorted.size() >= 3)
    {
        kHull.resize(kSorted.size() * 2);
        size_t k = 0;
        // The first chain runs from the smallest x to the largest, and a new point removes those
        // before it that no longer turn counter-clockwise. For the unit square, sorted (0, 0), (0,
        // 1), (1, 0), (1, 1), the last point drops (1, 0) and leaves (0, 0), (0, 1), (1, 1).
        for (size_t i = 0; i < kSorted.size(); ++i)
        {
            while (k >= 2 && Turn(kHull[k - 2], kHull[k - 1], kSorted[i]) <= 0.0f)
            {
                --k;
            }
            kHull[k++] = kSorted[i];
        }
        // The way back may remove its own points but not the first chain's, which is what t
        // guards. In the square (1, 0) now stays, (0, 1) is added and removed again, and (0, 0)
        // closes the outline; that repeat of the start is cut off by the resize.
        for (size_t i = kSorted.size() - 1, t = k + 1; i > 0; --i)
        {
            while (k >= t && Turn(kHull[k - 2], kHull[k - 1], kSorted[i - 1]) <= 0.0f)
            {
                --k;
            }
            kHull[k++] = kSorted[i - 1];
        }
        kHull.resize(k - 1);
    }
    if (kHull.size() < 3)
    {
        kHull.clear();
    }
    uiDiscarded = static_cast<unsigned int>(kPoints.size() - kHull.size());
    return kHull;
}

// Raises walls and a top, but no bottom, over the hull of the points. A hull of n points gives 5n
// vertices and 3n - 2 triangles, 20 and 10 for a square. The base is level at the lowest hull
// point, so discarded points do not affect it. uiDiscarded is set even when null is returned.
NiTriShapePtr ProceduralShapes::BuildExtrudedHull(const std::vector<NiPoint3>& kPoints, float fHeight,
                                                  const NiColorA& kColor, unsigned int& uiDiscarded)
{
    std::vector<NiPoint3> kHull = ConvexHullXZ(kPoints, uiDiscarded);
    if (kHull.size() < 3 || kHull.size() * 6 > 0xffff)
    {
        NiEngineLog("outline volume needs 3 to 10922 hull points, has %zu", kHull.size());
        return nullptr;
    }
    if (uiDiscarded > 0)
    {
        NiEngineLog("outline volume: %u points inside the hull discarded", uiDiscarded);
    }
    size_t n = kHull.size();
    float fBase = kHull[0].y;
    for (const NiPoint3& p : kHull)
    {
        fBase = std::min(fBase, p.y);
    }
    // Walls: four vertices per hull edge; top: a fan over the hull points raised to the height.
    std::vector<NiPoint3> kPos;
    std::vector<unsigned short> kTris;
    for (size_t i = 0; i < n; ++i)
    {
        NiPoint3 a(kHull[i].x, fBase, kHull[i].z), b(kHull[(i + 1) % n].x, fBase, kHull[(i + 1) % n].z);
        auto us = static_cast<unsigned short>(kPos.size());
        kPos.insert(kPos.end(), {a, b, b + NiPoint3(0, fHeight, 0), a + NiPoint3(0, fHeight, 0)});
        kTris.insert(kTris.end(),
                     {us, static_cast<unsigned short>(us + 1), static_cast<unsigned short>(us + 2), us,
                      static_cast<unsigned short>(us + 2), static_cast<unsigned short>(us + 3)});
    }
    auto usTop = static_cast<unsigned short>(kPos.size());
    for (size_t i = 0; i < n; ++i)
    {
        kPos.emplace_back(kHull[i].x, fBase + fHeight, kHull[i].z);
    }
    for (size_t i = 1; i + 1 < n; ++i)
    {
        kTris.insert(kTris.end(), {usTop, static_cast<unsigned short>(usTop + i + 1),
                                   static_cast<unsigned short>(usTop + i)});
    }
    // The volume is convex, so a face points outwards when it points away from the centre.
    NiPoint3 kCentre;
    // Of the five vertices made from each hull point two lie at the base and three at the top, so
    // their mean sits at 0.6 of the height, inside the volume.
    for (const NiPoint3& p : kPos)
    {
        kCentre += p;
    }
    kCentre = kCentre / static_cast<float>(kPos.size());
    for (size_t i = 0; i + 2 < kTris.size(); i += 3)
    {
        const NiPoint3& a = kPos[kTris[i]];
        NiPoint3 kNormal = (kPos[kTris[i + 1]] - a).Cross(kPos[kTris[i + 2]] - a);
        // The product is a dot product: below zero the face looks towards the centre, and swapping
        // two corners turns it round without moving it.
        if (kNormal * (a - kCentre) < 0.0f)
        {
            std::swap(kTris[i + 1], kTris[i + 2]);
        }
    }
    std::vector<NiColorA> kColors(kPos.size(), kColor);
    return new NiTriShape(new NiTriShapeData(static_cast<unsigned short>(kPos.size()), kPos.data(), nullptr,
                                             kColors.data(), nullptr, 0,
                                             static_cast<unsigned short>(kTris.size() / 3), kTris.data()));
}

namespace
{
// Source-alpha blending, as translucent procedural faces take it.
NiAlphaPropertyPtr BlendBySourceAlpha()
{
    // Each call makes a new property, so a caller can change its own, as CreateBillboardQuad does
    // with the alpha test, without touching other geometry.
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    return spAlpha;
}

// One quad of two triangles over the four corners, wound counter-clockwise seen from the normal's side.
NiTriShapePtr BuildQuad(const NiPoint3 (&akCorners)[4], const NiPoint3& kNormal, const NiColorA& kColor)
{
    const NiPoint3 akNorm[4] = {kNormal, kNormal, kNormal, kNormal};
    const NiColorA akColors[4] = {kColor, kColor, kColor, kColor};
    const NiPoint2 akUV[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const unsigned short ausTris[6] = {0, 1, 2, 0, 2, 3};
    return new NiTriShape(new NiTriShapeData(4, akCorners, akNorm, akColors, akUV, 1, 2, ausTris));
}
} // namespace

// Lays a grid over the sphere and fills each cell with two triangles. With 4 segments and 2 rings
// that is 3 rows of 5 points and 16 triangles. In a cell touching a pole one of the two has
// practically no area, as two of its corners meet there.
NiTriShapePtr ProceduralShapes::BuildSolidSphere(float fRadius, unsigned int uiSegments, unsigned int uiRings,
                                                 const NiColorA& kColor, const std::string& kName)
{
    if (uiSegments < 2 || uiRings < 2 || uiSegments > kMaxSphereDivisions || uiRings > kMaxSphereDivisions)
    {
        return nullptr;
    }
    // A grid of (rings + 1) x (segments + 1) points, the seam repeated so that each quad has its own corners.
    std::vector<NiPoint3> kPos;
    std::vector<NiPoint3> kNorm;
    const unsigned int uiColumns = uiSegments + 1;
    for (unsigned int uiRing = 0; uiRing <= uiRings; ++uiRing)
    {
        for (unsigned int uiSegment = 0; uiSegment <= uiSegments; ++uiSegment)
        {
            const NiPoint3 kUnit = SpherePoint(1.0f, uiRing, uiRings, uiSegment, uiSegments);
            kPos.push_back(kUnit * fRadius);
            kNorm.push_back(kUnit);
        }
    }
    std::vector<unsigned short> kTris;
    for (unsigned int uiRing = 0; uiRing < uiRings; ++uiRing)
    {
        for (unsigned int uiSegment = 0; uiSegment < uiSegments; ++uiSegment)
        {
            // Corner b lies one row of uiColumns below a: with 5 columns, ring 1 and segment 2
            // give a = 7 and b = 12.
            const auto a = static_cast<unsigned short>(uiRing * uiColumns + uiSegment);
            const auto b = static_cast<unsigned short>(a + uiColumns);
            // Wound so that the faces look outwards.
            kTris.insert(kTris.end(), {a, static_cast<unsigned short>(a + 1), b});
            kTris.insert(kTris.end(),
                         {static_cast<unsigned short>(a + 1), static_cast<unsigned short>(b + 1), b});
        }
    }
    const std::vector<NiColorA> kColors(kPos.size(), kColor);
    NiTriShapePtr spSphere = new NiTriShape(new NiTriShapeData(
        static_cast<unsigned short>(kPos.size()), kPos.data(), kNorm.data(), kColors.data(), nullptr, 0,
        static_cast<unsigned short>(kTris.size() / 3), kTris.data()));
    spSphere->SetName(kName);
    if (kColor.a < 1.0f)
    {
        spSphere->AttachProperty(BlendBySourceAlpha());
    }
    return spSphere;
}

namespace
{
// A node of the name holding the geometry (named after it with the suffix); translucent colours blend.
NiNodePtr NodeHolding(NiGeometry* pkGeometry, const std::string& kName, const char* pcSuffix, float fAlpha)
{
    // Here the alpha property goes on the node, not on the geometry, and its blend modes stay as
    // the constructor leaves them, unlike in BlendBySourceAlpha.
    NiNodePtr spNode = new NiNode;
    spNode->SetName(kName);
    pkGeometry->SetName(kName + pcSuffix);
    spNode->AttachChild(pkGeometry);
    if (fAlpha < 1.0f)
    {
        NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
        spAlpha->SetAlphaBlending(true);
        spNode->AttachProperty(spAlpha);
    }
    spNode->UpdateProperties();
    spNode->Update(0.0f);
    return spNode;
}
} // namespace

// Sorts the two limits of each axis first, so the faces look outwards whichever way round they are
// given: x from 5 to 2 is built as 2 to 5.
NiNodePtr CreateBoxNode(float fMinX, float fMaxX, float fMinY, float fMaxY, float fMinZ, float fMaxZ,
                        float fR, float fG, float fB, float fA, const std::string& kName, bool bOutline)
{
    NiGeometryPtr spBox = ProceduralShapes::BuildBox(
        NiPoint3(std::min(fMinX, fMaxX), std::min(fMinY, fMaxY), std::min(fMinZ, fMaxZ)),
        NiPoint3(std::max(fMinX, fMaxX), std::max(fMinY, fMaxY), std::max(fMinZ, fMaxZ)),
        NiColorA(fR, fG, fB, fA), bOutline);
    return NodeHolding(spBox, kName, bOutline ? ":outline" : ":box", fA);
}

NiNodePtr CreateBoxGeometry(const NiPoint3& kFirst, const NiPoint3& kSecond, const NiColorA& kColor,
                            const std::string& kName)
{
    // The corners as given: mirrored through all three axes the faces and their normals turn inward.
    NiGeometryPtr spBox = ProceduralShapes::BuildBox(kFirst, kSecond, kColor, false);
    return NodeHolding(spBox, kName, ":box", kColor.a);
}

NiNodePtr CreateLineGeometry(float fHalfLength, const NiColorA& kColor, const std::string& kName)
{
    const NiPoint3 akPoints[2] = {{0, -fHalfLength, 0}, {0, fHalfLength, 0}};
    const NiColorA akColors[2] = {kColor, kColor};
    bool abFlags[2] = {true, false};
    NiLinesPtr spLine = new NiLines(2, akPoints, akColors, nullptr, 0, abFlags);
    return NodeHolding(spLine, kName, ":line", kColor.a);
}

// The quad faces +z, the axis a billboard node turns towards the camera, and is centred on the
// node so that it turns about its own middle.
NiBillboardNodePtr CreateBillboardQuad(float fWidth, float fHeight, const NiColorA& kColor,
                                       NiTexturingProperty* pkTexturing, const std::string& kName)
{
    float w = fWidth * 0.5f, h = fHeight * 0.5f;
    const NiPoint3 akPos[4] = {{-w, -h, 0}, {w, -h, 0}, {-w, h, 0}, {w, h, 0}};
    const NiPoint3 akNorm[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const NiColorA akColors[4] = {kColor, kColor, kColor, kColor};
    const NiPoint2 akUV[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    const unsigned short usLength = 4;
    const unsigned short ausStrip[4] = {0, 1, 2, 3};
    NiTriStripsPtr spQuad =
        new NiTriStrips(new NiTriStripsData(4, akPos, akNorm, akColors, akUV, 1, 1, &usLength, ausStrip));
    spQuad->SetName(kName + ":quad");
    NiBillboardNodePtr spNode = new NiBillboardNode;
    spNode->SetName(kName);
    spNode->AttachChild(spQuad);
    if (pkTexturing)
    {
        spQuad->AttachProperty(pkTexturing);
    }
    // A texture may have transparent parts of its own, so it switches blending on even for an
    // opaque colour. Pixels whose alpha does not exceed the reference are dropped by the test and
    // leave no depth behind.
    if (pkTexturing || kColor.a < 1.0f)
    {
        NiAlphaPropertyPtr spAlpha = BlendBySourceAlpha();
        spAlpha->SetAlphaTesting(true);
        spAlpha->SetTestMode(NiAlphaProperty::TEST_GREATER);
        spAlpha->SetTestRef(40);
        spQuad->AttachProperty(spAlpha);
    }
    spNode->UpdateProperties();
    spNode->Update(0.0f);
    return spNode;
}

NiNodePtr CreateMarkerGeometry(float fSize, const NiColorA& kColor, const std::string& kName,
                               bool bDoubleSided, NiTexture* pkTexture)
{
    const float h = fSize * 0.5f;
    const NiPoint3 akCorners[4] = {{-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}};
    NiTriShapePtr spMarker = BuildQuad(akCorners, NiPoint3::UNIT_Y, kColor);
    spMarker->SetName(kName + ":marker");
    NiMaterialPropertyPtr spMaterial = new NiMaterialProperty;
    // Black ambient and diffuse give those lights nothing to act on; the colour is emitted
    // instead, so the marker does not darken with its surroundings.
    spMaterial->SetAmbientColor(NiColor(0.0f, 0.0f, 0.0f));
    spMaterial->SetDiffuseColor(NiColor(0.0f, 0.0f, 0.0f));
    spMaterial->SetEmittance(NiColor(kColor.r, kColor.g, kColor.b));
    spMaterial->SetAlpha(kColor.a);
    spMarker->AttachProperty(spMaterial);
    if (pkTexture)
    {
        spMarker->AttachProperty(new NiTexturingProperty(pkTexture));
    }
    if (pkTexture || kColor.a < 1.0f)
    {
        spMarker->AttachProperty(BlendBySourceAlpha());
    }
    if (bDoubleSided)
    {
        NiStencilPropertyPtr spSides = new NiStencilProperty;
        spSides->SetDrawMode(NiStencilProperty::DRAW_BOTH);
        spMarker->AttachProperty(spSides);
    }
    NiNodePtr spNode = new NiNode;
    spNode->SetName(kName);
    spNode->AttachChild(spMarker);
    spNode->UpdateProperties();
    spNode->Update(0.0f);
    return spNode;
}

// Both quads fill the same place, rising from y = 0 to fHeight, and differ in winding, normal and
// colour. Each shows on its own side because back faces are culled; drawing both sides would make
// them compete at equal depth.
NiNodePtr CreateTwoColoredPlane(float fWidth, float fHeight, const NiColorA& kFront, const NiColorA& kBack,
                                const std::string& kName)
{
    const float w = fWidth * 0.5f;
    const NiPoint3 akFront[4] = {{-w, 0, 0}, {w, 0, 0}, {w, fHeight, 0}, {-w, fHeight, 0}};
    const NiPoint3 akBack[4] = {{w, 0, 0}, {-w, 0, 0}, {-w, fHeight, 0}, {w, fHeight, 0}};
    NiNodePtr spNode = new NiNode;
    spNode->SetName(kName);
    const struct
    {
        const NiPoint3 (&akCorners)[4];
        NiPoint3 kNormal;
        const NiColorA& kColor;
        const char* pcSide;
    } akFaces[2] = {{akFront, NiPoint3::UNIT_Z, kFront, ":front"},
                    {akBack, -NiPoint3::UNIT_Z, kBack, ":back"}};
    for (const auto& kFace : akFaces)
    {
        NiTriShapePtr spFace = BuildQuad(kFace.akCorners, kFace.kNormal, kFace.kColor);
        spFace->SetName(kName + kFace.pcSide);
        NiVertexColorPropertyPtr spVertexColors = new NiVertexColorProperty;
        // The vertex colours are taken as emitted light and lighting is limited to emission, so
        // both sides keep their given colours under any lights.
        spVertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        spVertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        spFace->AttachProperty(spVertexColors);
        if (kFace.kColor.a < 1.0f)
        {
            spFace->AttachProperty(BlendBySourceAlpha());
        }
        spNode->AttachChild(spFace);
    }
    spNode->UpdateProperties();
    spNode->Update(0.0f);
    return spNode;
}
