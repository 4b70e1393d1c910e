/*
 * Converts between the library's flat 16-float matrix and the kit's transform of three rotation
 * columns and a translation.
 */
#include "bricklib/HavokTransforms.h"

namespace BRIK
{

hkTransform ToKitPlacement(const Matrix3D& m)
{
    hkTransform t;
    // Indices 3, 7, 11 and 15 are skipped, as the kit transform has no place for them.
    t.rotation.col[0].set(m.m[0], m.m[1], m.m[2]);
    t.rotation.col[1].set(m.m[4], m.m[5], m.m[6]);
    t.rotation.col[2].set(m.m[8], m.m[9], m.m[10]);
    t.translation.set(m.m[12], m.m[13], m.m[14]);
    return t;
}

hkTransform ToKitTransform(const Matrix3D& m)
{
    const hkTransform placement = ToKitPlacement(m);
    // The rotation is rebuilt from a quaternion, so unlike in ToKitPlacement the columns are not
    // passed on as they stand.
    return hkTransform(placement.rotation.getQuaternion(), placement.translation);
}

Matrix3D FromKitTransform(const hkTransform& t)
{
    Matrix3D m;
    for (int c = 0; c < 3; ++c)
    {
        // For c = 1 this fills m[4] to m[6], and m[7] becomes 0.
        m.m[4 * c + 0] = t.rotation.col[c].x;
        m.m[4 * c + 1] = t.rotation.col[c].y;
        m.m[4 * c + 2] = t.rotation.col[c].z;
        m.m[4 * c + 3] = 0.0f;
    }
    m.m[12] = t.translation.x;
    m.m[13] = t.translation.y;
    m.m[14] = t.translation.z;
    m.m[15] = 1.0f;
    return m;
}

} // namespace BRIK
