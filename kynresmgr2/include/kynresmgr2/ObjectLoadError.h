#pragma once

#include "gamemessages/GameIds.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>

class KYNInterfaceTable;

// What went wrong with an object that could not be loaded whole, as the level's error markers tell it.
enum class ObjectLoadError : int32_t
{
    BlankObjectID = 0,
    ModelFileMissing = 1,
    TemplateMissing = 2,
    RenderAssetMissing = 3,
    PhysicsAssetMissing = 4,
    NotAddedToWorld = 5,
};

// Where the failed object stands and what it was made from.
struct FailedObject
{
    KYNOBJID objectID = 0;
    ZIM templateID = -1;
    NiPoint3 position;
    NiQuaternion rotation;
    float scale = 1.0f;
    const KynNameValue* configData = nullptr;
};

// Tells the level (LevelMsg7178, posted) so that it marks the place for the game masters who look after the
// world's content. The loader and the components that find a fault later all report through here.
void ReportObjectLoadError(KYNInterfaceTable& table, ObjectLoadError error, const FailedObject& object);
