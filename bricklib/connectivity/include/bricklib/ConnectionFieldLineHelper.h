#pragma once

#include "bricklib/ConnectionField.h"

namespace BRIK
{

// A field along a line from its origin along local +Y, with ends that may be capped: what sliders and axles
// share. Of two joined lines the odd type is the measuring line M, the even type the line F placed on it.
class ConnectionFieldLineHelper : public ConnectionField
{
public:
    // How far a line end may be passed before it counts.
    static constexpr float LineTolerance = 0.005f;

    ConnectionFieldLineHelper(const Matrix3D& transformation, ConnectionFieldFamily family, int32_t type,
                              float length, bool startCapped, bool endCapped);

    float GetLength() const { return m_length; }
    bool IsStartCapped() const { return m_startCapped; }
    bool IsEndCapped() const { return m_endCapped; }

protected:
    // The two lines seen as M (odd type) and F: M's and F's lengths b and c and F's origin d along M.
    struct LinePlacement
    {
        const ConnectionFieldLineHelper* measuring;
        const ConnectionFieldLineHelper* placed;
        float b;
        float c;
        float d;
    };
    LinePlacement PlaceLines(const ConnectionFieldLineHelper& other, const Vector3& ownOrigin,
                             const Vector3& otherOrigin, const Vector3& ownAxis,
                             const Vector3& otherAxis) const;
    // Whether the two lines overlap by more than the tolerance.
    static bool LinesOverlap(const LinePlacement& lines, bool sameDirection);
    // Whether a capped end of either line is passed by more than the tolerance.
    static bool PassesCappedEnd(const LinePlacement& lines, bool sameDirection);
    // Moves the offset v of the other line onto the capped ends it passes by at most 0.4; false when it
    // passes one by more.
    bool ClampToCaps(const ConnectionFieldLineHelper& other, bool sameDirection, float& v) const;
    // The opening steps of a line snap: the lines aligned either way within 45°, the sight line through the
    // other's origin within reach of this line, and where on this line the viewer sees that origin.
    static bool AimAlongLine(const Matrix3D& ownWorld, const Matrix3D& otherWorld, const Vector3& rayOrigin,
                             const Vector3& rayDirection, float reachSquared, bool& sameDirection,
                             Vector3& foot);
    // The closing steps of a line snap: the other's start at offset v on this line, and the nearer of its
    // ends as the distance, which must stay below the limit.
    static bool PlaceOnLine(const Matrix3D& ownWorld, float v, float otherLength, bool sameDirection,
                            const Vector3& rayOrigin, float maxDistanceSquared, Matrix3D& outTransformation,
                            float& outDistanceSquared);
    // Two placed lines run along one another, either way within 0.01, the other's line on this one.
    static bool LinesCoincideOnAxis(const Matrix3D& ownWorld, const Matrix3D& otherWorld,
                                    bool& sameDirection);

private:
    float m_length;
    bool m_startCapped;
    bool m_endCapped;
};

} // namespace BRIK
