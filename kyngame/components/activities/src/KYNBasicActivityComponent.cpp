/*
 * Packs a user's activity values into messages for the owning object, which can answer with a
 * rating or act on completion. Both paths share FillValues and go out through the owner's
 * iSendMessage.
 */
#include "kyngame/components/activities/KYNBasicActivityComponent.h"

#include "kyngame/KYNGameObject.h"

#include "gamemessages/DoCalculateActivityRating.h"
#include "gamemessages/DoCompleteActivityEvents.h"

namespace
{
// The user's first five values (0.0 for an id that is not a user) into the five fields of the message.
template <typename Message>
void FillValues(const KYNActivityComponent& activity, KYNOBJID userID, Message& message)
{
    float values[5] = {};
    for (uint32_t index = 0; index < 5; ++index)
    {
        activity.GetUserValue(userID, index, values[index]);
    }
    message.userID = userID;
    message.fValue1 = values[0];
    message.fValue2 = values[1];
    message.fValue3 = values[2];
    message.fValue4 = values[3];
    message.fValue5 = values[4];
}
} // namespace

void KYNBasicActivityComponent::Startup(KYNGameObject* owner)
{
    KYNActivityComponent::Startup(owner);
}

int32_t KYNBasicActivityComponent::CalculateActivityRating(KYNOBJID userID)
{
    // The owner gets the message by reference and can write its answer into it; with no owner the
    // result is whatever outActivityRating starts with.
    DoCalculateActivityRating rating;
    FillValues(*this, userID, rating);
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(rating);
    }
    return rating.outActivityRating;
}

// The three numbers after the user are ignored; the message carries just the id and the five
// values.
void KYNBasicActivityComponent::CompleteActivityEvents(KYNOBJID userID, uint32_t, uint32_t, uint32_t)
{
    DoCompleteActivityEvents complete;
    FillValues(*this, userID, complete);
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(complete);
    }
}
