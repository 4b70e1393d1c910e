#pragma once

#include "kyngame/components/activities/KYNActivityComponent.h"

// An activity (component type 39) that leaves a user's rating and the completion of the activity to the
// object's scripts, which it asks with game messages; the racing control builds on it.
class KYNBasicActivityComponent : public KYNActivityComponent
{
public:
    static constexpr int32_t kComponentType = 39;

    // The object loader passes the registry's component id as both ids. Null table: the owner's.
    explicit KYNBasicActivityComponent(int32_t componentID, KYNInterfaceTable* table = nullptr)
        : KYNActivityComponent(componentID, componentID, table)
    {
    }

    void Startup(KYNGameObject* owner) override;
    // The rating the object's scripts answer for the user's first five values; 0 when nobody answers.
    int32_t CalculateActivityRating(KYNOBJID userID) override;
    void CompleteActivityEvents(KYNOBJID userID, uint32_t value1, uint32_t value2, uint32_t value3) override;
};
