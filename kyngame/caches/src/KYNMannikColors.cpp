/*
 * Loads colours and decals from the game database once and then translates between their IDs,
 * palette IDs and list positions. The constructor does all the reading: colours go into a grid by
 * character kind and body part, decal IDs into one record per table, and from both it builds
 * choice lists by category. The order of its steps matters, since the choice lists copy from the
 * grid and turn decal IDs into positions within the records. The lookups are linear searches that
 * answer an unknown key with a fallback value instead of an error.
 */
#include "kyngame/KYNMannikColors.h"

#include "database/KYNDBRowAccessors.h"

#include <algorithm>

namespace
{

// The body parts that a "validTypes" value allows, in the order they are filled; 0 ends a list.
const std::array<std::array<int32_t, 3>, 16> kPartsOfType = {{
    {0, 0, 0}, // 0 never reaches here
    {0, 0, 0}, // 1: the list of all colours only
    {1, 0, 0},
    {2, 0, 0},
    {3, 0, 0},
    {1, 0, 0},
    {2, 0, 0},
    {3, 0, 0},
    {1, 2, 0},
    {1, 3, 0},
    {2, 3, 0},
    {1, 2, 0},
    {1, 3, 0},
    {1, 2, 3},
    {1, 2, 3},
    {0, 0, 0}, // 15: the list of all colours only
}};

// Positions of the one-gender lists within a category of mChoices; list 0 is for entries that fit
// both.
constexpr int32_t kFemaleList = 1;
constexpr int32_t kMaleList = 2;

// Gives list.size() for a missing value, which callers use as their not-found mark, and the first
// position when the value occurs more than once.
template <typename T> int32_t PositionOf(const std::vector<T>& list, const T& value)
{
    return static_cast<int32_t>(std::find(list.begin(), list.end(), value) - list.begin());
}

} // namespace

KYNMannikColors& KYNMannikColors::Instance()
{
    // Built at the first call, which therefore carries all the database reads; later changes to
    // the tables are not picked up.
    static KYNMannikColors colours{GameDataReader()};
    return colours;
}

KYNMannikColors::KYNMannikColors(const GameDataReader& reader) : mReader(reader)
{
    // The colours come first because the AppendToAllLists calls below copy from the grid that this
    // fills.
    PopulateColorVectorsFromDB();
    PopulateDecalArraysFromDB(u"MannikDecals_Eyes", mDecals[kEyeTable]);
    PopulateDecalArraysFromDB(u"MannikDecals_EyeBrows", mDecals[kEyeBrowTable]);
    PopulateDecalArraysFromDB(u"MannikDecals_Mouths", mDecals[kMouthTable]);
    PopulateDecalArraysFromDB(u"MannikDecals_Torsos", mDecals[kTorsoTable]);
    // Decal kinds run torsos 0, eyebrows 1, eyes 2, mouths 3, which is not the loading order
    // above. The entries point into this object's own mDecals, so a memberwise copy would still
    // look into the source object.
    mDecalIndex = {&mDecals[kTorsoTable].ids, &mDecals[kEyeBrowTable].ids, &mDecals[kEyeTable].ids,
                   &mDecals[kMouthTable].ids};

    // The two numbers are the category to fill and the decal kind to search, and the kind must
    // belong to the same table. Eyebrows, for example, fill category 5 with positions from kind 1.
    PopulateGenderArraysFromDB(u"MannikDecals_Torsos", 0, 0);
    AppendToAllLists(1, mGrid[1][1]);
    // In this category list 0 repeats the numbers that the other two lists share. The decal
    // categories differ: there an entry for both genders stands in list 0 alone.
    mChoices[2][0] = {1, 6, 8};
    mChoices[2][kMaleList] = {0, 1, 2, 4, 6, 7, 8};
    mChoices[2][kFemaleList] = {1, 3, 5, 6, 8, 9, 10};
    AppendToAllLists(3, mGrid[1][3]);
    AppendToAllLists(4, mGrid[1][2]);
    PopulateGenderArraysFromDB(u"MannikDecals_EyeBrows", 5, 1);
    PopulateGenderArraysFromDB(u"MannikDecals_Eyes", 6, 2);
    PopulateGenderArraysFromDB(u"MannikDecals_Mouths", 7, 3);
}

bool KYNMannikColors::PopulateColorVectorsFromDB()
{
    TMapMappedObjects rows;
    mReader.ReadRows(u"BrickColors", u"", GameDataReader::kNoKey, rows);
    for (const auto& row : rows)
    {
        const TMapTableColumns* columns = row.second.get();
        int32_t validTypes = 0;
        int32_t validCharacters = 0;
        int32_t colourID = -1;
        int32_t paletteID = -1;
        Colour colour{0.0f, 0.0f, 0.0f};
        GetDBValueInt32(columns, u"BrickColors", u"validTypes", validTypes);
        GetDBValueInt32(columns, u"BrickColors", u"validCharacters", validCharacters);
        GetDBValueInt32(columns, u"BrickColors", u"id", colourID);
        GetDBValueInt32(columns, u"BrickColors", u"brikpaletteid", paletteID);
        GetDBValueFloat(columns, u"BrickColors", u"red", colour.red);
        GetDBValueFloat(columns, u"BrickColors", u"green", colour.green);
        GetDBValueFloat(columns, u"BrickColors", u"blue", colour.blue);
        // The range 1 to 15 keeps validTypes a legal index into kPartsOfType. One rejected row
        // ends the read: colours already added stay, and the rows after it are not added. A
        // validCharacters below 1 passes, but AddColour then puts the colour into the full list
        // only.
        if (validTypes < 1 || validTypes > 15 || validCharacters > 3 || colourID == -1 || paletteID == -1)
        {
            return false;
        }
        AddColour(paletteID, validTypes, validCharacters, colour, colourID);
    }
    return true;
}

void KYNMannikColors::AddColour(int32_t paletteID, int32_t validTypes, int32_t validCharacters,
                                const Colour& colour, int32_t colourID)
{
    // The three vectors must grow together, because the lookups find a position in one of them and
    // use it in another.
    auto append = [&](ColourSet& set)
    {
        set.colourIDs.push_back(colourID);
        set.paletteIDs.push_back(paletteID);
        set.colours.push_back(colour);
    };
    // Cell [2][0] takes the colour whatever its parts are. With validTypes 9 and validCharacters
    // 3, the parts are 1 and 3 and the character kind is 1, so the colour also goes into
    // mGrid[1][1] and mGrid[1][3].
    append(mGrid[2][0]);
    for (int32_t part : kPartsOfType[static_cast<size_t>(validTypes)])
    {
        if (part == 0)
        {
            break;
        }
        if (validCharacters == 1 || validCharacters == 2)
        {
            append(mGrid[0][static_cast<size_t>(part)]);
        }
        if (validCharacters == 1 || validCharacters == 3)
        {
            append(mGrid[1][static_cast<size_t>(part)]);
        }
    }
}

bool KYNMannikColors::PopulateDecalArraysFromDB(const char16_t* table, DecalRecord& record)
{
    TMapMappedObjects rows;
    mReader.ReadRows(table, u"", GameDataReader::kNoKey, rows);
    for (const auto& row : rows)
    {
        ++record.rowsRead;
        bool valid = false;
        GetDBValueBool(row.second.get(), table, u"CharacterCreateValid", valid);
        int32_t id = -1;
        // A row that is allowed but has no usable ID still counts in rowsRead, though not in
        // validRows.
        if (valid && GetDBValueInt32(row.second.get(), table, u"ID", id) && id != -1)
        {
            record.ids.push_back(id);
            ++record.validRows;
        }
    }
    return record.rowsRead >= 1 && record.validRows >= 1;
}

void KYNMannikColors::PopulateGenderArraysFromDB(const char16_t* table, int32_t category, int32_t decalKind)
{
    TMapMappedObjects rows;
    mReader.ReadRows(table, u"", GameDataReader::kNoKey, rows);
    auto& lists = mChoices[static_cast<size_t>(category)];
    for (const auto& row : rows)
    {
        bool valid = false;
        bool male = false;
        bool female = false;
        int32_t id = -1;
        GetDBValueBool(row.second.get(), table, u"CharacterCreateValid", valid);
        if (!valid)
        {
            continue;
        }
        GetDBValueBool(row.second.get(), table, u"male", male);
        GetDBValueBool(row.second.get(), table, u"female", female);
        GetDBValueInt32(row.second.get(), table, u"ID", id);
        // The lists hold positions within the decal record, not IDs, so PopulateDecalArraysFromDB
        // must have filled that record before.
        const int32_t position = GetDecalIndex(id, decalKind);
        // A row for both genders goes into list 0 alone, and a row with neither flag into no list.
        if (male && female)
        {
            lists[0].push_back(position);
        }
        else if (female)
        {
            lists[kFemaleList].push_back(position);
        }
        else if (male)
        {
            lists[kMaleList].push_back(position);
        }
    }
}

// Colours are stored by ID, unlike the decal categories, and each list of the category receives
// the same ones.
void KYNMannikColors::AppendToAllLists(int32_t category, const ColourSet& set)
{
    for (auto& list : mChoices[static_cast<size_t>(category)])
    {
        list.insert(list.end(), set.colourIDs.begin(), set.colourIDs.end());
    }
}

KYNMannikColors::Colour KYNMannikColors::GetColorByID(int32_t colourID) const
{
    // A missing ID gives the length of the list, which the bound check turns into a default
    // Colour.
    const size_t at = static_cast<size_t>(PositionOf(AllColours().colourIDs, colourID));
    return at < AllColours().colours.size() ? AllColours().colours[at] : Colour{};
}

KYNMannikColors::Colour KYNMannikColors::GetColorByPaletteID(int32_t paletteID) const
{
    const size_t at = static_cast<size_t>(PositionOf(AllColours().paletteIDs, paletteID));
    return at < AllColours().colours.size() ? AllColours().colours[at] : Colour{};
}

int32_t KYNMannikColors::GetPaletteIDByColorID(int32_t colourID) const
{
    const size_t at = static_cast<size_t>(PositionOf(AllColours().colourIDs, colourID));
    return at < AllColours().paletteIDs.size() ? AllColours().paletteIDs[at] : kUnknownPaletteID;
}

bool KYNMannikColors::IsColorValid(int32_t characterKind, int32_t bodyPart, int32_t colourID) const
{
    const std::vector<int32_t>& ids = GetColourSet(characterKind, bodyPart).colourIDs;
    return std::find(ids.begin(), ids.end(), colourID) != ids.end();
}

int32_t KYNMannikColors::GetColorIndex(int32_t colourID, int32_t bodyPart) const
{
    // Looks only at the colours of character kind 1. A colour outside the set gives the set's
    // size: among 20 colours, the answer 20 means not found.
    return PositionOf(GetColourSet(1, bodyPart).colourIDs, colourID);
}

int32_t KYNMannikColors::GetPaletteIDAt(int32_t characterKind, int32_t bodyPart, int32_t position) const
{
    const std::vector<int32_t>& palette = GetColourSet(characterKind, bodyPart).paletteIDs;
    // A position outside the list gives palette ID 1, and so does an unknown kind or body part,
    // whose set is empty.
    return position >= 0 && static_cast<size_t>(position) < palette.size()
               ? palette[static_cast<size_t>(position)]
               : 1;
}

int32_t KYNMannikColors::GetDecalIndex(int32_t decalID, int32_t decalKind) const
{
    if (decalKind < 0 || decalKind >= kDecalKinds)
    {
        return 0;
    }
    const std::vector<int32_t>& ids = *mDecalIndex[static_cast<size_t>(decalKind)];
    const int32_t at = PositionOf(ids, decalID);
    // An unknown decal gives 0, the same answer as the first decal of the list, so callers cannot
    // tell the two apart.
    return at < static_cast<int32_t>(ids.size()) ? at : 0;
}

const KYNMannikColors::ColourSet& KYNMannikColors::GetColourSet(int32_t characterKind, int32_t bodyPart) const
{
    static const ColourSet kNone;
    // Tested before the casts, since a negative number would turn into a huge index.
    if (characterKind < 0 || characterKind >= kCharacterKinds || bodyPart < 0 || bodyPart >= kBodyParts)
    {
        return kNone;
    }
    return mGrid[static_cast<size_t>(characterKind)][static_cast<size_t>(bodyPart)];
}

const KYNMannikColors::DecalRecord& KYNMannikColors::GetDecalRecord(DecalTable table) const
{
    static const DecalRecord kNone;
    return table >= 0 && table < kDecalTableCount ? mDecals[static_cast<size_t>(table)] : kNone;
}

const std::vector<int32_t>& KYNMannikColors::GetChoiceList(int32_t category, int32_t list) const
{
    static const std::vector<int32_t> kNone;
    if (category < 0 || category >= kCategories || list < 0 || list >= kListsPerCategory)
    {
        return kNone;
    }
    return mChoices[static_cast<size_t>(category)][static_cast<size_t>(list)];
}
