#pragma once

#include "kynUIWidgets/KynCreateWheel.h"

#include <array>

class KYNMannikColors;

// The character creation scene's legs wheel: the legs actor in every leg colour. Its pieces strafe or flop
// while the wheel spins, walk while it turns to a picked piece, rest in their idle and dance when the wheel
// has been left alone.
class KynLegsCreateWheel : public KynCreateWheel
{
public:
    explicit KynLegsCreateWheel(int32_t slotCount, KYNInterfaceTable* table = nullptr,
                                const KYNMannikColors* colours = nullptr);

    void PlayEnterAnimation(int32_t piece) override;
    void ChooseIdleVariant() override;
    void SetIdleLoopTarget() override;
    std::string GetWheelIdleSequence() override;
    std::u16string GetWheelChoiceKFMPath() override;
    bool HasIdleAnimations() override { return true; }
    bool HasPieceIdleAnimations() override { return true; }
    void ApplyChoiceToPiece(int32_t piece, int32_t colourChoice, int32_t style) override;
    void PlayPieceIdle(int32_t piece) override;
    void OnPieceLoaded(int32_t piece, int32_t tag) override;
    void InitChoiceCount() override;
    void LoadColorChoices() override;
    void LoadStyleChoices() override;
    void SetCurrentChoice(int32_t colourIndex, int32_t styleIndex) override;

    static const std::array<const char*, 6>& IdleDances();

private:
    const KYNMannikColors& Colours() const;

    std::array<const char*, 6> mIdleDances;
    const KYNMannikColors* mColours;
};
