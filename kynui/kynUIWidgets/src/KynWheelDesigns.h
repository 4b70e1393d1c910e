#pragma once

#include "kynUIGfx/FxPlayStream.h"
#include "kyngame/KYNMannikColors.h"

#include <cstdint>
#include <string>
#include <vector>

class KYNInterfaceTable;

// What the part wheels read of the game data and how they reach their design movies.
namespace KynWheelDesigns
{
// The colour group every wheel offers, and the colour lists' body parts.
constexpr int32_t kColourGroup = 1;
constexpr int32_t kTorsoPart = 1;
constexpr int32_t kLegsPart = 2;
constexpr int32_t kHairPart = 3;
// The colour id read beyond a list's end.
constexpr int32_t kUnknownColour = 10;

struct DesignRow
{
    int32_t id = -1;
    std::u16string path;
    bool valid = false;
};

// Every row of a design table, in the order the data query returns them.
std::vector<DesignRow> ReadDesignRows(KYNInterfaceTable& table, const char16_t* designTable);
// One play stream per usable row (a path, valid): the movie loaded as a texture stream with its extension
// resolved, its texture made and the function called with the row's path. None without a playback manager.
std::vector<FxPlayStreamPtr> LoadDesignStreams(KYNInterfaceTable& table, bool havePlayer, const char* movie,
                                               const char* function, const char16_t* designTable,
                                               bool bothAntialias);
// Calls a movie function of the stream with one text argument.
void InvokeText(FxPlayStream* stream, const char* function, const std::string& text);
// The colour id at an index of a colour list of the wheels' group; 10 beyond its end.
int32_t ColourIDAt(const KYNMannikColors& colours, int32_t part, int32_t index);
int32_t ColourCount(const KYNMannikColors& colours, int32_t part);
} // namespace KynWheelDesigns
