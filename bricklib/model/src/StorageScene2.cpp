/*
 * Edits the metadata of a scene and empties the scene for reuse; integer attributes are stored as
 * text through the String overload.
 */
#include "bricklib/StorageScene2.h"

namespace BRIK
{

void StorageScene2::Meta::AddAttribute(const String& key, int32_t value)
{
    String text;
    text.AppendNumber(value);
    AddAttribute(key, text);
}

void StorageScene2::RemoveMeta(const String& metaName)
{
    for (auto it = meta.begin(); it != meta.end(); ++it)
        if (it->name == metaName)
        {
            // Erasing invalidates the iterator, hence the immediate return; a second entry of the
            // same name stays.
            meta.erase(it);
            return;
        }
}

void StorageScene2::Clear()
{
    name.Clear();
    cameras.clear();
    bricks.clear();
    rigidSystems.clear();
    groupSystems.clear();
    buildingInstructions.clear();
    meta.clear();
    camera = nullptr;
    behaviors.clear();
}

} // namespace BRIK
