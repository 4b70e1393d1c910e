#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>

// Hands out the ids of objects the client makes for itself (bit 58 set, so never a server's) and the ids of
// the world editor's scene objects.
class KYNObjectIDGenerator
{
public:
    static constexpr KYNOBJID kFirstLocalID = 0x0400000000000001ull;
    static constexpr int32_t kLocalKind = 0;
    static constexpr int32_t kSceneKind = 3;

    virtual ~KYNObjectIDGenerator() = default;

    // Kind 0 a local id, kind 3 a scene id; any other kind 0.
    virtual KYNOBJID NewID(int32_t kind);
    // With keepIfHigher, an id at or below the scene counter leaves it; otherwise the counter becomes id + 1.
    virtual void SetNextID(KYNOBJID id, bool keepIfHigher);
    virtual KYNOBJID GetNextID() { return mSceneCounter; }

private:
    KYNOBJID mLocalCounter = kFirstLocalID;
    KYNOBJID mSceneCounter = 1;
};
