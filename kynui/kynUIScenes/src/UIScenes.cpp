/*
 * Fills the scene manager's table with the callbacks of each scene, keyed by scene id, and
 * installs the hooks by which the UI system reaches game code. Two builders cover the common
 * records: overlays, whose input depends on focus, and panels, which let input through.
 * Unqualified names such as SceneStart, Render and iSendMessage are the do-nothing callbacks of
 * UISceneTrivial, so a scene names just what it does itself. RegisterUIScenes is the entry point
 * and calls RegisterInGameScenes on the way.
 */
#include "kynUIScenes/UIScenes.h"

#include "kynUIScenes/InGameHUD.h"
#include "kynUIScenes/LoginScene.h"
#include "kynUIScenes/LoginVignettesScene.h"
#include "kynUIScenes/UIS_CharacterCreation.h"
#include "kynUIScenes/UIS_CharacterSelection.h"
#include "kynUIScenes/UIS_Exit.h"
#include "kynUIScenes/UIS_FE_HelpScreen.h"
#include "kynUIScenes/UIS_FaceCreate.h"

#include "kynUIScenes/Quillmark/UIScene_Level_Editor.h"
#include "kynUIScenes/Quillmark/UIScene_QM_ObjectPalette.h"
#include "kynUIScenes/UIS_ActivitySummary.h"
#include "kynUIScenes/UIS_Guild.h"
#include "kynUIScenes/UIS_HudLife.h"
#include "kynUIScenes/UIS_PetWindow.h"
#include "kynUIScenes/UIS_PropEditActionBar.h"
#include "kynUIScenes/UIS_QM_ShaderEditor.h"
#include "kynUIScenes/UIS_TextPopups.h"

#include "kynUISystem/KVUIHooks.h"
#include "kynUISystem/UISceneTables.h"

namespace
{
// Scene ids of the scene manager's table.
constexpr int32_t kLoginSceneId = 0;
// These ids and the bare numbers in RegisterInGameScenes index the same table, so a new id must be
// free in both. Taken here are 0 to 3, 11, 15, 16, 20 and 23.
constexpr int32_t kLoginVignettesSceneId = 11;
constexpr int32_t kExitSceneId = 15;
constexpr int32_t kHelpScreenSceneId = 20;
constexpr int32_t kHelpScreenBackdropSceneId = 23;
constexpr int32_t kCharacterSelectionSceneId = 1;
constexpr int32_t kCharacterCreationSceneId = 2;
constexpr int32_t kFactionChoiceSceneId = 3;
constexpr int32_t kFaceCreateSceneId = 16;

using namespace UISceneTrivial;

// A front-end overlay's record: its own start, end and messages, input gated by the window's focus.
UISceneCallbacks OverlayCallbacks(bool (*start)(KVUIManager*, KVUISceneBase*),
                                  bool (*startFromPreloaded)(KVUISceneBase*, KVUIManager*, const char*,
                                                             int32_t),
                                  void (*end)(KVUIManager*, KVUISceneBase*),
                                  bool (*messages)(KVUIManager*, KVUISceneBase*, BaseMessage*))
{
    // The record is filled by position: update, start, start from preloaded, end, render, input,
    // messages. Both starts are parameters, and the caller has to pass a matching pair, because a
    // template cannot be instantiated from a run-time function pointer.
    return {SceneUpdate, start, startFromPreloaded, end, Render, UISceneInputConsumedWithoutFocus, messages};
}

// An in-game or editor panel's record: the given callbacks, input never consumed, a start from the
// preloaded scene that runs the panel's own start.
template <bool (*Start)(KVUIManager*, KVUISceneBase*) = SceneStart>
UISceneCallbacks PanelCallbacks(bool (*messages)(KVUIManager*, KVUISceneBase*, BaseMessage*) = iSendMessage,
                                void (*end)(KVUIManager*, KVUISceneBase*) = SceneEnd,
                                void (*update)(KVUIManager*, KVUISceneBase*, float, float) = SceneUpdate)
{
    // Start is a template parameter so that it can also be built into SceneStartFromPreloaded;
    // both ways of opening a panel thus run the same start.
    return {update, Start, SceneStartFromPreloaded<Start>, end, Render, InputHandler, messages};
}

// The in-game panels and the shader editor, by scene id.
void RegisterInGameScenes()
{
    RegisterUISceneCallbacks(
        5, PanelCallbacks<UIS_BuildingEditor_SceneStart>(iSendMessage, UIS_BuildingEditor_SceneEnd));
    RegisterUISceneCallbacks(8, PanelCallbacks<UIS_HudLife_SceneStart>(UIS_HudLife_iSendMessage));
    // Written out in full, this is the same record that
    // PanelCallbacks(UIS_GenericPopup_iSendMessage) would give.
    RegisterUISceneCallbacks(9, {SceneUpdate, SceneStart, SceneStartFromPreloaded<SceneStart>, SceneEnd,
                                 Render, InputHandler, UIS_GenericPopup_iSendMessage});
    RegisterUISceneCallbacks(10, PanelCallbacks<UIS_QM_ShaderEditor_SceneStart>(
                                     UIS_QM_ShaderEditor_iSendMessage, UIS_QM_ShaderEditor_SceneEnd));
    RegisterUISceneCallbacks(12, PanelCallbacks(UIS_HudRebuildTimer_iSendMessage));
    RegisterUISceneCallbacks(13, PanelCallbacks(UIS_HudRebuildCountdown_iSendMessage));
    // Registered with defaults alone: the scene starts successfully, draws nothing through its
    // callback and accepts each message without acting on it.
    RegisterUISceneCallbacks(14, PanelCallbacks());
    // The score scene's start switches input off by its own constant for this id, and the floaty
    // text at 19 does likewise. Renumbering either one means changing both places.
    RegisterUISceneCallbacks(17, PanelCallbacks<UIS_Score_SceneStart>(UIS_Score_iSendMessage));
    RegisterUISceneCallbacks(
        18, PanelCallbacks<UIS_BigHelp_SceneStart>(UIS_BigHelp_iSendMessage, UIS_BigHelp_SceneEnd));
    RegisterUISceneCallbacks(19, PanelCallbacks<UIS_FloatyText_SceneStart>(UIS_FloatyText_iSendMessage));
    RegisterUISceneCallbacks(21, PanelCallbacks(UIS_ActivitySummary_iSendMessage));
    RegisterUISceneCallbacks(22, PanelCallbacks(UIS_FlashingText_iSendMessage));
    // The end callback is spelled out just to reach the update argument behind it. The pet window
    // needs that update to carry out the display its start asked for.
    RegisterUISceneCallbacks(27, PanelCallbacks<UIS_PetWindow_SceneStart>(
                                     UIS_PetWindow_iSendMessage, SceneEnd, UIS_PetWindow_SceneUpdate));
    RegisterUISceneCallbacks(28, PanelCallbacks(UIS_PropEditActionBar_iSendMessage));
    RegisterUISceneCallbacks(30, PanelCallbacks<UIS_Guild_SceneStart>(UIS_Guild_iSendMessage));
    RegisterQuillmarkScenes();
    RegisterLevelEditorScene();
}
} // namespace

void RegisterUIScenes()
{
    // Login supplies its own function for each slot but rendering, including its own start from a
    // preloaded scene, so neither builder fits.
    RegisterUISceneCallbacks(kLoginSceneId,
                             {UIS_Login_SceneUpdate, UIS_Login_SceneStart, UIS_Login_SceneStartFromPreloaded,
                              UIS_Login_SceneEnd, Render, UIS_Login_InputHandler, UIS_Login_iSendMessage});
    // Has its own update, which OverlayCallbacks does not accept, and the plain input handler, so
    // input is not tied to focus.
    RegisterUISceneCallbacks(kLoginVignettesSceneId,
                             {UIS_LoginVignettes_SceneUpdate, UIS_LoginVignettes_SceneStart,
                              SceneStartFromPreloaded<UIS_LoginVignettes_SceneStart>,
                              UIS_LoginVignettes_SceneEnd, Render, InputHandler, iSendMessage});
    RegisterUISceneCallbacks(kExitSceneId, OverlayCallbacks(UIS_Exit_SceneStart,
                                                            SceneStartFromPreloaded<UIS_Exit_SceneStart>,
                                                            UIS_Exit_SceneEnd, iSendMessage));
    // The help screen does its work in its message handler, while the backdrop below does its work
    // in start and end and ignores messages.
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
    RegisterInGameScenes();
    RegisterUISceneCallbacks(kCharacterCreationSceneId, CharacterCreationCallbacks());
    RegisterUISceneCallbacks(kFactionChoiceSceneId, FactionChoiceCallbacks());
    RegisterUISceneCallbacks(kFaceCreateSceneId, FaceCreateCallbacks());
    // The creation screens' shared avatar preview goes with the scene manager, the supervisor and 14117.
    GetKVUIHooks().releaseMannikPreview = [] { CharacterCreationScene::ReleaseSharedMannik(); };
}
