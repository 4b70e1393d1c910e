/*
 * Keeps one writer for the whole process; Write hands it the item and element, and does nothing
 * while none, or null, is installed.
 */
#include "kyngame/components/character/InventoryItemDetails.h"

namespace
{
InventoryItemDetails::Writer& Slot()
{
    static InventoryItemDetails::Writer writer = nullptr;
    return writer;
}
} // namespace

void InventoryItemDetails::Install(Writer writer)
{
    Slot() = writer;
}

InventoryItemDetails::Writer InventoryItemDetails::Installed()
{
    return Slot();
}

void InventoryItemDetails::Write(const InventoryItem& item, GFxValue& element)
{
    if (Slot() != nullptr)
    {
        Slot()(item, element);
    }
}
