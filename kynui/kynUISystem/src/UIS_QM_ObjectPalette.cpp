/*
 * Connects the object palette to the scene callbacks: starting the scene, directly or from a
 * preload, creates and fills the palette instance, ending it destroys that instance, and update
 * and render do nothing.
 */
#include "kynUISystem/UIS_QM_ObjectPalette.h"

#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/QMObjectPaletteScene.h"

#include "kyninterface/KYNInterfaceTable.h"

void UIS_QM_ObjectPalette_SceneUpdate(KVUIManager*, KVUISceneBase*, float, float) {}

bool UIS_QM_ObjectPalette_SceneStart(KVUIManager* manager, KVUISceneBase*)
{
    // Without a manager the global interface table is used instead. Starting again replaces the
    // earlier palette.
    QMObjectPaletteScene::CreateInstance().Initialize(manager != nullptr ? manager->GetTable()
                                                                         : GetKYNInterfaceTable());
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
