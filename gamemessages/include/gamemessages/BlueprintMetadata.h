#pragma once

#include "gamemessages/GameIds.h"

#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <string>

class BitStream;

// The metadata of one stored player model, as the exhibit's model list carries it.
struct BlueprintMetadata
{
    // Seven empty wide strings: 17 numbers and ids, two bounds points, four bools and seven counts.
    static constexpr uint64_t kMinimumBits = 1220;
    // A model list is made whole once its count is checked, and a cut model keeps the members that arrived.
    static constexpr bool kFilledInPlace = true;

    KYNOBJID id = 0;
    int32_t eInstanceType = 0;
    int32_t eCategory = 0;
    int32_t eBuildType = 0;
    std::u16string sName;
    std::u16string sDescription;
    KYNOBJID CreatorID = 0;
    int64_t CreatorAccountID = 0;
    std::u16string sCreatorName;
    int64_t dtCreate = 0;
    KYNOBJID PreviousID = 0;
    std::u16string sPreviousName;
    KYNOBJID OriginatorID = 0;
    int64_t OriginatorAccountID = 0;
    std::u16string sOriginatorName;
    bool bModifyForbid = false;
    bool bFrozen = false;
    int64_t dtPublish = 0;
    int64_t dtPublishEnd = 0;
    int32_t iPublishPrice = 0;
    int32_t eModerationStatus = 0;
    int32_t iVotes = 0;
    NiPoint3 vBoundsMin{0.0f, 0.0f, 0.0f};
    NiPoint3 vBoundsMax{0.0f, 0.0f, 0.0f};
    bool bOptimized = false;
    std::u16string sBricksInModelByZim;
    std::u16string sBehaviorsInModelByZim;
    bool bAllBricksConnected = false;
    int32_t iNumberOfBricksInModel = 0;

    void Write(BitStream& s) const;
    // Members in order; false at the first that cannot be read, the ones before it keep their new values.
    bool Read(BitStream& s);
};
