#include "kynUIScenes/UIScenes.h"

#include "kynUIScenes/InGameHUD.h"
#include "kynUIScenes/LoginScene.h"
#include "kynUIScenes/LoginVignettesScene.h"
#include "kynUIScenes/UIS_CharacterSelection.h"
#include "kynUIScenes/UIS_Exit.h"
#include "kynUIScenes/UIS_FE_HelpScreen.h"

#include "kynUISystem/KVUIHooks.h"
#include "kynUISystem/UISceneTables.h"

namespace
{
// Scene ids of the scene manager's table.
constexpr int32_t kLoginSceneId = 0;
constexpr int32_t kLoginVignettesSceneId = 11;
constexpr int32_t kExitSceneId = 15;
constexpr int32_t kHelpScreenSceneId = 20;
constexpr int32_t kHelpScreenBackdropSceneId = 23;
constexpr int32_t kCharacterSelectionSceneId = 1;

using namespace UISceneTrivial;

// A front-end overlay's record: its own start, end and messages, input gated by the window's focus.
UISceneCallbacks OverlayCallbacks(bool (*start)(KVUIManager*, KVUISceneBase*),
                                  bool (*startFromPreloaded)(KVUISceneBase*, KVUIManager*, const char*,
                                                             int32_t),
                                  void (*end)(KVUIManager*, KVUISceneBase*),
                                  bool (*messages)(KVUIManager*, KVUISceneBase*, BaseMessage*))
{
    return {SceneUpdate, start, startFromPreloaded, end, Render, UISceneInputConsumedWithoutFocus, messages};
}
} // namespace

void RegisterUIScenes()
{
    RegisterUISceneCallbacks(kLoginSceneId,
                             {UIS_Login_SceneUpdate, UIS_Login_SceneStart,
                              SceneStartFromPreloaded<UIS_Login_SceneStart>, UIS_Login_SceneEnd, Render,
                              UIS_Login_InputHandler, UIS_Login_iSendMessage});
    RegisterUISceneCallbacks(kLoginVignettesSceneId,
                             {UIS_LoginVignettes_SceneUpdate, UIS_LoginVignettes_SceneStart,
                              SceneStartFromPreloaded<UIS_LoginVignettes_SceneStart>,
                              UIS_LoginVignettes_SceneEnd, Render, InputHandler, iSendMessage});
    RegisterUISceneCallbacks(kExitSceneId, OverlayCallbacks(UIS_Exit_SceneStart,
                                                            SceneStartFromPreloaded<UIS_Exit_SceneStart>,
                                                            UIS_Exit_SceneEnd, iSendMessage));
    RegisterUISceneCallbacks(kHelpScreenSceneId,
                             OverlayCallbacks(SceneStart, SceneStartFromPreloaded<SceneStart>, SceneEnd,
                                              UIS_FE_HelpScreen_iSendMessage));
    RegisterUISceneCallbacks(kHelpScreenBackdropSceneId,
                             OverlayCallbacks(UIS_FE_HelpScreen_Backdrop_SceneStart,
                                              SceneStartFromPreloaded<UIS_FE_HelpScreen_Backdrop_SceneStart>,
                                              UIS_FE_HelpScreen_Backdrop_SceneEnd, iSendMessage));
    RegisterUISceneCallbacks(kCharacterSelectionSceneId, CharacterSelectionCallbacks());
    // The supervisor's in-game HUD is the game's.
    GetKVUIHooks().createInGameHUD = [](KVUISupervisor& supervisor)
    { return std::unique_ptr<KVUIScene>(std::make_unique<InGameHUD>(supervisor)); };
}
