#pragma once

#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPoint2.h"

#include <memory>
#include <vector>

class NiGeometry;

// Casts a world ray into a scene and reports the geometry it hits.
class NiPick
{
public:
    enum PickType
    {
        FIND_ALL,
        FIND_FIRST
    };
    enum SortType
    {
        SORT,
        NO_SORT
    };
    enum IntersectType
    {
        BOUND_INTERSECT,
        TRIANGLE_INTERSECT
    };
    enum CoordinateType
    {
        MODEL_COORDINATES,
        WORLD_COORDINATES
    };

    // One hit: the geometry, where (in world or the geometry's model coordinates, as the pick asks) and how
    // far along the ray, the triangle and its three vertices, and what the surface holds there.
    class Record
    {
    public:
        NiAVObject* GetAVObject() const { return m_pkObject; }
        const NiPoint3& GetIntersection() const { return m_kIntersect; }
        void GetVertexIndices(unsigned short& us0, unsigned short& us1, unsigned short& us2) const
        {
            us0 = m_ausVertex[0];
            us1 = m_ausVertex[1];
            us2 = m_ausVertex[2];
        }
        const NiPoint3& GetNormal() const { return m_kNormal; }
        float GetDistance() const { return m_fDistance; }
        const NiPoint2& GetTexture() const { return m_kTexture; }
        const NiColorA& GetColor() const { return m_kColor; }
        unsigned short GetTriangleIndex() const { return m_usTriangle; }

        NiAVObject* m_pkObject = nullptr;
        NiPoint3 m_kIntersect;
        NiPoint3 m_kNormal;
        float m_fDistance = 0.0f;
        NiPoint2 m_kTexture;
        NiColorA m_kColor;
        unsigned short m_usTriangle = 0;
        unsigned short m_ausVertex[3] = {0, 0, 0};
    };
    using Results = std::vector<Record>;

    void SetTarget(NiAVObject* pkRoot) { m_spTarget = pkRoot; }
    NiAVObject* GetTarget() const { return m_spTarget; }
    void SetPickType(PickType e) { m_ePickType = e; }
    void SetSortType(SortType e) { m_eSortType = e; }
    void SetIntersectType(IntersectType e) { m_eIntersectType = e; }
    void SetCoordinateType(CoordinateType e) { m_eCoordinateType = e; }
    void SetFrontOnly(bool b) { m_bFrontOnly = b; }
    void SetObserveAppCullFlag(bool b) { m_bObserveAppCull = b; }
    void SetReturnTexture(bool b) { m_bReturnTexture = b; }
    void SetReturnNormal(bool b) { m_bReturnNormal = b; }

    // Casts the ray (direction need not be unit); true when anything was hit. Distances are world distances
    // in either coordinate type. FIND_FIRST keeps only the
    // nearest hit, and of equally near hits the first met in child order.
    bool PickObjects(const NiPoint3& kOrigin, const NiPoint3& kDir, bool bAppend = false);
    const Results& GetResults() const { return m_kResults; }
    void ClearResultsArray() { m_kResults.clear(); }

private:
    void PickNode(NiAVObject* pkObject, const NiPoint3& kOrigin, const NiPoint3& kDir);
    void PickGeometry(NiGeometry& kGeom, const NiPoint3& kOrigin, const NiPoint3& kDir);
    void AddRecord(const Record& kRecord);

    NiAVObjectPtr m_spTarget;
    PickType m_ePickType = FIND_ALL;
    SortType m_eSortType = SORT;
    IntersectType m_eIntersectType = TRIANGLE_INTERSECT;
    CoordinateType m_eCoordinateType = WORLD_COORDINATES;
    bool m_bFrontOnly = true;
    bool m_bObserveAppCull = false;
    bool m_bReturnTexture = false;
    bool m_bReturnNormal = false;
    bool m_bReturnColor = false;
    Results m_kResults;
};

// A pick record as the program's messages hand it on: the record of the nearest hit of a pick.
class NiPickRecord : public NiPick::Record
{
public:
    NiPickRecord() = default;
    explicit NiPickRecord(const NiPick::Record& kRecord) : NiPick::Record(kRecord) {}
};
