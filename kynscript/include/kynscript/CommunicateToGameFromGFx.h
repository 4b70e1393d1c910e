#pragma once

#include "gamemessages/GameIds.h"

class GFxValue;
class KYNInterfaceTable;

// The UI's calls into the game: a game message made by name and filled from the movie's parameters, posted
// to the game-object interface or, when synchronous, sent at once with its answer written back for the movie.
// Null table: the process's table.
void CommunicateToGameFromGFx(KYNOBJID target, const char* messageName, GFxValue& parameters,
                              GFxValue& answer, bool synchronous, KYNInterfaceTable* table = nullptr);

// The object id a UI value names: its decimal text, or the words "localCharacter" and "zoneControl"; 0 (and a
// log line) for anything else.
KYNOBJID GetKYNOBJIDFromGFx(const GFxValue& value);
