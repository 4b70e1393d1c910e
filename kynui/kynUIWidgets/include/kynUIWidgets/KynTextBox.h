#pragma once

#include <cstdint>
#include <string>

// One text field of a widget: where it sits, how large it is and the text it shows.
class KynTextBox
{
public:
    KynTextBox(int32_t x, int32_t y, int32_t width, int32_t height) : x(x), y(y), width(width), height(height)
    {
    }

    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    std::u16string text;
};
