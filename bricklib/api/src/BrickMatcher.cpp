/*
 * Ranks candidate bricks by how closely they resemble a target brick of the same design.
 * FindMultiSubstitutions runs FindSubstitutions once per brick, which in turn runs Compare on each
 * candidate with a fresh BrickDistance. Compare pairs parts by design ID and adds up their
 * differences, and the ordering of BrickDistance then sorts the candidates nearest first.
 */
#include "bricklib/BrickMatcher.h"

#include "bricklib/AbstractBrick.h"
#include "bricklib/AbstractPart.h"
#include "bricklib/BasicMap.h"
#include "bricklib/BrickDatabase.h"

#include <map>

namespace BRIK
{
namespace
{

// The colour a material shows: the table's diffuse colour, opaque white for an id the table does not know.
Color ColourOf(const BrickDatabase* database, uint32_t material)
{
    MaterialDescription record;
    // Set before the lookup, so that a null database also yields opaque white.
    record.diffuse = record.ambient = record.specular = record.emissive = Color(1.0f, 1.0f, 1.0f, 1.0f);
    if (database)
        database->GetMaterial(material, record);
    return record.diffuse;
}

} // namespace

bool BrickMatcher::BrickDistance::operator<(const BrickDistance& other) const
{
    // Decoration outranks transparency, which outranks colour: 0 decoration and 1 transparency
    // differences sort before 1 and 0, whatever the colours.
    if (decorationDifferences != other.decorationDifferences)
        return decorationDifferences < other.decorationDifferences;
    if (transparencyDifferences != other.transparencyDifferences)
        return transparencyDifferences < other.transparencyDifferences;
    return colourDistance < other.colourDistance;
}

// Adds to distance without resetting it, so each pair of bricks needs a new one.
int32_t BrickMatcher::Compare(AbstractBrick& candidate, AbstractBrick& target, BrickDistance& distance) const
{
    if (candidate.GetDesignID() != target.GetDesignID())
        return kOtherDesign;
    BasicArray<AbstractPart*> unmatched;
    for (uint32_t i = 0; i < candidate.GetNumberOfParts(); ++i)
        unmatched.push_back(candidate.GetPart(i));
    for (uint32_t i = 0; i < target.GetNumberOfParts(); ++i)
    {
        AbstractPart* wanted = target.GetPart(i);
        // Takes the first unpaired part of the wanted design, not the closest in colour, so part
        // order decides between parts of equal design.
        auto match = unmatched.begin();
        while (match != unmatched.end() && (*match)->GetDesignID() != wanted->GetDesignID())
            ++match;
        if (match == unmatched.end())
            continue;
        AbstractPart* offered = *match;
        const uint32_t surfaces = wanted->GetNumberOfSurfaces();
        for (uint32_t s = 0; s < surfaces; ++s)
        {
            const Color a = ColourOf(database, offered->GetMaterial(s));
            const Color b = ColourOf(database, wanted->GetMaterial(s));
            // Counts only which side of 1 the alpha is on: 0.5 against 1 is one difference, 0.3
            // against 0.5 is none.
            if ((a.alpha < 1.0f) != (b.alpha < 1.0f))
                ++distance.transparencyDifferences;
            const float red = a.red - b.red;
            const float green = a.green - b.green;
            const float blue = a.blue - b.blue;
            // A sum of squares over the surfaces; a root would not change the order. Red 1 against
            // 0.5 adds 0.25.
            distance.colourDistance += red * red + green * green + blue * blue;
        }
        // Surface 0 carries no decoration.
        for (uint32_t s = 1; s < surfaces; ++s)
            if (offered->GetDecoration(s) != wanted->GetDecoration(s))
                ++distance.decorationDifferences;
        unmatched.erase(match);
    }
    return distance.IsZero() ? kIdentical : kSameDesign;
}

// An identical candidate sets the return value and stays out of result; the search goes on, so the
// nearest others are still appended.
bool BrickMatcher::FindSubstitutions(AbstractBrick& target,
                                     BasicArray<RefPointer<QVBrickImplementation>>& result) const
{
    bool exact = false;
    // Equal keys keep their insertion order, which is the candidates' order.
    std::multimap<BrickDistance, QVBrickImplementation*> nearest;
    for (const RefPointer<QVBrickImplementation>& candidate : candidates)
    {
        BrickDistance distance;
        const int32_t found = Compare(*candidate, target, distance);
        if (found == kIdentical)
            exact = true;
        else if (found == kSameDesign)
            nearest.emplace(distance, candidate.Get());
    }
    for (const auto& entry : nearest)
        result.push_back(RefPointer<QVBrickImplementation>(entry.second));
    return exact;
}

bool BrickMatcher::FindMultiSubstitutions(const BasicArray<RefPointer<Brick>>& bricks,
                                          BasicArray<Substitutions>& result) const
{
    bool all = true;
    for (const RefPointer<Brick>& brick : bricks)
    {
        Substitutions row;
        // A brick with an identical candidate gets no row. One without a candidate of its design
        // gets a row with an empty list.
        if (FindSubstitutions(*brick, row.candidates))
            continue;
        all = false;
        row.brick = brick;
        result.push_back(std::move(row));
    }
    return all;
}

} // namespace BRIK
