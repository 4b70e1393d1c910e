#pragma once

#include "gamemessages/GameIds.h"

#include <cstddef>
#include <cstdint>

// One inventory item as it travels inside item maps of game messages: a fixed 72-byte record whose byte
// layout is part of the wire format. The padding is zeroed so that no stale memory ever goes on the wire.
struct InventoryItem
{
    KYNOBJID id = 0;               // offset 0: the item's game-object id, 0 for no item
    ZIM templateID = -1;           // offset 8
    uint8_t padding12[4] = {};     // offset 12
    uint64_t subkey = 0;           // offset 16: blueprint id of a model, database id of a pet
    uint32_t count = 0;            // offset 24: stack count
    uint16_t slot = 0;             // offset 28: slot within the bag
    uint8_t padding30[2] = {};     // offset 30
    int32_t inventoryType = 0;     // offset 32: the bag
    uint8_t hasEquipTransform = 0; // offset 36
    uint8_t padding37[3] = {};     // offset 37
    float equipPosition[3] = {};   // offset 40: x, y, z
    float equipRotation[4] = {1.0f, 0.0f, 0.0f, 0.0f}; // offset 52: w, x, y, z
    uint8_t bindOnPickup = 0;                          // offset 68
    uint8_t bindOnEquip = 0;                           // offset 69
    uint8_t bound = 0;                                 // offset 70
    uint8_t padding71 = 0;                             // offset 71
};

static_assert(sizeof(InventoryItem) == 72);
static_assert(offsetof(InventoryItem, templateID) == 8);
static_assert(offsetof(InventoryItem, subkey) == 16);
static_assert(offsetof(InventoryItem, count) == 24);
static_assert(offsetof(InventoryItem, slot) == 28);
static_assert(offsetof(InventoryItem, inventoryType) == 32);
static_assert(offsetof(InventoryItem, hasEquipTransform) == 36);
static_assert(offsetof(InventoryItem, equipPosition) == 40);
static_assert(offsetof(InventoryItem, equipRotation) == 52);
static_assert(offsetof(InventoryItem, bindOnPickup) == 68);
static_assert(offsetof(InventoryItem, bindOnEquip) == 69);
static_assert(offsetof(InventoryItem, bound) == 70);

#include <map>

// Items by their object id, as item maps travel in game messages (ascending unsigned key order).
using TMapItem = std::map<KYNOBJID, InventoryItem>;
