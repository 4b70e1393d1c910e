#pragma once

#include "kynUIGfx/FxPlayStream.h"

#include "kynutil/GFxValue.h"
#include "platform/engine/NiRenderedTexture.h"
#include "platform/system/SystemClock.h"

#include <cstdint>
#include <string>
#include <vector>

// A play stream without a movie view that records what its owner does with it: the textures it is asked to
// draw into (each a texture of its own, so a case can tell them apart), the functions invoked with their
// argument trees, the renders (forced or only when changed), the advances and the play state. The UI's
// recording interface hands it out as the answer of UILoadScene.
class RecordingPlayStream : public FxPlayStream
{
public:
    struct Invocation
    {
        std::string path;
        std::vector<GFxValue> args;
    };
    struct TextureRequest
    {
        int32_t width = 0;
        int32_t height = 0;
        NiRenderedTexture* texture = nullptr;
    };

    // withMovie false: a scene that came back without its movie.
    RecordingPlayStream(const char* name, int32_t width, int32_t height, bool withMovie = true)
        : FxPlayStream(name, Info(width, height), SystemClock::Default()), mWithMovie(withMovie)
    {
    }

    bool HasMovie() const override { return mWithMovie; }
    bool SetRenderTexture(int32_t width, int32_t height, bool, bool) override
    {
        mTexture =
            NiRenderedTexture::Create(static_cast<unsigned int>(width), static_cast<unsigned int>(height));
        textures.push_back({width, height, mTexture});
        return mTexture != nullptr;
    }
    using FxPlayStream::ShareRenderTexture;
    bool ShareRenderTexture(FxPlayStream& other, int32_t, int32_t, int32_t width, int32_t height, bool,
                            bool) override
    {
        mTexture = other.GetRenderTexture();
        shares.push_back({width, height, mTexture});
        return mTexture != nullptr;
    }
    NiRenderedTexture* GetRenderTexture() const override { return mTexture; }
    bool Advance(int64_t now) override
    {
        advances.push_back(now);
        return true;
    }
    bool AdvanceMovie(float seconds) override
    {
        movieAdvances.push_back(seconds);
        return true;
    }
    void Render(bool onlyIfNeeded, bool) override { (onlyIfNeeded ? ifChangedRenders : forcedRenders)++; }
    bool Invoke(const char* path, const GFxValue* args, unsigned int argCount, GFxValue* = nullptr) override
    {
        invocations.push_back({path, std::vector<GFxValue>(args, args + argCount)});
        return true;
    }
    void SetPlayState(PlayState state) override
    {
        FxPlayStream::SetPlayState(state);
        playStates.push_back(state);
    }

    std::vector<TextureRequest> textures;
    // The textures of other streams it is asked to draw into, with the area it draws.
    std::vector<TextureRequest> shares;
    std::vector<Invocation> invocations;
    std::vector<int64_t> advances;
    std::vector<float> movieAdvances;
    std::vector<PlayState> playStates;
    int forcedRenders = 0;
    int ifChangedRenders = 0;

private:
    static GFxMovieInfo Info(int32_t width, int32_t height)
    {
        GFxMovieInfo info;
        info.width = width;
        info.height = height;
        info.frameRate = 30.0f;
        return info;
    }

    bool mWithMovie;
    NiRenderedTexturePtr mTexture;
};
using RecordingPlayStreamPtr = NiPointer<RecordingPlayStream>;
