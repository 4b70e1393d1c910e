// Reads fuzzed bytes as the editor panel's attribute text and gives it to each of the six brushes, and as a
// colour dialog's answer: whatever the text, the settings stay within their limits and the palette within its
// three slots.
#include "kynlevel/editor/AlphaBrush.h"
#include "kynlevel/editor/ColorBrush.h"
#include "kynlevel/editor/FlairBrush.h"
#include "kynlevel/editor/HeightFieldBrush.h"
#include "kynlevel/editor/SceneBrush.h"
#include "kynlevel/editor/ShadowBrush.h"
#include "platform/dialog/ColourChooser.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int32_t function = 0; function < 6; ++function)
    {
        std::unique_ptr<QMBrush> brush = MakeTerrainBrush(function, nullptr);
        brush->SetAttributes(text);
        std::string written;
        brush->GetAttributes(written);
        const float most = function == 3 ? FlairBrush::kMaxFlairSize : QMBrush::kMaxSize;
        if (!(brush->GetSize() >= QMBrush::kMinSize && brush->GetSize() <= most))
            std::abort();
        if (function == 3)
        {
            const int32_t count = static_cast<FlairBrush&>(*brush).GetSettings().count;
            if (count < 0 || count > FlairBrushSettings::kSlots)
                std::abort();
        }
    }
    ColourChooser::ParseAnswer(text);
    return 0;
}
