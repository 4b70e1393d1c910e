#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/ConnectionField.h"
#include "bricklib/ConnectionPoint.h"

#include <cstdint>
#include <new>

namespace BRIK
{

// A lattice of points at a step of 0.4 in the field's x-z plane: knob grids on top of bricks, tube and
// cavity patterns under them. Two lattices join when they lie flat on each other at a whole lattice offset
// and every pair of coinciding points is allowed by the point-kind table.
class ConnectionFieldPlanar : public ConnectionField
{
public:
    static constexpr float LatticeStep = 0.4f;

    ConnectionFieldPlanar(const Matrix3D& transformation, int32_t type);
    // The points are copied as they are, partners included, and owned by the copy.
    ConnectionFieldPlanar(const ConnectionFieldPlanar& other);

    bool CanConnect(uint32_t ownPoint, const ConnectionField& other, uint32_t otherPoint) const override;
    bool IsCompatible(const ConnectionField& other) const override;
    ConnectionResult Snap(const Matrix3D& ownWorld, const ConnectionField& other, const Matrix3D& otherWorld,
                          const Vector3& rayOrigin, const Vector3& rayDirection, float maxDistanceSquared,
                          float& outDistanceSquared, Matrix3D& outTransformation) const override;
    ConnectionResult TestConnection(const Matrix3D& ownWorld, const ConnectionField& other,
                                    const Matrix3D& otherWorld, PointPairList* pairs) const override;
    bool Connect(ConnectionField& other, const PointPairList& pairs, JointDescription& joint) override;
    void Disconnect(ConnectionField& other, const PointPairList& pairs) override;
    bool Pick(const Matrix3D& ownWorld, const Vector3& rayOrigin, const Vector3& rayDirection,
              float maxDistanceSquared, float& outDistanceSquared, uint32_t& outPointIndex,
              Matrix3D& outLocalTransformation) const override;
    bool IsFull() const override { return m_freePointCount == 0; }
    void GetConnectionFrame(bool useOwnSide, const ConnectionField& other, const PointPairList& pairs,
                            Vector3& outAxis, Vector3& outDirection, Vector3& outAnchor) const override;
    ConnectionResult GetConnectionKind(const ConnectionField& other,
                                       const PointPairList& pairs) const override;
    bool IsRigid(const ConnectionField& other, const PointPairList& pairs) const override;
    uint32_t EvaluatePointRules(uint32_t mode, uint32_t count, const PointRule* rules) const override;
    void ApplyKnobStates(const KnobStateTable& table) override;
    void SetKnobMark(bool mark) override;
    // Rebuilds the lattice with W x H steps and writes the point kinds of the class.
    virtual void SetSize(uint32_t width, uint32_t height) = 0;

    // One cell of a custom pattern; false, with nothing changed, for a kind outside the table or a cell
    // outside the lattice.
    bool SetCustomPoint(uint32_t x, uint32_t y, uint32_t kind, uint8_t capacity, uint8_t flags,
                        uint8_t knobIndex);

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    int32_t GetFreePointCount() const { return m_freePointCount; }
    const ConnectionPointArray& GetPoints() const { return m_points; }
    // The point at an index, for the owner's knob volumes and point marks; null outside the lattice.
    ConnectionPoint* GetPoint(uint32_t index) { return index < m_points.size() ? &m_points[index] : nullptr; }
    uint32_t GetPointCount() const { return static_cast<uint32_t>(m_points.size()); }
    uint32_t PointIndex(uint32_t x, uint32_t y) const { return x + y * (m_width + 1); }
    // Asks for every line of the lattice ahead of a search that will read it; changes nothing. Out of
    // line, so that the compiler cannot take the loop of prefetches for one without effect and drop it.
    void ReadAhead() const;
    // Knob sides (types 3, 5 and 23) carry bit 0 of the type.
    bool IsKnobSide() const { return (GetType() & 1) != 0; }

    // Whether a lattice of W x H steps has a point count that fits the 32-bit indices.
    static bool IsLatticeSizeValid(uint32_t width, uint32_t height);

    // The table value of two points, turned into Blocked when either point is full.
    static ConnectionResult EffectiveValue(const ConnectionPoint& own, const ConnectionPoint& other);
    // The lattices joined with the other's origin on own point (x, y), turned by quarterTurns.
    ConnectionResult TestAlignedLattices(const ConnectionFieldPlanar& other, int32_t quarterTurns, int32_t x,
                                         int32_t y, PointPairList* pairs) const;
    // The lattices joined at any angle in the same plane, the other's origin at (u, v) in own lattice units.
    ConnectionResult TestRotatedLattices(const ConnectionFieldPlanar& other, float angle, float u, float v,
                                         PointPairList* pairs) const;

protected:
    // Stores the size and sets every point empty (kind 29, 4/4) and owned by this field.
    void ResetLattice(uint32_t width, uint32_t height);
    void SetPoint(uint32_t x, uint32_t y, int8_t kind, uint8_t capacity = 4);
    void RecountFreePoints();
    ConnectionPoint& GetPointForLayout(uint32_t index) { return m_points[index]; }
    // The knob grid of the top of a brick, with the given kind for the knobs themselves.
    void LayOutKnobGrid(uint32_t width, uint32_t height, int8_t knobKind);
    bool IsEdge(uint32_t x, uint32_t y) const { return x == 0 || y == 0 || x == m_width || y == m_height; }

    template <class T> static ConnectionField* CloneAs(const T& self, ConnectionField** out)
    {
        T* copy = nullptr;
        try
        {
            copy = new (std::nothrow) T(self);
        }
        catch (const std::bad_alloc&)
        {
            copy = nullptr;
        }
        return StoreClone(copy, out);
    }

private:
    bool IsMarkedPoint(uint32_t x, uint32_t y) const;
    template <class Visit> void ForEachMarkedPoint(Visit visit)
    {
        for (uint32_t y = 0; y <= m_height; ++y)
            for (uint32_t x = 0; x <= m_width; ++x)
                if (IsMarkedPoint(x, y))
                    visit(m_points[PointIndex(x, y)]);
    }
    const ConnectionPoint* FindPoint(uint32_t index) const
    {
        return index < m_points.size() ? &m_points[index] : nullptr;
    }

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    ConnectionPointArray m_points;
    int32_t m_freePointCount = 0;
};

} // namespace BRIK
