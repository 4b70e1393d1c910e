#pragma once

#include "platform/movie/GFxImageResource.h"

class GRenderer;

// The images the program renders for movies, by name (movies show them through "img://" and the name); the UI
// image manager implements it.
class UIImageSet
{
public:
    virtual ~UIImageSet() = default;
    // The image of that name, or null without a log line when the set holds none.
    virtual GFxImageResourcePtr GetImageResource(const char* name, GRenderer* renderer) = 0;
};
