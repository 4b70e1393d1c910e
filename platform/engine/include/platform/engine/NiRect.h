/*
 * Holds four edges and derives the sizes from them.
 */
#pragma once

// Axis-aligned rectangle; viewports use 0..1 with top above bottom.
template <class T> class NiRect
{
public:
    T m_left{};
    T m_right{};
    T m_top{};
    T m_bottom{};

    NiRect() = default;
    NiRect(T left, T right, T top, T bottom) : m_left(left), m_right(right), m_top(top), m_bottom(bottom) {}
    T GetWidth() const { return m_right - m_left; }
    // Works with either vertical direction: top 1 and bottom 0 give 1, top 0 and bottom 480 give
    // 480.
    T GetHeight() const { return m_top > m_bottom ? m_top - m_bottom : m_bottom - m_top; }
    bool operator==(const NiRect& o) const
    {
        return m_left == o.m_left && m_right == o.m_right && m_top == o.m_top && m_bottom == o.m_bottom;
    }
};
