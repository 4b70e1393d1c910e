#pragma once

#include "kynUIWidgets/KynCreateWheel.h"

#include "kynUIGfx/FxPlayStream.h"

#include <vector>

class FxPlaybackManager;
class KYNMannikColors;
class NiTexture;

// The face create scene's wheels of face designs: every piece is the same face actor, and each shows one
// design on its decal node through a play stream, one stream per usable row of the wheel's design table.
// The outer pieces stay half transparent, a drag turns gently and a release settles in the drag's
// direction. The player the streams are kept by may be null (no playback manager: no designs).
class KynFaceCreateWheel : public KynCreateWheel
{
public:
    ~KynFaceCreateWheel() override;

    void PlayEnterAnimation(int32_t piece) override;
    void LoadWheelChoiceKFM(const std::u16string& path, int32_t piece, int32_t tag) override;
    std::u16string GetWheelChoiceKFMPath() override;
    void RotateWheelUnderMouse(float ignored, float movement) override;
    bool ShouldSnapNow() override;
    int32_t GetSettleDirection() override;
    void SetPieceStyle(int32_t piece, int32_t choice) override;
    void OnPieceLoaded(int32_t piece, int32_t tag) override;
    void InitChoiceCount() override;
    void ContinuePendingExit() override;
    float GetSnapBackFraction() override;
    void FadePiece(int32_t piece) override;
    void LoadColorChoices() override;
    void LoadStyleChoices() override;
    void SetCurrentChoice(int32_t colourIndex, int32_t styleIndex) override;
    virtual std::string GetDecalNodeName();
    virtual NiTexture* GetDecalTextureSource(int32_t choice);

    const std::vector<FxPlayStreamPtr>& GetPlayStreams() const { return mPlayStreams; }

protected:
    KynFaceCreateWheel(int32_t slotCount, KYNInterfaceTable* table, const KYNMannikColors* colours,
                       FxPlaybackManager* player);
    void InitializePlayStreams(const char* movie, const char* function, const char16_t* designTable);
    // The face wheels' request: render pass 26, the resource manager's own handling as given.
    void RequestFacePiece(const std::u16string& path, int32_t piece, bool resourceManagerHandling);
    const KYNMannikColors& Colours() const;

    std::vector<FxPlayStreamPtr> mPlayStreams;

private:
    const KYNMannikColors* mColours;
    FxPlaybackManager* mPlayer;
};

class KynEyebrowsCreateWheel : public KynFaceCreateWheel
{
public:
    explicit KynEyebrowsCreateWheel(int32_t slotCount, KYNInterfaceTable* table = nullptr,
                                    const KYNMannikColors* colours = nullptr, FxPlaybackManager* player = nullptr);
    void LoadWheelChoiceKFM(const std::u16string& path, int32_t piece, int32_t tag) override;
    std::u16string GetWheelChoiceKFMPath() override;
    void InitChoiceCount() override;
    std::string GetDecalNodeName() override;
};

class KynEyesCreateWheel : public KynFaceCreateWheel
{
public:
    explicit KynEyesCreateWheel(int32_t slotCount, KYNInterfaceTable* table = nullptr,
                                const KYNMannikColors* colours = nullptr, FxPlaybackManager* player = nullptr);
    void LoadWheelChoiceKFM(const std::u16string& path, int32_t piece, int32_t tag) override;
    std::u16string GetWheelChoiceKFMPath() override;
    void InitChoiceCount() override;
    std::string GetDecalNodeName() override;
};

class KynMouthCreateWheel : public KynFaceCreateWheel
{
public:
    explicit KynMouthCreateWheel(int32_t slotCount, KYNInterfaceTable* table = nullptr,
                                 const KYNMannikColors* colours = nullptr, FxPlaybackManager* player = nullptr);
    void LoadWheelChoiceKFM(const std::u16string& path, int32_t piece, int32_t tag) override;
    std::u16string GetWheelChoiceKFMPath() override;
    void InitChoiceCount() override;
    std::string GetDecalNodeName() override;
};
