#include "kynUISystem/UIS_QM_ObjectPalette.h"

#include "kynUISystem/QMObjectPaletteScene.h"

void UIS_QM_ObjectPalette_SceneUpdate(KVUIManager*, KVUISceneBase*, float, float) {}

bool UIS_QM_ObjectPalette_SceneStart(KVUIManager*, KVUISceneBase*)
{
    QMObjectPaletteScene& store = QMObjectPaletteScene::CreateInstance();
    store.Clear();
    // The game-data objects and the particle effects are added here by the palette's filling.
    store.SortAll();
    return true;
}

bool UIS_QM_ObjectPalette_SceneStartFromPreloaded(KVUISceneBase*, KVUIManager* manager, const char*, int32_t)
{
    return UIS_QM_ObjectPalette_SceneStart(manager, nullptr);
}

void UIS_QM_ObjectPalette_SceneEnd(KVUIManager*, KVUISceneBase*)
{
    QMObjectPaletteScene::DestroyInstance();
}

void UIS_QM_ObjectPalette_Render(KVUIManager*, KVUISceneBase*, NiCamera*, NiCullingProcess*, NiVisibleArray*)
{
}
