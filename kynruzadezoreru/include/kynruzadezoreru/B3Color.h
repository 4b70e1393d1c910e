#pragma once

#include <cstdint>
#include <map>
#include <memory>

class KYNInterfaceTable;

// The one table between the brick library's colour ids (brikpaletteid) and the game's colour ids (the row id
// of BrickColors), with the colour of each; built on the first colour question and kept until the build-mode
// interface shuts down.
class B3Color
{
public:
    struct Colour
    {
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        float alpha = 1.0f;
    };

    // Builds the process's table from the game data's BrickColors, in the order the rows are answered; the
    // first row of a key wins in each map.
    static B3Color& Create(KYNInterfaceTable& table);
    // Null until Create.
    static B3Color* Get();
    static void Destroy();

    // -1 (and a log line) when missing.
    int32_t getBrikColorForGameColor(int32_t gameColorID) const;
    int32_t getGameColorForBrikColor(int32_t brikColorID) const;
    // A missing colour is logged and leaves the outputs as they were.
    void getRGBA(int32_t brikColorID, float& red, float& green, float& blue, float& alpha) const;
    void getRGBAForGameColor(int32_t gameColorID, float& red, float& green, float& blue, float& alpha) const;

private:
    std::map<int32_t, Colour> mColours;
    std::map<int32_t, int32_t> mGameToBrik;
    std::map<int32_t, int32_t> mBrikToGame;
};
