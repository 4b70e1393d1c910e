#pragma once

#include "platform/engine/NiBillboardNode.h"
#include "platform/engine/NiLines.h"
#include "platform/engine/NiTexture.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriStrips.h"

#include <string>
#include <vector>

// Scene geometry the game generates rather than loads: boxes, billboard quads, textured strips and
// extruded outline volumes. The resource manager's procedural objects build on these.
class ProceduralShapes
{
public:
    // Solid box (12 triangles, outward faces) or its 12 edges as lines, every vertex in the colour.
    static NiGeometryPtr BuildBox(const NiPoint3& kMin, const NiPoint3& kMax, const NiColorA& kColor,
                                  bool bOutline);
    // A wire sphere of the radius about the origin: uiRings - 1 circles of latitude and uiSegments meridians
    // from pole to pole, each circle and meridian of uiSegments and uiRings lines, every vertex in the
    // colour. Null below 2 segments or 2 rings.
    static NiLinesPtr BuildWireSphere(float fRadius, unsigned int uiSegments, unsigned int uiRings,
                                      const NiColorA& kColor);
    // A solid sphere of the radius about the origin, its faces outwards with normals along the radius, every
    // vertex in the colour (blended by source alpha when translucent), named as given. Null below 2 or above
    // 64 segments or rings.
    static NiTriShapePtr BuildSolidSphere(float fRadius, unsigned int uiSegments, unsigned int uiRings,
                                          const NiColorA& kColor, const std::string& kName);
    // A square of side fSize centred on the position and facing along the normal, as a 4-vertex strip with
    // texture coordinates (0,0)-(1,1); a zero normal faces up (+y).
    static NiTriStripsPtr BuildSquareStrip(float fSize, const NiPoint3& kPosition, const NiPoint3& kNormal,
                                           const NiColorA& kColor);
    // A ribbon through consecutive point pairs (p0 p1, p2 p3, ...); u runs along the ribbon, v across it.
    // Null for fewer than two pairs.
    static NiTriStripsPtr BuildRibbon(const std::vector<NiPoint3>& kPoints, const NiColorA& kColor);
    // Convex hull of the points seen from above (x-z), counter-clockwise; the inner points are reported.
    static std::vector<NiPoint3> ConvexHullXZ(const std::vector<NiPoint3>& kPoints,
                                              unsigned int& uiDiscarded);
    // The hull of the points extruded upwards by fHeight: side walls and a top, faces outwards. Null for
    // fewer than three hull points.
    static NiTriShapePtr BuildExtrudedHull(const std::vector<NiPoint3>& kPoints, float fHeight,
                                           const NiColorA& kColor, unsigned int& uiDiscarded);
};

// A named node holding a box of that extent and colour; the outline form draws its edges only.
NiNodePtr CreateBoxNode(float fMinX, float fMaxX, float fMinY, float fMaxY, float fMinZ, float fMaxZ,
                        float fR, float fG, float fB, float fA, const std::string& kName, bool bOutline);
// A named node holding a solid box between the two corners in the colour; swapped corners (the first the
// larger in every axis) turn its faces and normals inward, for a volume seen from inside.
NiNodePtr CreateBoxGeometry(const NiPoint3& kFirst, const NiPoint3& kSecond, const NiColorA& kColor,
                            const std::string& kName);
// A named node holding a two-vertex line from (0, -fHalfLength, 0) to (0, fHalfLength, 0), each vertex in the
// colour.
NiNodePtr CreateLineGeometry(float fHalfLength, const NiColorA& kColor, const std::string& kName);
// A camera-facing quad of that size in its local x-y plane; textured or translucent quads get alpha blending
// (source alpha, inverse source alpha) and an alpha test greater than 40.
NiBillboardNodePtr CreateBillboardQuad(float fWidth, float fHeight, const NiColorA& kColor,
                                       NiTexturingProperty* pkTexturing, const std::string& kName);
// A node whose first child is a flat square marker of side fSize in the local x-z plane, facing +y, lit by
// its material alone: the material's emissive colour is the marker's colour (alpha its opacity). Textured
// when a texture is given; translucent or textured markers blend by source alpha. bDoubleSided draws both
// faces.
NiNodePtr CreateMarkerGeometry(float fSize, const NiColorA& kColor, const std::string& kName,
                               bool bDoubleSided, NiTexture* pkTexture);
// A node holding a plane of fWidth (along local x, centred) by fHeight (along local y, from 0 up) that shows
// kFront to its +z side and kBack to its -z side, each face one-sided and blended by source alpha when
// translucent.
NiNodePtr CreateTwoColoredPlane(float fWidth, float fHeight, const NiColorA& kFront, const NiColorA& kBack,
                                const std::string& kName);
