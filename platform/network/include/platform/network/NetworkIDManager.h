#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace PlatformNetwork
{
class Replica;

// The replicas a peer knows by the network id that names them on the wire: the sending side hands out the
// ids, the receiving side enters the ids it is told.
class NetworkIDManager
{
public:
    static constexpr int32_t kNoID = -1;

    // A fresh id entered for the replica.
    int32_t Allocate(Replica* replica);
    // False when the id is negative or taken.
    bool Enter(int32_t id, Replica* replica);
    void Remove(int32_t id);
    // The replica of that id, or null.
    Replica* Find(int32_t id) const;
    size_t GetCount() const { return mReplicas.size(); }

private:
    std::unordered_map<int32_t, Replica*> mReplicas;
    int32_t mNextID = 0;
};
} // namespace PlatformNetwork
