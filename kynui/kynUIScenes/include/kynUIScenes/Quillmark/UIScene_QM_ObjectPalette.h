#pragma once

#include "kynUIScenes/UISceneHelpers.h"

#include <cstdint>
#include <string>

class KYNInterfaceTable;
class KynBlueprintList;
class QMObjectPaletteScene;

// The world editor's object palette ("QMObjectPalette.gsa", scene id 6) and terrain brush
// ("QMTerrainBrush.gsa", scene id 7): engine-only scenes whose lists the editor's Flash front shows.
namespace QMObjectPalette
{
// Special template numbers: particle effects and brick-built models.
constexpr int32_t kParticleEffectTemplate = 1409;
constexpr int32_t kBrickModelTemplate = 14;

// The placeable templates of the game data with a render asset on disk (every category and "_all").
void PopulateListOfDBRenderComponents(QMObjectPaletteScene& store, KYNInterfaceTable& table);
// One "Misc" entry per group of numbered effect files under "forkp\effects" and its sub-folders.
void PopulateListOfParticleEffects(QMObjectPaletteScene& store);
// The player's brick-built models as "Custom" entries (and "_all"); nothing for a missing list.
void PopulateListOfBBBObjs(QMObjectPaletteScene& store, const KynBlueprintList* models);
// Hands the current category's entry of that template number and name to the object editor.
void SetActiveItem(QMObjectPaletteScene& store, KYNInterfaceTable& table, int32_t templateNumber,
                   const std::u16string& name);
} // namespace QMObjectPalette

// The palette's messages: the picked entry (14020), category (14021), filter (14022), built models (14023)
// and a refill (14028); every message is answered true.
bool UIS_QM_ObjectPalette_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);
// The placement click: 1 when the object editor placed its object.
int32_t UIS_QM_ObjectPalette_InputHandler(KVUIManager* manager, KVUISceneBase* scene,
                                          const KVUIInputRecord& record, int32_t cursorX, int32_t cursorY);

bool UIS_QM_TerrainBrush_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
void UIS_QM_TerrainBrush_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
// Whether the terrain brush scene's object exists (tests).
bool IsQMTerrainBrushSceneOpen();

// Puts the records of scenes 6 and 7 into the scene manager's table and lets the palette's store fill
// itself from the game data and the effect files.
void RegisterQuillmarkScenes();
