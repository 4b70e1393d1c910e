#pragma once

// The global shader constant the gray bubble's colour travels in: the grey volume of a build area sets it on
// every step of its fades, and build mode's grid sets it for the bubble around its build space.
constexpr const char* kGrayBubbleColourConstant = "g_grayBubbleColor";
