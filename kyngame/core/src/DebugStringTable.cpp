/*
 * Hands out one process-wide table, built on the first call.
 */
#include "kyngame/DebugStringTable.h"

DebugStringTable::Map& DebugStringTable::Get()
{
    static Map table;
    return table;
}
