#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiRenderedTexture.h"
#include "platform/movie/GFxImageResource.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GRenderer;

// An image the program renders for the movies (shown through "img://" and its name): its option text, the
// texture it draws into, the camera it draws from, and when it draws next. The kinds of image derive from it.
class UIImage
{
public:
    // One option of the text: "key:value", or a key alone.
    struct Option
    {
        std::string key;
        std::string value;
        bool hasValue = false;
    };

    // The common keys of the command are read at once, so the size is known before anything is made.
    UIImage(int32_t width, int32_t height, std::string command);
    virtual ~UIImage() = default;
    UIImage(const UIImage&) = delete;
    UIImage& operator=(const UIImage&) = delete;

    virtual void OnAppearanceChanged(KYNOBJID objectId, const std::string& text) = 0;
    virtual void UpdateResources() = 0;
    // Reads "Img", "ImageWidth", "ImageHeight" and "ImageEnv" from the command.
    virtual void ParseCommand();
    virtual void UpdateImage(float frameTime) = 0;

    // The texture as a movie image, made on the first ask; none when the engine cannot make the texture.
    GFxImageResourcePtr GetImageResource(GRenderer* renderer);
    // Only while no texture exists.
    void SetSize(int32_t newWidth, int32_t newHeight);

    // The largest side of a texture the renderer can draw into (without a renderer, the usual device's).
    static int32_t LargestTextureSide();
    static constexpr unsigned int kDefaultLargestSide = 16384;

    // The options cut at every "/" (empty tokens skipped), each into a key and a value at ":".
    static std::vector<Option> SplitOptions(std::string_view command);

protected:
    // A side the movie asked for: refused (with a log line) outside 1 to the largest texture side, and
    // ignored (with a log line) once the texture exists.
    void SetCheckedSide(int32_t& side, int32_t value, const char16_t* key);

public:
    std::string command;
    int32_t width;
    int32_t height;
    NiRenderedTexturePtr texture;
    NiPointer<NiCamera> camera;
    float renderDelay = 0.5f;
    int32_t environment = 0;
    bool dynamic = false;
    bool needsRender = false;
    bool needsParse = true;
    bool registered = false;
};
