#pragma once

namespace BRIK
{

// A connection is filed in both its ends' maps, each under the other end; these keep the two entries in
// step when the connection moves to new ends or goes.
template <class End, class Connection>
void FileUnderNewEnds(Connection* connection, End* oldA, End* oldB, End* a, End* b)
{
    // The new entries go in first, so the connection stays referenced.
    a->connections[b] = connection;
    b->connections[a] = connection;
    const bool sameEnds = (oldA == a && oldB == b) || (oldA == b && oldB == a);
    if (!sameEnds && oldA && oldB)
    {
        oldA->connections.erase(oldB);
        oldB->connections.erase(oldA);
    }
}

template <class End> void RemoveFromEnds(End* a, End* b)
{
    if (!a || !b)
        return;
    a->connections.erase(b);
    b->connections.erase(a);
}

} // namespace BRIK
