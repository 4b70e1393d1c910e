#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>
#include <string>

// One entry of the world editor's object palette: a game-data object, a particle effect or a built model,
// with the key the palette's text filter searches.
class QMObjectPaletteItem : public NiRefObject
{
public:
    std::u16string category;
    // The object template number for game-data objects.
    int32_t id = 0;
    // The built model's id for the player's brick-built models ("Custom", template 14).
    uint64_t modelID = 0;
    // The render asset, or the effect's path for particle effects (template 1409).
    std::u16string resource;
    std::u16string name;
    // Made when the item is added: the name in lower case, and the decimal id, ":" and that name.
    std::u16string lowerName;
    std::u16string key;
};
using QMObjectPaletteItemPtr = NiPointer<QMObjectPaletteItem>;
