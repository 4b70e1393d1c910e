/*
 * Holds one image the program renders into a texture and hands to movies, with its size and mode
 * read from an option text. The constructor parses the options, and a later parse lays new ones
 * over the values already set. The texture is made at the first request for the image, and from
 * then on neither the options nor SetSize can change its size.
 */
#include "kynUIGfx/UIImage.h"

#include "kynutil/KynLogger.h"
#include "platform/engine/NiRenderBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/movie/GRenderer.h"

#include <algorithm>
#include <climits>

#include <cstdlib>

namespace
{
// As the C library's atoi reads it, without its undefined overflow.
int32_t ReadInteger(const std::string& text)
{
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str())
    {
        return 0;
    }
    // Values outside 32 bits stop at the nearest limit: "3000000000" gives 2147483647, while
    // "12px" gives 12.
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}
} // namespace

UIImage::UIImage(int32_t imageWidth, int32_t imageHeight, std::string text)
    : command(std::move(text)), width(imageWidth), height(imageHeight), camera(new NiCamera())
{
    // Runs this class's parser only, since a constructor cannot reach a derived class's override.
    UIImage::ParseCommand();
}

// Empty parts are dropped and only the first colon splits: "Img//a:b:c" gives "Img" without a
// value, then key "a" with value "b:c". "Img:" counts as having a value, an empty one.
std::vector<UIImage::Option> UIImage::SplitOptions(std::string_view text)
{
    std::vector<Option> options;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t slash = text.find('/', start);
        if (slash == std::string_view::npos)
        {
            slash = text.size();
        }
        const std::string_view token = text.substr(start, slash - start);
        if (!token.empty())
        {
            Option option;
            const size_t colon = token.find(':');
            option.key = std::string(token.substr(0, colon));
            if (colon != std::string_view::npos)
            {
                option.value = std::string(token.substr(colon + 1));
                option.hasValue = true;
            }
            options.push_back(std::move(option));
        }
        start = slash + 1;
    }
    return options;
}

void UIImage::SetCheckedSide(int32_t& side, int32_t value, const char16_t* key)
{
    // Checked first so that parsing unchanged options again, after the texture was made, logs
    // nothing.
    if (value == side)
    {
        return;
    }
    // The movie names the size: it must fit the texture the renderer can draw into, and the texture keeps
    // the size it was made with.
    if (texture != nullptr)
    {
        GetKynLogger().LogF(3, u"UIImage: %s %d ignored, the image's texture already exists", key,
                            static_cast<int>(value));
        return;
    }
    const int32_t largest = LargestTextureSide();
    if (value < 1 || value > largest)
    {
        GetKynLogger().LogF(3, u"UIImage: %s %d refused, it must lie in 1 to %d", key,
                            static_cast<int>(value), static_cast<int>(largest));
        return;
    }
    side = value;
}

int32_t UIImage::LargestTextureSide()
{
    const NiRenderer* renderer = NiRenderer::GetRenderer();
    if (renderer == nullptr)
    {
        return static_cast<int32_t>(kDefaultLargestSide);
    }
    // The texture is both drawn into and shown, so the smaller of the two limits holds.
    const unsigned int largest =
        std::min(renderer->GetBackend().GetMaxTextureSize(), renderer->GetBackend().GetMaxRenderTargetSize());
    return static_cast<int32_t>(std::min(largest, static_cast<unsigned int>(INT32_MAX)));
}

// Keys match by exact case and unknown ones are passed over. An option that is not named keeps its
// earlier value.
void UIImage::ParseCommand()
{
    for (const Option& option : SplitOptions(command))
    {
        if (option.key == "Img")
        {
            if (!option.hasValue || option.value == "Static")
                dynamic = false;
            else if (option.value == "Dynamic")
                dynamic = true;
        }
        else if (option.key == "ImageWidth")
        {
            // An unreadable number reads as 0, which the range check never accepts as a new side.
            SetCheckedSide(width, ReadInteger(option.value), u"ImageWidth");
        }
        else if (option.key == "ImageHeight")
        {
            SetCheckedSide(height, ReadInteger(option.value), u"ImageHeight");
        }
        else if (option.key == "ImageEnv")
        {
            environment = ReadInteger(option.value);
        }
    }
}

GFxImageResourcePtr UIImage::GetImageResource(GRenderer* renderer)
{
    // A failed creation leaves the texture null, so the next request tries again. Later requests
    // wrap the same texture in a new resource.
    if (texture == nullptr)
    {
        if (width <= 0 || height <= 0)
        {
            return nullptr;
        }
        texture = NiRenderedTexture::Create(static_cast<unsigned>(width), static_cast<unsigned>(height),
                                            renderer != nullptr ? renderer->GetRenderer() : nullptr);
        if (texture == nullptr)
        {
            return nullptr;
        }
    }
    return GFxImageResourcePtr(new GFxImageResource(NiTexturePtr(texture)));
}

// No range check here: a side of zero or less is stored, and GetImageResource then gives null.
// Once the texture exists the call is silently ignored.
void UIImage::SetSize(int32_t newWidth, int32_t newHeight)
{
    if (texture == nullptr)
    {
        width = newWidth;
        height = newHeight;
    }
}
