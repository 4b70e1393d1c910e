/*
 * Converts vectors, quaternions and transforms between the kit's types and Bullet's, component by
 * component. The transform overloads lean on the vector ones for the translation.
 */
#pragma once

#include "platform/physics/hkQuaternion.h"
#include "platform/physics/hkTransform.h"
#include "platform/physics/hkVector4.h"

#include <LinearMath/btTransform.h>

// Conversions between the stand-in's kit values and Bullet's (single precision, so exact both ways).
inline btVector3 ToBullet(const hkVector4& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline hkVector4 FromBullet(const btVector3& v)
{
    return hkVector4(v.x(), v.y(), v.z());
}

inline btQuaternion ToBullet(const hkQuaternion& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}

inline btTransform ToBullet(const hkTransform& t)
{
    // btMatrix3x3 takes its nine numbers row by row, hence the second index running fastest.
    btMatrix3x3 basis(t.rotation(0, 0), t.rotation(0, 1), t.rotation(0, 2), t.rotation(1, 0),
                      t.rotation(1, 1), t.rotation(1, 2), t.rotation(2, 0), t.rotation(2, 1),
                      t.rotation(2, 2));
    return btTransform(basis, ToBullet(t.translation));
}

inline hkTransform FromBullet(const btTransform& t)
{
    hkTransform out;
    const btMatrix3x3& b = t.getBasis();
    // Bullet indexes its matrix by row while the kit stores columns, so column c gathers element c
    // of the three rows. Copying rows straight into columns would give the transpose, which is the
    // inverse rotation.
    for (int c = 0; c < 3; ++c)
        out.rotation.col[c].set(b[0][c], b[1][c], b[2][c]);
    out.translation = FromBullet(t.getOrigin());
    return out;
}
