#pragma once

#include "kynlevel/TerrainLodTables.h"

#include <cstdint>

// Turns the per-sample level masks of a chunk into its 16 index lists: each level's missing samples are
// collapsed out of the full grid triangulation onto a neighbour, highest sample first, as long as no triangle
// flips and no border sample leaves its border line. A sample that cannot go stays and gains its bit, so the
// masks come back a superset of the requested ones. Heights play no part: the work is in grid units.
void BuildLodIndexLists(uint32_t samplesPerRow, uint32_t rows, TerrainLodTables& tables);

// Makes two neighbouring chunks' masks agree along their shared border (the fixed bit-pair rules of the
// direction) and splits border triangles of the affected lists so that every sample added to a level is used.
// nextRow false: second is the chunk in the next grid column (first's last column meets second's first);
// true: the chunk in the next grid row (last row against first row). Both chunks have the given grid.
void StitchLodIndexLists(uint32_t samplesPerRow, uint32_t rows, TerrainLodTables& first,
                         TerrainLodTables& second, bool nextRow);
