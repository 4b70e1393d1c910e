/*
 * Prints label and value lines into a scrolling debug window, or into a dump file while a dump is
 * active. The integer and float printers format their value and pass it to printScreenDebug, which
 * posts one render message for each line inside the window. The caller's cursor carries the
 * position from line to line, and the shared DebugTextWindow gathers the extent of the content.
 */
#include "kynrender/DebugTextWindow.h"

#include "kynrender/RenderMsg10013.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{
size_t TextLength(const char16_t* text)
{
    return text == nullptr ? 0 : std::char_traits<char16_t>::length(text);
}

void LogTooLong(size_t labelLength, size_t valueLength)
{
    GetKynLogger().LogF(2, u"The strings passed to printDebugScreen was too long, size1 = %d, size2 = %d",
                        static_cast<int>(labelLength), static_cast<int>(valueLength));
}
} // namespace

DebugTextWindow& DebugTextWindow::Get()
{
    static DebugTextWindow window;
    return window;
}

// The content extents only grow while lines are printed, so without a reset a short page would
// keep the size of a longer one before it. The dump settings are left alone.
void DebugTextWindow::Reset()
{
    visibleHeight = 0;
    scrollOffset = 0;
    contentBottom = 0;
    windowTop = 0;
    windowBottom = 0;
    contentRight = 0;
}

void printScreenDebug(const char16_t* label, const char16_t* value, RECT* cursor, float r, float g, float b,
                      float a)
{
    DebugTextWindow& window = DebugTextWindow::Get();
    const size_t labelLength = TextLength(label);
    const size_t valueLength = TextLength(value);
    // A dumped line leaves the cursor and the window's measurements untouched.
    if (window.debugDumpActive && window.debugDumpFile != nullptr)
    {
        const std::string line =
            WStringToUTF8(std::u16string_view(label != nullptr ? label : u"", labelLength)) + ": " +
            WStringToUTF8(std::u16string_view(value != nullptr ? value : u"", valueLength)) + "\n";
        std::fwrite(line.data(), 1, line.size(), window.debugDumpFile);
        return;
    }
    window.windowTop = window.scrollOffset;
    window.windowBottom = window.scrollOffset + DebugTextWindow::kWindowHeight;
    // Both ends count as inside, so a line whose top lies exactly on the bottom edge is still
    // posted.
    if (cursor->top >= window.windowTop && cursor->top <= window.windowBottom)
    {
        constexpr size_t kMaxLength = DebugTextWindow::kLineCapacity - 1;
        auto line = std::make_unique<RenderMsg10013>();
        // Labels of the pages that print names from data (sounds, cues, programs) can be of any length.
        size_t length = labelLength;
        if (length > kMaxLength)
        {
            LogTooLong(labelLength, valueLength);
            length = kMaxLength;
        }
        std::copy_n(label, length, line->text);
        if (valueLength != 0)
        {
            // The 2 is for the colon and the space, and the strict comparison keeps one place for
            // the closing zero. A value that does not fit is dropped whole and the label is
            // printed alone.
            if (labelLength + valueLength + 2 < static_cast<size_t>(DebugTextWindow::kLineCapacity))
            {
                line->text[length++] = u':';
                line->text[length++] = u' ';
                std::copy_n(value, valueLength, line->text + length);
                length += valueLength;
            }
            else if (labelLength <= kMaxLength)
            {
                LogTooLong(labelLength, valueLength);
            }
        }
        line->text[length] = 0;
        const auto characters = static_cast<int32_t>(length);
        window.contentRight =
            std::max(window.contentRight, cursor->left + DebugTextWindow::kCharacterWidth * characters);
        line->fontIndex = 0;
        line->textLength = characters;
        line->x = cursor->left;
        // The message holds a place relative to the window: with a scroll offset of 100, a cursor
        // at 130 gives y 30.
        line->y = cursor->top - window.windowTop;
        line->color = NiColorA(r, g, b, a);
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, DebugTextWindow::kLinePriority,
                                                    std::move(line), KYN_MSG_SITE);
    }
    // Lines outside the window move the cursor too, so that contentBottom measures the whole page
    // and not just its visible part.
    cursor->top += DebugTextWindow::kLineHeight;
    window.contentBottom = std::max(window.contentBottom, cursor->top);
    window.visibleHeight = std::min(window.contentBottom, DebugTextWindow::kWindowHeight);
}

void PrintDebugInteger(const char16_t* label, int32_t value, RECT* cursor, float r, float g, float b, float a)
{
    char16_t text[128];
    KynSnprintf(text, 128, u"%d", value);
    // Ends the text inside the buffer whatever the formatting left in the last place.
    text[127] = 0;
    printScreenDebug(label, text, cursor, r, g, b, a);
}

void PrintDebugFloat(const char16_t* label, float value, RECT* cursor, float r, float g, float b, float a)
{
    char16_t text[128];
    KynSnprintf(text, 128, u"%0.2f", static_cast<double>(value));
    text[127] = 0;
    printScreenDebug(label, text, cursor, r, g, b, a);
}
