#pragma once

#include "gamemessages/GameIds.h"

class KYNInterfaceTable;

// The modular build: a model assembled from modules in slots, each slot shown by its ghosts.
class KYNModularBuildComponent
{
public:
    // Shows or hides the object at once (SetVisible with no fade), as the build and the property editor do
    // with ghosts and carried models; an empty id sends nothing. Null table: the process's.
    static void MakeVisible(KYNInterfaceTable* table, KYNOBJID objectID, bool visible);
};
