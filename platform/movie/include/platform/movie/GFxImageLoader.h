#pragma once

#include "platform/movie/GFxImageResource.h"

// The loader's image-loader state: turns an image URL a movie names into an image.
class GFxImageLoader : public NiRefObject
{
public:
    // The image, or null when there is none of that URL.
    virtual GFxImageResourcePtr LoadImage(const char* url) = 0;
};
using GFxImageLoaderPtr = NiPointer<GFxImageLoader>;
