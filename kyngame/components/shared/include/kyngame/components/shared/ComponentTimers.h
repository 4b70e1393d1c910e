#pragma once

#include "gamemessages/GameIds.h"

#include <memory>
#include <string>

class KYNInterfaceTable;
class KYNTimerCallback;

// How components start their timer callbacks: the timer manager of the game-object interface owns a callback
// from the moment it is handed over.
class ComponentTimers
{
public:
    // False when no game-object interface took the callback (it is then deleted here). Null table: the
    // process's table.
    static bool Start(float delay, std::unique_ptr<KYNTimerCallback> callback,
                      KYNInterfaceTable* table = nullptr);
    // The length of an object's animation as the object writes it into the question, whatever the send
    // answers; fallback when nobody writes one.
    static float AnimationLength(KYNOBJID objectID, const std::u16string& animation, float fallback,
                                 KYNInterfaceTable* table = nullptr);
};
