#pragma once

#include "kyngame/components/combat/PetFormHandler.h"

// The pet form of every other "petForm".
class PetFormHandlerDefault : public PetFormHandler
{
public:
    using PetFormHandler::PetFormHandler;
};
