#pragma once

#include "kynUIWidgets/KynCreateWheel.h"

#include <array>

class KYNMannikColors;

// The character creation scene's hair wheel: the eleven hair styles (style 0 is bald) from a cache of actors
// loaded once at construction and shown without further loads, or the current style in every hair colour
// (seven copies of its actor). While it is open it tells the movie whether the selected style is bald.
class KynHairCreateWheel : public KynCreateWheel
{
public:
    static constexpr int32_t kStyles = 11;

    explicit KynHairCreateWheel(int32_t slotCount, KYNInterfaceTable* table = nullptr,
                                const KYNMannikColors* colours = nullptr);
    ~KynHairCreateWheel() override;

    void PlayEnterAnimation(int32_t piece) override;
    void LoadWheelChoiceKFM(const std::u16string& path, int32_t piece, int32_t tag) override;
    std::u16string GetWheelChoiceKFMPath() override;
    void ApplyChoiceToPiece(int32_t piece, int32_t colourChoice, int32_t style) override;
    void SetPieceStyle(int32_t piece, int32_t style) override;
    void InitChoiceCount() override;
    void ResetWheel() override;
    void LoadStyleChoices() override;
    void SetCurrentChoice(int32_t colourIndex, int32_t styleIndex) override;
    bool HasFrontPiece() override;
    void SetReportBaldState(bool report) override;
    virtual void OnHairPieceLoaded(int32_t piece, int32_t tag);

    void PreloadWheelChoiceKFM(const std::u16string& path, int32_t style, int32_t tag);
    // The completion of the style cache's and the pieces' requests, told apart by their handles.
    static void OnHairResourceLoaded(ResMgrRequestResourceMsg* request);

    bool IsPreloading() const { return mPreloading; }
    NiActorManager* GetStyleActor(int32_t style) const;

private:
    const KYNMannikColors& Colours() const;
    void Freeze(NiActorManager* actor);
    void HairResourceLoaded(const ResMgrRequestResourceMsg& request);

    std::array<NiActorManagerPtr, kStyles> mStyleActors;
    std::array<int32_t, kStyles> mStyleRequests;
    bool mPreloading = false;
    // Which styles the resource manager has answered, loaded or not.
    std::array<bool, kStyles> mStyleAnswered{};
    const KYNMannikColors* mColours;
};
