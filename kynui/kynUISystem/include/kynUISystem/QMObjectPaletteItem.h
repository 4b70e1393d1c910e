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
    // Three values the filling code sets. Only the second and third tell two items apart; together they
    // hold the built model's id for the player's brick-built models ("Custom", template 14), low half first.
    int32_t firstValue = 0;
    int32_t secondValue = 0;
    int32_t thirdValue = 0;
    // The render asset, or the effect's path for particle effects (template 1409).
    std::u16string resource;
    std::u16string name;
    // Made when the item is added: the name in lower case, and the decimal id, ":" and that name.
    std::u16string lowerName;
    std::u16string key;

    uint64_t ModelID() const
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(secondValue)) |
               (static_cast<uint64_t>(static_cast<uint32_t>(thirdValue)) << 32);
    }
    void SetModelID(uint64_t modelID)
    {
        secondValue = static_cast<int32_t>(static_cast<uint32_t>(modelID));
        thirdValue = static_cast<int32_t>(static_cast<uint32_t>(modelID >> 32));
    }
};
using QMObjectPaletteItemPtr = NiPointer<QMObjectPaletteItem>;
