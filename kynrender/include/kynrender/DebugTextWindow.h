#pragma once

#include <cstdint>
#include <cstdio>

class SafeFileWriter;

// A debug page's cursor: left is the x of its lines, top the y of the next line, in content pixels.
struct RECT
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

inline void SetRect(RECT* rect, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
}

// The scrolled window the debug pages print into, and the file a page dump writes into instead. Process-wide,
// as printScreenDebug is reached from every page without the interface that draws the lines.
class DebugTextWindow
{
public:
    // Content shown below the scroll offset; lines further down are neither posted nor drawn.
    static constexpr int32_t kWindowHeight = 600;
    static constexpr int32_t kLineHeight = 12;
    // Characters of a line with its terminator.
    static constexpr int32_t kLineCapacity = 260;
    // The backdrop's width estimate of one character.
    static constexpr int32_t kCharacterWidth = 8;
    static constexpr float kLinePriority = 0.6f;

    static DebugTextWindow& Get();

    // A new page starts unscrolled.
    void Reset();

    int32_t visibleHeight = 0;
    int32_t scrollOffset = 0;
    int32_t contentBottom = 0;
    int32_t windowTop = 0;
    int32_t windowBottom = 0;
    int32_t contentRight = 0;

    bool debugDumpActive = false;
    // The open dump, written through its writer; null outside a dump.
    FILE* debugDumpFile = nullptr;
};

// The overlay's colours: yellow normal, green good or active, orange caution, red warning.
struct DebugColour
{
    float r;
    float g;
    float b;
    float a;
};
inline constexpr DebugColour kDebugYellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr DebugColour kDebugGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr DebugColour kDebugOrange{1.0f, 0.5f, 0.0f, 1.0f};
inline constexpr DebugColour kDebugRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr DebugColour kDebugWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The one way the pages produce text: the label, ": " and the value (the label alone for an empty value) as a
// line at the cursor, posted to the render interface when it falls into the window, or written to the dump.
// The cursor moves down a line in the window either way.
void printScreenDebug(const char16_t* label, const char16_t* value, RECT* cursor, float r, float g, float b,
                      float a);
inline void printScreenDebug(const char16_t* label, const char16_t* value, RECT* cursor,
                             const DebugColour& colour)
{
    printScreenDebug(label, value, cursor, colour.r, colour.g, colour.b, colour.a);
}
// The label with the value formatted "%d" or "%0.2f".
void PrintDebugInteger(const char16_t* label, int32_t value, RECT* cursor, float r, float g, float b,
                       float a);
void PrintDebugFloat(const char16_t* label, float value, RECT* cursor, float r, float g, float b, float a);
