#pragma once

#include "platform/movie/GFxFileOpener.h"
#include "platform/movie/GFxImageLoader.h"

class GRenderer;
class UIImageSet;

// The kit's image loader: ".dds" files are read through the file opener, every other name is a UI image the
// program renders itself, taken from the UI image set.
class kynGFxImageLoader : public GFxImageLoader
{
public:
    kynGFxImageLoader(GFxFileOpenerPtr opener, GRenderer* renderer, UIImageSet* images)
        : m_opener(std::move(opener)), m_renderer(renderer), m_images(images)
    {
    }

    // The path is what follows the first "//" of the URL; a URL without one gives no image.
    GFxImageResourcePtr LoadImage(const char* url) override;

private:
    GFxFileOpenerPtr m_opener;
    GRenderer* m_renderer;
    UIImageSet* m_images;
};
