#pragma once

class KYNInterfaceTable;
class ObjectComponentRegistry;

// The object loader's part of the inventory: the inventory component of type 17, made with the registry's
// component id, and the item component of type 11 with the owner and equip keys of the object's
// configuration; the windows that list items (the trade window among them) get the inventory's item details.
class InventoryComponentCreators
{
public:
    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
};
