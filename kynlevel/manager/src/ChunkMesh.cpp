/*
 * Turns a mesh's detail level and stitched side into one index; level 2 stitched to the next
 * column gives 4 * 2 + 3 = 11.
 */
#include "kynlevel/ChunkMesh.h"

int ChunkMesh::Variant() const
{
    const int level = lodLevel;
    if (level == 0)
    {
        return 0;
    }
    switch (stitchSide)
    {
    case kStitchPreviousRow:
        return 4 * level;
    case kStitchNextRow:
        return 4 * level + 1;
    case kStitchPreviousColumn:
        return 4 * level + 2;
    case kStitchNextColumn:
        return 4 * level + 3;
    default:
        return level;
    }
}
