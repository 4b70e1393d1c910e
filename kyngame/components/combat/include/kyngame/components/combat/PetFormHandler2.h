#pragma once

#include "kyngame/components/combat/PetFormHandler.h"

// The pet form of "petForm" 2.
class PetFormHandler2 : public PetFormHandler
{
public:
    using PetFormHandler::PetFormHandler;
};
