#pragma once

#include "kyngame/KYNTimerCallback.h"

class KYNInterfaceTable;

// Offers the respawn dialog once the character's death has played out.
class RespawnTimer : public KYNTimerCallback
{
public:
    // When the character does not say how long its death animation lasts.
    static constexpr float kDefaultDelay = 4.0f;

    // Null table: the process's table.
    explicit RespawnTimer(KYNInterfaceTable* table = nullptr) : mTable(table) {}

    int32_t timerCall() override;

private:
    KYNInterfaceTable* mTable;
};
