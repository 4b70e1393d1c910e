#pragma once

#include "gamemessages/InventoryItem.h"

#include <map>
#include <string>

// The equipped items of an inventory by equip location (such as "hair"); each record names its item object.
using TMapEquipped = std::map<std::u16string, InventoryItem>;
