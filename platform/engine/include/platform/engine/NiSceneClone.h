#pragma once

#include "platform/engine/NiAVObject.h"

// A copy of the scene that stands on its own: its nodes are new, and each skin is a copy of its own that
// points at the copy's bones. Clone alone shares every skin with the original, so the copy's meshes would
// follow the original's bones. Bones outside the scene stay shared; the rest (geometry data, properties,
// controllers) is shared as Clone shares it.
NiAVObjectPtr NiCloneScene(const NiAVObject& kRoot);
