/*
 * Answers the player's messages to a single exhibit: a query gets its one model, and a vote is
 * checked, counted and answered. HandleExhibit reads and routes, and the other methods build the
 * replies and pass them to mSend. They share mVotesCast, which sets both the votes the player is
 * given and the model's total.
 */
#include "kyntestserver/KynTestServerZonePlay.h"

#include "gamemessages/AdjustVotesLeft.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ExhibitModelQueryResponse.h"
#include "gamemessages/ExhibitQueryCurrentModel.h"
#include "gamemessages/ExhibitVote.h"
#include "gamemessages/ExhibitVoteResponse.h"

namespace
{
// The vote's answer the exhibit shows as its summary.
constexpr int32_t kVoteCounted = 0;
} // namespace

bool KynTestServerZonePlay::HandleExhibit(KYNOBJID target, int32_t messageID, BitStream& payload)
{
    // False leaves the message to other handlers; true means it was dealt with here, even when
    // refused.
    if (target != kExhibitID)
        return false;
    switch (messageID)
    {
    case ExhibitQueryCurrentModel::kID:
        SendExhibitModels();
        return true;
    case ExhibitVote::kID:
    {
        ExhibitVote vote;
        if (!vote.unserialize(payload))
            break;
        HandleExhibitVote(vote.winnerID);
        return true;
    }
    default:
        return false;
    }
    ++mRefused;
    return true;
}

void KynTestServerZonePlay::GiveDailyVotes()
{
    // A character enters with none: the day's votes are the server's to give.
    AdjustVotesLeft votes;
    // With 5 votes a day and 2 cast, for example, this gives 3.
    votes.numVotes = kVotesPerDay - mVotesCast;
    mSend(mPlayer, votes);
}

void KynTestServerZonePlay::SendExhibitModels()
{
    ExhibitModelQueryResponse models;
    BlueprintMetadata model;
    model.id = kExhibitModelID;
    model.eCategory = 1;
    model.sName = u"Small House";
    model.sDescription = u"Four walls and a roof";
    model.CreatorAccountID = kExhibitModelAccount;
    model.sCreatorName = u"Bravo";
    model.sOriginatorName = u"Bravo";
    model.iVotes = kExhibitModelVotes + mVotesCast;
    model.vBoundsMin = NiPoint3(-0.7f, 0.0f, -0.6f);
    model.vBoundsMax = NiPoint3(0.7f, 1.1f, 0.6f);
    models.models.push_back(model);
    models.numModelsPublic = 1;
    mSend(kExhibitID, models);
    mEvents.push_back("exhibit models sent");
}

void KynTestServerZonePlay::HandleExhibitVote(KYNOBJID model)
{
    // A vote for another model, or one past the daily limit, gets no answer and only raises
    // mRefused.
    if (model != kExhibitModelID || mVotesCast >= kVotesPerDay)
    {
        ++mRefused;
        return;
    }
    // Raised before the answer is built, so that blueprintVotes includes this vote and agrees with
    // iVotes in a later query.
    ++mVotesCast;
    // The vote is spent before the answer that counts the votes left.
    AdjustVotesLeft spent;
    spent.numVotes = -1;
    mSend(mPlayer, spent);
    ExhibitVoteResponse answer;
    answer.responseCode = kVoteCounted;
    answer.blueprintVotes = kExhibitModelVotes + mVotesCast;
    answer.voterID = mPlayer;
    answer.votesSpent = 1;
    mSend(kExhibitID, answer);
    mEvents.push_back("exhibit vote cast");
}
