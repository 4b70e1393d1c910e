/*
 * Writes a blueprint's metadata to a BitStream and reads it back, field by field, through
 * GameMessagePayload. The calls pass no field names, so position alone ties a value to its member:
 * Write and Read must list the same fields in the same order. Read stops at the first field that
 * fails and returns false, with the earlier fields already overwritten, so a caller should not use
 * the object after a failure.
 */
#include "gamemessages/BlueprintMetadata.h"

#include "gamemessages/GameMessagePayload.h"

using P = GameMessagePayload;

void BlueprintMetadata::Write(BitStream& s) const
{
    // A field added, removed or moved here needs the same change in Read, or every later field is
    // taken from the wrong bits.
    P::Write(s, id);
    P::Write(s, eInstanceType);
    P::Write(s, eCategory);
    P::Write(s, eBuildType);
    P::Write(s, sName);
    P::Write(s, sDescription);
    P::Write(s, CreatorID);
    P::Write(s, CreatorAccountID);
    P::Write(s, sCreatorName);
    P::Write(s, dtCreate);
    P::Write(s, PreviousID);
    P::Write(s, sPreviousName);
    P::Write(s, OriginatorID);
    P::Write(s, OriginatorAccountID);
    P::Write(s, sOriginatorName);
    P::Write(s, bModifyForbid);
    P::Write(s, bFrozen);
    P::Write(s, dtPublish);
    P::Write(s, dtPublishEnd);
    P::Write(s, iPublishPrice);
    P::Write(s, eModerationStatus);
    P::Write(s, iVotes);
    P::Write(s, vBoundsMin);
    P::Write(s, vBoundsMax);
    P::Write(s, bOptimized);
    P::Write(s, sBricksInModelByZim);
    P::Write(s, sBehaviorsInModelByZim);
    P::Write(s, bAllBricksConnected);
    P::Write(s, iNumberOfBricksInModel);
}

bool BlueprintMetadata::Read(BitStream& s)
{
    if (!(P::Read(s, id) && P::Read(s, eInstanceType) && P::Read(s, eCategory) && P::Read(s, eBuildType) &&
          P::Read(s, sName) && P::Read(s, sDescription) && P::Read(s, CreatorID) &&
          P::Read(s, CreatorAccountID) && P::Read(s, sCreatorName) && P::Read(s, dtCreate) &&
          P::Read(s, PreviousID) && P::Read(s, sPreviousName) && P::Read(s, OriginatorID) &&
          P::Read(s, OriginatorAccountID) && P::Read(s, sOriginatorName) && P::Read(s, bModifyForbid) &&
          P::Read(s, bFrozen) && P::Read(s, dtPublish) && P::Read(s, dtPublishEnd) &&
          P::Read(s, iPublishPrice) && P::Read(s, eModerationStatus) && P::Read(s, iVotes)))
        return false;
    // The bounds are one box: stored only when both corners arrived.
    NiPoint3 low{0.0f, 0.0f, 0.0f};
    NiPoint3 high{0.0f, 0.0f, 0.0f};
    // Locals take the corners, so a failure on the second leaves both old bounds in place.
    if (!P::Read(s, low) || !P::Read(s, high))
        return false;
    vBoundsMin = low;
    vBoundsMax = high;
    // A failure from here on still leaves the new bounds stored.
    return P::Read(s, bOptimized) && P::Read(s, sBricksInModelByZim) && P::Read(s, sBehaviorsInModelByZim) &&
           P::Read(s, bAllBricksConnected) && P::Read(s, iNumberOfBricksInModel);
}
