#pragma once

#include <cstdint>
#include <string>

// One "TamingBuildPuzzles" row: the model a pet-taming build asks for and its limits.
struct TamingPuzzleRecord
{
    int32_t PuzzleModelZim = -1;
    int32_t NPCZim = -1;
    std::u16string ValidPiecesQBX;
    std::u16string InvalidPiecesQBX;
    std::u16string FullModelQBX;
    int32_t Timelimit = 30;
    int32_t NumValidPieces = 2;
    int32_t TotalNumPieces = 2;
    int32_t imagCostPerBuild = 1;
};
