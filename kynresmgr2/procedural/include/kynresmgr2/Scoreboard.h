#pragma once

#include "kynresmgr2/ProceduralGeometry.h"

#include "platform/engine/NiColorA.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An in-world number display of a component's object: one digit model per decimal digit, each a pattern of
// lit cells on a dark background, shown through the services it is given.
class Scoreboard : public ProceduralGeometry
{
public:
    static constexpr int32_t kRows = 20;
    static constexpr int32_t kColumns = 16;
    static constexpr float kCellSize = 0.25f;
    // The gap between two digits, in cells.
    static constexpr int32_t kDigitGap = 2;
    using Pattern = std::array<std::string, kRows>;

    enum Alignment : int32_t
    {
        ALIGN_START = 0,
        ALIGN_CENTER = 1,
        ALIGN_END = 2,
    };

    explicit Scoreboard(ProceduralServices* pkServices = nullptr);

    // Builds iDigits digit models laid out by the alignments (horizontally left, centred or right of the
    // node; vertically from the node up, centred on it or down from it), showing the value; with the
    // render flag set the scoreboard is handed to rendering. A second start-up builds the digits anew.
    void Startup(int32_t iRender, int32_t iDigits, int32_t iHorizontal, int32_t iVertical);
    // Shows the value, one decimal digit per model, lowest digit first; digits past the models are not
    // shown, and a negative value shows its magnitude.
    void UpdateDigits();
    // Takes the scoreboard off the render list.
    void Shutdown();

    int32_t GetValue() const { return m_iValue; }
    void SetValue(int32_t iValue) { m_iValue = iValue; }
    // The digit each model shows, lowest digit first.
    const std::vector<int32_t>& GetShownDigits() const { return m_kShown; }

    // The cells of a digit, top row first: "X" is lit.
    static const Pattern& DigitPattern(int32_t iDigit);
    static const NiColorA& LitColor();
    static const NiColorA& BackgroundColor();

private:
    // The digit model of one place, rebuilt for the digit it shows.
    void BuildDigit(size_t uiPlace, int32_t iDigit);

    int32_t m_iValue = 0;
    int32_t m_iHorizontal = ALIGN_CENTER;
    int32_t m_iVertical = ALIGN_START;
    std::vector<int32_t> m_kShown;
};

using ScoreboardPtr = NiPointer<Scoreboard>;
