#pragma once

#include "gamemessages/InventoryItem.h"

class GFxValue;

// Where the windows that list items (the trade window among them) get an item's members: the inventory
// component writes them when it is there, and installs its routine here; until then an item shows no details.
class InventoryItemDetails
{
public:
    using Writer = void (*)(const InventoryItem& item, GFxValue& element);

    // Null: none.
    static void Install(Writer writer);
    static Writer Installed();
    // What the installed routine writes; nothing without one.
    static void Write(const InventoryItem& item, GFxValue& element);
};
