/*
 * Builds, at compile time, the lookup tables that say what happens when two planar point kinds or
 * two axle types meet, and which planar kinds are counted. Each pair table starts from a default
 * that lists of exceptions then override through KindTableBuilder, which mirrors each entry, so a
 * pair can be looked up in either order. The finished tables are mutable globals that the inline
 * readers index directly.
 */
#pragma once

#include "bricklib/ConnectionTypes.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace BRIK
{

// Kinds run from 0 to 29 and the last one stands for an empty cell, so a new kind needs the count
// raised and the table lists extended together.
inline constexpr uint32_t PlanarKindCount = 30;
inline constexpr uint32_t EmptyPlanarKind = 29;
inline constexpr uint32_t AxleTypeCount = 22;

// Builds a symmetric join table from lists of pairs: a default, then one value for every (row, column) of
// each list. Giving one pair two different values stops the compilation, so the lists cannot contradict.
template <uint32_t N> class KindTableBuilder
{
public:
    using Table = std::array<std::array<ConnectionResult, N>, N>;

    // Leaves the pairs unlisted, so a later list can replace this default without counting as a
    // contradiction.
    constexpr void SetAll(ConnectionResult value)
    {
        for (auto& row : m_table)
            row.fill(value);
    }

    // A default for one pair that the lists may still override.
    constexpr void SetDefault(uint32_t row, uint32_t column, ConnectionResult value)
    {
        m_table[row][column] = m_table[column][row] = value;
    }

    // Goes through Assign, so these pairs count as listed and a later Set with another value for
    // this kind is rejected.
    constexpr void SetRowAndColumn(uint32_t kind, ConnectionResult value)
    {
        for (uint32_t other = 0; other < N; ++other)
            Assign(kind, other, value);
    }

    constexpr void Set(ConnectionResult value, std::initializer_list<uint32_t> rows,
                       std::initializer_list<uint32_t> columns)
    {
        // Combines each row with each column: rows {5, 6} and columns {9, 10, 11, 12, 20} give ten
        // pairs, which Assign mirrors into twenty cells.
        for (uint32_t row : rows)
            for (uint32_t column : columns)
                Assign(row, column, value);
    }

    constexpr const Table& GetTable() const { return m_table; }

private:
    constexpr void Assign(uint32_t row, uint32_t column, ConnectionResult value)
    {
        // Reaching a throw during constant evaluation makes the expression non-constant, which is
        // what stops the build; in a run-time call it would be an ordinary exception.
        if (row >= N || column >= N)
            throw "kind outside the table";
        // Listing a pair again with the same value is accepted; only a different value is a
        // contradiction.
        if (m_listed[row][column] && m_table[row][column] != value)
            throw "one kind pair listed with two values";
        m_table[row][column] = m_table[column][row] = value;
        // Marking the mirrored cell too lets (24, 1) be recognised as the pair already listed as
        // (1, 24).
        m_listed[row][column] = m_listed[column][row] = true;
    }

    Table m_table{};
    std::array<std::array<bool, N>, N> m_listed{};
};

using PlanarKindTableType = KindTableBuilder<PlanarKindCount>::Table;
using AxleTypeTableType = KindTableBuilder<AxleTypeCount>::Table;
using CountedKindsType = std::array<bool, PlanarKindCount>;

constexpr PlanarKindTableType BuildPlanarKindTable()
{
    using enum ConnectionResult;
    KindTableBuilder<PlanarKindCount> b;
    // A pair that no list names stays Blocked, for example kind 0 on kind 0, so a forgotten pair
    // refuses to join.
    b.SetAll(Blocked);
    // An empty cell neither joins nor blocks, whatever kind lies on it.
    b.SetRowAndColumn(EmptyPlanarKind, None);

    b.Set(None, {1}, {24});
    b.Set(None, {3}, {24});
    b.Set(None, {5, 6}, {9, 10, 11, 12, 20});
    b.Set(None, {7, 8}, {9, 10, 11, 12, 18, 20});
    b.Set(None, {9, 10, 11, 12}, {13, 14, 15, 16, 17, 18, 19, 23});
    b.Set(None, {13}, {20});
    b.Set(None, {14}, {20});
    b.Set(None, {15}, {18, 20, 23});
    b.Set(None, {16}, {20, 21});
    b.Set(None, {17}, {18, 20, 23});
    b.Set(None, {18}, {18, 21, 22, 23, 24});
    b.Set(None, {19}, {21, 22, 24});
    b.Set(None, {21}, {23});
    b.Set(None, {22}, {22, 23});
    b.Set(None, {23}, {23, 24});

    b.Set(Rigid, {4}, {17});
    b.Set(Rigid, {13}, {18});
    b.Set(Rigid, {14}, {18});
    b.Set(Rigid, {25}, {27});
    b.Set(Rigid, {26}, {28});

    // Small differences in kind matter here: kind 1 pivots on kind 9, while kind 2 on kind 9 is
    // unlisted and stays Blocked.
    b.Set(Pivot, {0}, {5, 6, 7, 8, 14, 15, 17});
    b.Set(Pivot, {1}, {5, 6, 7, 8, 9, 11, 14, 15, 17});
    b.Set(Pivot, {2}, {5, 6, 7, 8, 14, 15, 16, 17});
    b.Set(Pivot, {3}, {5, 6, 7, 8, 9, 11, 14, 15, 16, 17});
    b.Set(Pivot, {5}, {18, 19});
    b.Set(Pivot, {6}, {18});
    b.Set(Pivot, {7}, {19});
    b.Set(Pivot, {11}, {20});
    b.Set(Pivot, {12}, {20});
    b.Set(Pivot, {20}, {21});
    return b.GetTable();
}

constexpr CountedKindsType BuildCountedKinds()
{
    CountedKindsType counted{};
    counted.fill(true);
    // Six of the thirty kinds are left out, so 24 remain counted.
    for (uint32_t kind : {10u, 18u, 22u, 23u, 24u, EmptyPlanarKind})
        counted[kind] = false;
    return counted;
}

constexpr AxleTypeTableType BuildAxleTypeTable()
{
    using enum ConnectionResult;
    KindTableBuilder<AxleTypeCount> b;
    b.SetAll(None);
    // Two odd types block one another by default, while pairs with an even type start as None.
    // SetDefault keeps them unlisted, so the lists below can still turn a pair such as (7, 19)
    // back to None.
    for (uint32_t row = 1; row < AxleTypeCount; row += 2)
        for (uint32_t column = 1; column < AxleTypeCount; column += 2)
            b.SetDefault(row, column, Blocked);

    b.Set(None, {7}, {19});
    b.Set(None, {15}, {19, 21});
    b.Set(None, {19}, {21});

    b.Set(Blocked, {2}, {4});
    b.Set(Blocked, {3}, {4, 14});
    b.Set(Blocked, {4}, {13, 19});
    b.Set(Blocked, {5}, {6, 14});
    b.Set(Blocked, {6}, {13});
    b.Set(Blocked, {7}, {14});
    b.Set(Blocked, {13}, {14});
    b.Set(Blocked, {14}, {19, 21});

    // This is the only rigid axle pair; the axle code also holds it to quarter turns of spin.
    b.Set(Rigid, {4}, {5});

    b.Set(Pivot, {2}, {3, 5, 13, 17, 19});
    b.Set(Pivot, {3}, {8});
    b.Set(Pivot, {4}, {7, 21});
    b.Set(Pivot, {5}, {8, 12});
    b.Set(Pivot, {6}, {7, 21});
    b.Set(Pivot, {8}, {13, 19});
    b.Set(Pivot, {12}, {13});
    b.Set(Pivot, {14}, {15});
    return b.GetTable();
}

// The join values of point kinds and axle types that every join test reads. They are built from the
// lists above at compile time; the fill calls of the brick database and the brick-connect object write the
// same values again.
extern PlanarKindTableType PlanarKindTable;
extern CountedKindsType CountedKinds;
extern AxleTypeTableType AxleTypeTable;

void FillPlanarKindTables();
void FillAxleTypeTable();

inline ConnectionResult PlanarKindValue(uint32_t kindA, uint32_t kindB)
{
    // There is no range check, so both kinds must be below 30. A negative int8_t kind converted to
    // uint32_t would index far outside the table.
    return PlanarKindTable[kindA][kindB];
}

inline bool IsCountedKind(uint32_t kind)
{
    // The range test comes first, so a kind outside the table is reported as not counted and never
    // indexes the array.
    return kind < PlanarKindCount && CountedKinds[kind];
}

} // namespace BRIK
