#pragma once

#include "kyngame/PetFormHandler.h"

// The pet form of every other "petForm".
class PetFormHandlerDefault : public PetFormHandler
{
public:
    using PetFormHandler::PetFormHandler;
};
