/*
 * Combines uniform scale, rotation and translation, applied to a point in that order. In a product
 * the right-hand transform acts first.
 */
#include "platform/engine/NiTransform.h"

void NiTransform::MakeIdentity()
{
    m_Rotate.MakeIdentity();
    m_Translate = NiPoint3::ZERO;
    m_fScale = 1.0f;
}

bool NiTransform::operator==(const NiTransform& o) const
{
    return m_Rotate == o.m_Rotate && m_Translate == o.m_Translate && m_fScale == o.m_fScale;
}

NiTransform NiTransform::operator*(const NiTransform& o) const
{
    NiTransform out;
    out.m_Rotate = m_Rotate * o.m_Rotate;
    out.m_fScale = m_fScale * o.m_fScale;
    // The right-hand origin goes through the whole left transform, scale included.
    out.m_Translate = *this * o.m_Translate;
    return out;
}

NiPoint3 NiTransform::operator*(const NiPoint3& p) const
{
    return m_Translate + (m_Rotate * p) * m_fScale;
}

void NiTransform::Invert(NiTransform& out) const
{
    NiTransform inv;
    // The transpose is the inverse only for a pure rotation, and the scale must not be zero.
    // Translation (10, 0, 0) with scale 2 inverts to scale 0.5 and translation (-5, 0, 0). Working
    // in a local lets out be this same object.
    inv.m_Rotate = m_Rotate.Transpose();
    inv.m_fScale = 1.0f / m_fScale;
    inv.m_Translate = (inv.m_Rotate * -m_Translate) * inv.m_fScale;
    out = inv;
}
