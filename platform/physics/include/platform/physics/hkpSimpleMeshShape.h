#pragma once

#include "platform/physics/hkpShape.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

// A triangle soup (vertices and index triples), for static level geometry, with the welding data that keeps
// bodies from catching on the inner edges between its triangles.
class hkpSimpleMeshShape : public hkpShape
{
public:
    enum WeldingType : int32_t
    {
        WELDING_TYPE_ANTICLOCKWISE = 0,
        WELDING_TYPE_CLOCKWISE = 4,
        WELDING_TYPE_TWO_SIDED = 5,
        WELDING_TYPE_NONE = 6,
    };
    // Bullet's internal-edge record of one triangle: its flags and the angle across each edge.
    struct WeldingInfo
    {
        int32_t flags = 0;
        float edgeAngles[3] = {0.0f, 0.0f, 0.0f};
        bool operator==(const WeldingInfo&) const = default;
    };

    hkpSimpleMeshShape(const std::vector<hkVector4>& vertices,
                       const std::vector<std::array<int32_t, 3>>& triangles,
                       float radius = hkConvexShapeDefaultRadius);
    ~hkpSimpleMeshShape() override;

    const std::vector<hkVector4>& getVertices() const { return m_vertices; }
    const std::vector<std::array<int32_t, 3>>& getTriangles() const { return m_triangles; }
    float getRadius() const { return m_radius; }

    WeldingType getWeldingType() const { return m_weldingType; }
    void setWeldingType(WeldingType type) { m_weldingType = type; }
    // One record per triangle, or none.
    const std::vector<WeldingInfo>& getWeldingInfo() const { return m_weldingInfo; }
    // False (nothing changed) unless there is one record per triangle or none.
    bool setWeldingInfo(std::vector<WeldingInfo> info);
    // Bullet's internal-edge data of the triangles, as its contact adjustment would use it.
    void computeWeldingInfo();

private:
    std::vector<hkVector4> m_vertices;
    std::vector<std::array<int32_t, 3>> m_triangles;
    std::vector<float> m_coords;
    float m_radius;
    std::unique_ptr<btTriangleIndexVertexArray> m_mesh;
    WeldingType m_weldingType = WELDING_TYPE_NONE;
    std::vector<WeldingInfo> m_weldingInfo;
    std::unique_ptr<btTriangleInfoMap> m_edgeInfo;
};
