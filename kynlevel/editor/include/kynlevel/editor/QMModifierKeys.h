#pragma once

// The Ctrl, Alt and Shift states as the world editor's input sink sees them, process-wide because the editor
// has one instance; its camera reads them too.
struct QMModifierKeys
{
    static inline bool ctrl = false;
    static inline bool alt = false;
    static inline bool shift = false;

    static void Clear() { ctrl = alt = shift = false; }
};
