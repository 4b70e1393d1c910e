/*
 * Keeps the kind and type tables as writable globals that start from copies built at compile time;
 * the fill functions write those same values again.
 */
#include "bricklib/ConnectionKindTables.h"

namespace BRIK
{

namespace
{
constexpr PlanarKindTableType BuiltPlanarKindTable = BuildPlanarKindTable();
constexpr CountedKindsType BuiltCountedKinds = BuildCountedKinds();
constexpr AxleTypeTableType BuiltAxleTypeTable = BuildAxleTypeTable();
} // namespace

// constinit makes the tables ready before any dynamic initialiser runs.
constinit PlanarKindTableType PlanarKindTable = BuiltPlanarKindTable;
constinit CountedKindsType CountedKinds = BuiltCountedKinds;
constinit AxleTypeTableType AxleTypeTable = BuiltAxleTypeTable;

void FillPlanarKindTables()
{
    PlanarKindTable = BuiltPlanarKindTable;
    CountedKinds = BuiltCountedKinds;
}

void FillAxleTypeTable()
{
    AxleTypeTable = BuiltAxleTypeTable;
}

} // namespace BRIK
