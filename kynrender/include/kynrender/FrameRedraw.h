#pragma once

#include <cstdint>

// Whether a frame of the window must be drawn, or would show exactly the picture the window shows already.
// A frame not drawn is not presented either: the window keeps the last frame drawn, which stays right while
// nothing it shows has changed. Anything unknown draws.
class FrameRedraw
{
public:
    // What a frame would show, as far as the renderer can tell before it draws.
    struct Frame
    {
        // The count of changes to the movies shown (the UI's answer before it draws).
        uint64_t movieChanges = 0;
        // Commands the renderer took, counted since it started.
        uint64_t commands = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        // Something on screen that changes by itself while shown (the world's scene, a 3D scene or character
        // images of the UI's own), or is drawn for this frame only (text, debug pages, a screenshot asked
        // for).
        bool changing = false;
        // The window lost its picture or showed it at another size since the last frame (exposed, resized,
        // restored): the front buffer no longer holds the last frame drawn.
        bool exposed = false;
    };

    // True when the frame must be drawn; it is then taken as the window's picture.
    bool ShouldDraw(const Frame& frame);
    // The window's picture is gone (the device was reset): the next frame draws whatever it shows.
    void Forget() { m_shown = false; }

private:
    bool m_shown = false;
    Frame m_last;
};
