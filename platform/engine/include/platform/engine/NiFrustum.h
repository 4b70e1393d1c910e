/*
 * Plain value type for a view volume, compared field by field.
 */
#pragma once

// View volume of a camera: left/right/top/bottom are tangents at unit distance (world units when ortho).
class NiFrustum
{
public:
    // The default window is 1 wide at unit distance (0.5 - -0.5), so in perspective it spans 10
    // units at distance 10.
    float m_fLeft = -0.5f;
    float m_fRight = 0.5f;
    float m_fTop = 0.5f;
    float m_fBottom = -0.5f;
    float m_fNear = 1.0f;
    float m_fFar = 2.0f;
    bool m_bOrtho = false;

    NiFrustum() = default;
    NiFrustum(float fLeft, float fRight, float fTop, float fBottom, float fNear, float fFar,
              bool bOrtho = false)
        : m_fLeft(fLeft), m_fRight(fRight), m_fTop(fTop), m_fBottom(fBottom), m_fNear(fNear), m_fFar(fFar),
          m_bOrtho(bOrtho)
    {
    }
    // Exact float comparison without tolerance: the smallest change makes two volumes differ.
    bool operator==(const NiFrustum& o) const
    {
        return m_fLeft == o.m_fLeft && m_fRight == o.m_fRight && m_fTop == o.m_fTop &&
               m_fBottom == o.m_fBottom && m_fNear == o.m_fNear && m_fFar == o.m_fFar &&
               m_bOrtho == o.m_bOrtho;
    }
};
