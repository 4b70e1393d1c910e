#pragma once

#include "kyngame/components/combat/PetFormHandler.h"

// The pet form of "petForm" 1.
class PetFormHandler1 : public PetFormHandler
{
public:
    using PetFormHandler::PetFormHandler;
};
