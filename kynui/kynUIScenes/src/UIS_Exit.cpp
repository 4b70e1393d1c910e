/*
 * Keeps a front-end state in place between the exit scene's start and end.
 */
#include "kynUIScenes/UIS_Exit.h"

bool UIS_Exit_SceneStart(KVUIManager*, KVUISceneBase*)
{
    PushUIFrontEndState();
    return true;
}

void UIS_Exit_SceneEnd(KVUIManager*, KVUISceneBase*)
{
    RemoveUIFrontEndState();
}
