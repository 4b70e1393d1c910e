/*
 * Picks the handler class for a pet form. Forms 1 and 2 have their own, and every other value, 0
 * and negative ones included, gets the default, so the result is never null.
 */
#include "kyngame/components/combat/PetFormHandler.h"

#include "kyngame/components/combat/PetFormHandler1.h"
#include "kyngame/components/combat/PetFormHandler2.h"
#include "kyngame/components/combat/PetFormHandlerDefault.h"

std::unique_ptr<PetFormHandler> PetFormHandler::Create(int32_t petForm, KYNGameObject* owner,
                                                       KYNPetComponent* pet)
{
    switch (petForm)
    {
    case 1:
        return std::make_unique<PetFormHandler1>(owner, pet);
    case 2:
        return std::make_unique<PetFormHandler2>(owner, pet);
    default:
        return std::make_unique<PetFormHandlerDefault>(owner, pet);
    }
}
