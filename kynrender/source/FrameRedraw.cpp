/*
 * Decides whether a frame has to be drawn again by comparing it with the last one that was drawn,
 * which it remembers.
 */
#include "kynrender/FrameRedraw.h"

bool FrameRedraw::ShouldDraw(const Frame& frame)
{
    const bool same = m_shown && !frame.changing && !frame.exposed && !m_last.changing &&
                      frame.movieChanges == m_last.movieChanges && frame.commands == m_last.commands &&
                      frame.width == m_last.width && frame.height == m_last.height;
    if (same)
    {
        return false;
    }
    m_shown = true;
    m_last = frame;
    return true;
}
