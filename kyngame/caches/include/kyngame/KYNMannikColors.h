#pragma once

#include "kyngame/GameDataReader.h"

#include <array>
#include <cstdint>
#include <vector>

// The choices an avatar is put together from: brick colours with the body parts and character kinds that may
// wear them, the decals character creation offers, and the lists offered to female and male characters. Read
// once and kept for the life of the process.
class KYNMannikColors
{
public:
    struct Colour
    {
        float red = 1.0f;
        float green = 1.0f;
        float blue = 1.0f;
    };
    struct ColourSet
    {
        std::vector<int32_t> colourIDs;
        std::vector<int32_t> paletteIDs;
        std::vector<Colour> colours;
    };
    struct DecalRecord
    {
        int32_t rowsRead = 0;
        int32_t validRows = 0;
        std::vector<int32_t> ids;
    };
    enum DecalTable
    {
        kTorsoTable,
        kEyeTable,
        kEyeBrowTable,
        kMouthTable,
        kDecalTableCount
    };

    static constexpr int32_t kCharacterKinds = 3;
    static constexpr int32_t kBodyParts = 4;
    static constexpr int32_t kDecalKinds = 4;
    static constexpr int32_t kCategories = 8;
    static constexpr int32_t kListsPerCategory = 3; // shared, female, male
    static constexpr int32_t kUnknownPaletteID = 10;

    static KYNMannikColors& Instance();
    // Reads every table at once; the process's instance reads the process's game data.
    explicit KYNMannikColors(const GameDataReader& reader);

    Colour GetColorByID(int32_t colourID) const;
    Colour GetColorByPaletteID(int32_t paletteID) const;
    int32_t GetPaletteIDByColorID(int32_t colourID) const;
    bool IsColorValid(int32_t characterKind, int32_t bodyPart, int32_t colourID) const;
    int32_t GetColorIndex(int32_t colourID, int32_t bodyPart) const;
    // The palette id at a position of a character kind's colours for a body part (1 torso, 2 legs, 3 hair);
    // 1 past the end. Callers refuse a negative position themselves.
    int32_t GetPaletteIDAt(int32_t characterKind, int32_t bodyPart, int32_t position) const;
    int32_t GetDecalIndex(int32_t decalID, int32_t decalKind) const;

    // Out-of-range indexes answer an empty set, record or list.
    const ColourSet& GetColourSet(int32_t characterKind, int32_t bodyPart) const;
    const DecalRecord& GetDecalRecord(DecalTable table) const;
    const std::vector<int32_t>& GetChoiceList(int32_t category, int32_t list) const;

private:
    bool PopulateColorVectorsFromDB();
    void AddColour(int32_t paletteID, int32_t validTypes, int32_t validCharacters, const Colour& colour,
                   int32_t colourID);
    bool PopulateDecalArraysFromDB(const char16_t* table, DecalRecord& record);
    void PopulateGenderArraysFromDB(const char16_t* table, int32_t category, int32_t decalKind);
    void AppendToAllLists(int32_t category, const ColourSet& set);
    const ColourSet& AllColours() const { return mGrid[2][0]; }

    const GameDataReader mReader;
    std::array<std::array<ColourSet, kBodyParts>, kCharacterKinds> mGrid;
    std::array<DecalRecord, kDecalTableCount> mDecals;
    std::array<const std::vector<int32_t>*, kDecalKinds> mDecalIndex{};
    std::array<std::array<std::vector<int32_t>, kListsPerCategory>, kCategories> mChoices;
};
