/*
 * Casts a ray into a scene tree and records what it hits. PickObjects normalises the direction and
 * starts a recursive descent that prunes subtrees by their world bounds. Geometry reached that way
 * is tested either by its bounding sphere or triangle by triangle, giving at most one record per
 * object. AddRecord then keeps all hits or just the nearest, depending on the pick type. World
 * transforms and bounds must be up to date before a pick.
 */
#include "platform/engine/NiPick.h"

#include "platform/engine/NiNode.h"
#include "platform/engine/NiSwitchNode.h"
#include "platform/engine/NiTriBasedGeom.h"

#include <algorithm>
#include <cmath>

namespace
{
// Ray against a world sphere; the distance to the first crossing (0 when the origin is inside).
bool RayHitsSphere(const NiPoint3& kOrigin, const NiPoint3& kDir, const NiBound& kBound, float& fT)
{
    NiPoint3 kToCenter = kBound.GetCenter() - kOrigin;
    // Since kDir has unit length, fB is the distance along the ray to the point nearest the
    // centre. With the centre 10 ahead and radius 2, fB is 10, fC is 96 and the discriminant 4, so
    // the hit is at 10 - 2 = 8.
    float fB = kToCenter * kDir;
    float fC = kToCenter.SqrLength() - kBound.GetRadius() * kBound.GetRadius();
    // The origin is outside and the centre lies behind it, so the sphere cannot be ahead.
    if (fC > 0.0f && fB < 0.0f)
    {
        return false;
    }
    float fDisc = fB * fB - fC;
    if (fDisc < 0.0f)
    {
        return false;
    }
    fT = fC <= 0.0f ? 0.0f : fB - std::sqrt(fDisc);
    return true;
}
} // namespace

bool NiPick::PickObjects(const NiPoint3& kOrigin, const NiPoint3& kDir, bool bAppend)
{
    if (!bAppend)
    {
        m_kResults.clear();
    }
    size_t uiBefore = m_kResults.size();
    // The sphere test and the reported distances both rely on a unit direction. A zero direction
    // ends the pick, after any clearing of old results.
    NiPoint3 kUnit = kDir.UnitVector();
    if (!m_spTarget || kUnit.SqrLength() == 0.0f)
    {
        return false;
    }
    PickNode(m_spTarget, kOrigin, kUnit);
    if (m_eSortType == SORT)
    {
        // Sorts the whole list, including records kept by bAppend. Equal distances stay in the
        // order they were found.
        std::stable_sort(m_kResults.begin(), m_kResults.end(),
                         [](const Record& a, const Record& b) { return a.m_fDistance < b.m_fDistance; });
    }
    return m_kResults.size() > uiBefore;
}

void NiPick::PickNode(NiAVObject* pkObject, const NiPoint3& kOrigin, const NiPoint3& kDir)
{
    if (pkObject == nullptr || (m_bObserveAppCull && pkObject->GetAppCulled()))
    {
        return;
    }
    float fT = 0.0f;
    // A zero radius counts as no usable bound, so the object is searched rather than rejected.
    if (pkObject->GetWorldBound().GetRadius() > 0.0f &&
        !RayHitsSphere(kOrigin, kDir, pkObject->GetWorldBound(), fT))
    {
        return;
    }
    // Handled ahead of the general node case so that only the active child is followed. A null
    // child is caught at the top of the call.
    if (auto* pkSwitch = NiDynamicCast<NiSwitchNode>(pkObject))
    {
        PickNode(pkSwitch->GetActiveChild(), kOrigin, kDir);
        return;
    }
    if (auto* pkNode = NiDynamicCast<NiNode>(pkObject))
    {
        for (unsigned int i = 0; i < pkNode->GetArrayCount(); ++i)
        {
            // Empty slots arrive here as null and are ignored by the callee.
            PickNode(pkNode->GetAt(i), kOrigin, kDir);
        }
        return;
    }
    if (auto* pkGeom = NiDynamicCast<NiGeometry>(pkObject))
    {
        PickGeometry(*pkGeom, kOrigin, kDir);
    }
}

void NiPick::PickGeometry(NiGeometry& kGeom, const NiPoint3& kOrigin, const NiPoint3& kDir)
{
    // Anything not made of triangles falls back to the sphere test, whatever intersect type was
    // asked for.
    if (m_eIntersectType == BOUND_INTERSECT || kGeom.GetPrimitiveType() != NiGeometry::PRIMITIVE_TRIANGLES)
    {
        float fT = 0.0f;
        if (kGeom.GetWorldBound().GetRadius() <= 0.0f ||
            !RayHitsSphere(kOrigin, kDir, kGeom.GetWorldBound(), fT))
        {
            return;
        }
        Record kRecord;
        kRecord.m_pkObject = &kGeom;
        kRecord.m_fDistance = fT;
        kRecord.m_kIntersect = kOrigin + kDir * fT;
        // From inside the sphere fT is 0, so the intersection is the ray origin and the normal
        // points from the centre towards it.
        kRecord.m_kNormal = (kRecord.m_kIntersect - kGeom.GetWorldBound().GetCenter()).UnitVector();
        AddRecord(kRecord);
        return;
    }
    auto* pkData = static_cast<NiTriBasedGeomData*>(kGeom.GetModelData());
    const NiPoint3* pkVerts = kGeom.GetRenderVertices();
    if (pkData == nullptr || pkVerts == nullptr)
    {
        return;
    }
    // Test in model space: the ray goes through the inverse world transform, distances scale back.
    NiTransform kInv;
    kGeom.GetWorldTransform().Invert(kInv);
    NiPoint3 kO = kInv * kOrigin;
    // The direction is rotated but not scaled, so fT comes out in model units. At world scale 2, a
    // hit at 3 model units is 6 world units away.
    NiPoint3 kD = kInv.m_Rotate * kDir;
    float fScale = kGeom.GetWorldScale();
    unsigned short usVertices = pkData->GetVertexCount();
    bool bFound = false;
    Record kBest;
    unsigned short usTriangles = pkData->GetActiveTriangleCount();
    for (unsigned short usTri = 0; usTri < usTriangles; ++usTri)
    {
        unsigned short us0, us1, us2;
        // Triangles that cannot be read or that index past the vertex array are skipped before any
        // vertex is touched.
        if (!pkData->GetTriangleIndices(usTri, us0, us1, us2) || us0 >= usVertices || us1 >= usVertices ||
            us2 >= usVertices)
        {
            continue;
        }
        // Möller-Trumbore test: solves origin + t * direction = v0 + u * edge1 + v * edge2 for t,
        // u and v.
        NiPoint3 kE1 = pkVerts[us1] - pkVerts[us0];
        NiPoint3 kE2 = pkVerts[us2] - pkVerts[us0];
        NiPoint3 kP = kD.Cross(kE2);
        float fDet = kE1 * kP;
        // A positive determinant means the ray meets the counter-clockwise (front) side.
        if (m_bFrontOnly ? fDet <= 1e-12f : std::fabs(fDet) <= 1e-12f)
        {
            continue;
        }
        float fInvDet = 1.0f / fDet;
        NiPoint3 kS = kO - pkVerts[us0];
        float fU = (kS * kP) * fInvDet;
        if (fU < 0.0f || fU > 1.0f)
        {
            continue;
        }
        NiPoint3 kQ = kS.Cross(kE1);
        float fV = (kD * kQ) * fInvDet;
        if (fV < 0.0f || fU + fV > 1.0f)
        {
            continue;
        }
        float fT = (kE2 * kQ) * fInvDet;
        if (fT < 0.0f)
        {
            continue;
        }
        float fWorldT = fT * fScale;
        // Keeps the nearest triangle of this geometry. On a tie the lower triangle index stays.
        if (bFound && fWorldT >= kBest.m_fDistance)
        {
            continue;
        }
        bFound = true;
        kBest.m_pkObject = &kGeom;
        kBest.m_fDistance = fWorldT;
        kBest.m_kIntersect = m_eCoordinateType == MODEL_COORDINATES ? kO + kD * fT : kOrigin + kDir * fWorldT;
        kBest.m_usTriangle = usTri;
        kBest.m_ausVertex[0] = us0;
        kBest.m_ausVertex[1] = us1;
        kBest.m_ausVertex[2] = us2;
        // fW, fU and fV weight vertices 0, 1 and 2 and add up to 1: fU 0.25 and fV 0.25 leave 0.5
        // for the first vertex.
        float fW = 1.0f - fU - fV;
        if (m_bReturnNormal)
        {
            const NiPoint3* pkNormals = kGeom.GetRenderNormals();
            // Without vertex normals the face normal from the two edges is used.
            NiPoint3 kN =
                pkNormals ? pkNormals[us0] * fW + pkNormals[us1] * fU + pkNormals[us2] * fV : kE1.Cross(kE2);
            kBest.m_kNormal = (kGeom.GetWorldRotate() * kN).UnitVector();
        }
        if (m_bReturnTexture && pkData->GetTextures())
        {
            const NiPoint2* pkUV = pkData->GetTextures();
            kBest.m_kTexture = pkUV[us0] * fW + pkUV[us1] * fU + pkUV[us2] * fV;
        }
        if (m_bReturnColor && pkData->GetColors())
        {
            const NiColorA* pkC = pkData->GetColors();
            kBest.m_kColor = pkC[us0] * fW + pkC[us1] * fU + pkC[us2] * fV;
        }
    }
    if (bFound)
    {
        AddRecord(kBest);
    }
}

void NiPick::AddRecord(const Record& kRecord)
{
    if (m_ePickType == FIND_FIRST)
    {
        // Only a strictly nearer hit replaces the kept one, so ties go to the first met.
        if (m_kResults.empty())
        {
            m_kResults.push_back(kRecord);
        }
        else if (kRecord.m_fDistance < m_kResults.back().m_fDistance)
        {
            m_kResults.back() = kRecord;
        }
        return;
    }
    m_kResults.push_back(kRecord);
}
