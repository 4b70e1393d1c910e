#pragma once

#include "kynUIWidgets/KynCreateWheel.h"

#include "kynUIGfx/FxPlayStream.h"

#include <array>
#include <vector>

class FxPlaybackManager;
class KYNMannikColors;

// The character creation scene's torso wheel: the torso actor with a design movie's texture on it, every
// design in the current shirt colour, or the current design in every shirt colour. Each piece shows the play
// stream of its choice; every load redraws the streams for the display. It spins, walks, rests and dances as
// the legs wheel does, each piece resting in one of two rest sequences. The player the streams are kept by
// may be null (no playback manager: no designs, and the style display holds one choice).
class KynTorsoCreateWheel : public KynCreateWheel
{
public:
    explicit KynTorsoCreateWheel(int32_t slotCount, KYNInterfaceTable* table = nullptr,
                                 const KYNMannikColors* colours = nullptr, FxPlaybackManager* player = nullptr);
    ~KynTorsoCreateWheel() override;

    void PlayEnterAnimation(int32_t piece) override;
    void ChooseIdleVariant() override;
    void ReturnPieceToRest(int32_t piece) override;
    std::u16string GetWheelChoiceKFMPath() override;
    bool HasIdleAnimations() override { return true; }
    bool HasPieceIdleAnimations() override { return true; }
    std::string GetPositionIdleSequence(int32_t position) override;
    void ApplyChoiceToPiece(int32_t piece, int32_t choice, int32_t ignored) override;
    void SetPieceStyle(int32_t piece, int32_t choice) override;
    void PlayPieceIdle(int32_t piece) override;
    void OnPieceLoaded(int32_t piece, int32_t tag) override;
    void InitChoiceCount() override;
    void LoadColorChoices() override;
    void LoadStyleChoices() override;
    void SetCurrentChoice(int32_t colourIndex, int32_t styleIndex) override;
    void SetSecondaryChoice(int32_t index) override;
    bool HasFrontPiece() override { return true; }
    virtual std::string ChooseRestSequence();

    std::u16string GetDecalPathFromID(int32_t id);
    const std::vector<FxPlayStreamPtr>& GetPlayStreams() const { return mPlayStreams; }
    const std::string& GetPieceRestSequence(int32_t piece) const { return mRestSequences.at(piece); }

private:
    const KYNMannikColors& Colours() const;
    void ChooseRestSequences();
    void UpdatePlayStreamsForStyles();
    void UpdatePlayStreamsForColors();
    // Redraws stream k with a shirt colour and a design.
    void DrawStream(FxPlayStream& stream, int32_t shirtColourID, int32_t designID);

    std::vector<FxPlayStreamPtr> mPlayStreams;
    int32_t mSecondaryChoice = 0;
    std::array<std::string, kMaxSlots> mRestSequences;
    const KYNMannikColors* mColours;
    FxPlaybackManager* mPlayer;
};
