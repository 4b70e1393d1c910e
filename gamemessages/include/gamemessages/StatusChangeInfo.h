#pragma once

#include <cstddef>
#include <cstdint>

// The change of health that one hit or heal causes: filled by the skill behaviours, answered by the receiver,
// and carried by hit messages as this 24-byte image. The flags are bytes so that any image read from a
// payload is a valid record; the padding is zeroed so that no stale memory goes on the wire.
struct StatusChangeInfo
{
    int32_t damage = 0;         // offset 0: in: the damage to deal; on return: the life damage dealt
    int32_t healing = 0;        // offset 4: the health to restore
    uint8_t targetWasDead = 0;  // offset 8
    uint8_t killed = 0;         // offset 9
    uint8_t padding10[2] = {};  // offset 10
    int32_t armorDamage = 0;    // offset 12: on return: the armour damage dealt
    int32_t absorbedDamage = 0; // offset 16: on return: the damage the absorption pool took
    int32_t changeType = -1;    // offset 20: -1 none, 0 damage, 1 heal
};

static_assert(sizeof(StatusChangeInfo) == 24);
static_assert(offsetof(StatusChangeInfo, targetWasDead) == 8);
static_assert(offsetof(StatusChangeInfo, armorDamage) == 12);
static_assert(offsetof(StatusChangeInfo, absorbedDamage) == 16);
static_assert(offsetof(StatusChangeInfo, changeType) == 20);
