#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"

class KYNInterfaceTable;

namespace KYNGame
{
// The ordering that sorts object ids nearest first from a point; positions are asked anew on every
// comparison.
class DistanceSorter
{
public:
    // Null table: the process's table.
    explicit DistanceSorter(const NiPoint3& point, KYNInterfaceTable* table = nullptr)
        : mPoint(point), mTable(table)
    {
    }

    // Strictly nearer; an object that does not answer stands at the origin.
    bool operator()(KYNOBJID a, KYNOBJID b) const;

private:
    float SquaredDistance(KYNOBJID id) const;

    NiPoint3 mPoint;
    KYNInterfaceTable* mTable;
};
} // namespace KYNGame
